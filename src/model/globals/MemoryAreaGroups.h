#pragma once

#include <QByteArray>
#include <vector>

class TMemoryArea;

// The memory-area document of the area's groups of these ids alone,
// without the area's address and lengths: another area reads it to take
// the groups over as it reads a saved project.
QByteArray MemoryAreaGroupsText(const TMemoryArea &area, const std::vector<int> &ids);
