#pragma once

#include "hardware/canopen/SDO.h"

#include <QString>
#include <QStringList>
#include <vector>

class TEdsMap;
class TPDOMapping;

// The trees of the two object choosers of the CANopen dialog, filled from
// an EDS map: the objects a PDO of one direction may map, and the objects
// the user may write at start-up. Nodes refer into the map.
struct TMappingChoice {
    const TPDOMapping *Entry = nullptr;
    std::vector<TMappingChoice> Children;
};

struct TSdoChoice {
    const TSDO *Sdo = nullptr;
    std::vector<TSdoChoice> Children;
};

namespace ObjectChoices {

// Direction 0 is a receive PDO, 1 a transmit PDO.
std::vector<TMappingChoice> Mappings(const TEdsMap &map, int direction);
std::vector<TSdoChoice> Sdos(const TEdsMap &map);

// The texts of a node's columns "Index:Subindex", "Name", "Access Type",
// "Type" and "Default"; a group's last three are empty.
QStringList MappingTexts(const TMappingChoice &choice);
QStringList SdoTexts(const TSdoChoice &choice);

// The refusal of OK in the mapping chooser (nothing chosen, a group, or a
// PDO that would exceed 64 bits); empty when the choice is taken.
QString CheckMapping(const TMappingChoice *choice, int currentSize);
// The object an SDO choice adds: a copy, named "Parent/Member" for a
// member.
TSDO SdoCopy(const TSdoChoice &choice, const TSdoChoice *parent);

} // namespace ObjectChoices
