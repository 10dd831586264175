/*
 * Reports where each reference and, depth first, each member below it would lie, without storing
 * an address in any of them.
 */
#include "model/iec/DataLayout.h"

namespace {

void PlaceMembers(const TIECReference &owner, uint32_t address, const TPlaceReference &place)
{
    WalkMembers(owner, address, [&place](const TIECReference &member, uint32_t at) {
        place(member, at);
        // The member's own members start from the address just reported, so a parent is told
        // before its children.
        PlaceMembers(member, at, place);
    });
}

} // namespace

uint32_t PlaceVariables(const TIECReferences &references, uint32_t initialAddress, const TPlaceReference &place)
{
    return WalkReferences(references, initialAddress, [&place](const TIECReference &reference, uint32_t at) {
        place(reference, at);
        PlaceMembers(reference, at, place);
    });
}
