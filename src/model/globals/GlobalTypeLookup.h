#pragma once

#include <QString>

class TIECDataType;

// The data type of that name as the application "Application" sees it: its
// own structures and the types of the loaded libraries; nullptr when none.
TIECDataType *FindApplicationDataType(const QString &name);
