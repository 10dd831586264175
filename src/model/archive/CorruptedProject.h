#pragma once

#include <QString>

// The message with which opening a damaged project file ends, the error's
// own message at its end.
QString CorruptedProjectMessage(const QString &error);
