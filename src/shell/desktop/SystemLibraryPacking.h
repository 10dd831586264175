#pragma once

#include <QString>

// The hidden maintenance commands that prepare what ships: every ".xml"
// document under the program folder's lib/system packed into a ".kli"
// container (`pack`), or every container unpacked. They act on the program
// folder itself (a per-user copy would shadow later updates); a folder that
// cannot be written is left as it is. The line for the Messages list.
QString PackSystemLibraries(const QString &programFolder, bool pack);
