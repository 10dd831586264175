/*
 * Keeps SDO writes in insertion order and owns them; the pointers it hands out last until Clear.
 */
#include "hardware/canopen/SDOCollection.h"

TSDO *TSDOCollection::Add()
{
    FList.push_back(std::make_unique<TSDO>());
    return FList.back().get();
}

TSDO *TSDOCollection::Find(int index, int subIndex) const
{
    TSDO *found = nullptr;
    for (const auto &sdo : FList) {
        if (sdo->Index != index || sdo->SubIndex != subIndex)
            continue;
        // Sub-index 0 keeps scanning, so a later match replaces this one.
        found = sdo.get();
        if (subIndex != 0)
            break;
    }
    return found;
}
