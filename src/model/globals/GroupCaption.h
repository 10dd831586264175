#pragma once

#include <QString>

class TIECGlobalVariables;

// The text a variable group shows in the lists that offer it: "DATA BLOCK"
// for a free group (followed by its prefix unless it is %MA's), else the
// names of its types joined by '\' (empty for a group without types).
QString GroupCaption(const TIECGlobalVariables &group);
