#pragma once

#include "model/iec/Align.h"
#include "model/iec/IECReference.h"
#include "model/iec/IECReferences.h"

#include <cstdint>
#include <functional>

// How references lie in a data block: each at the next address its kind
// may start at. Collections and members lay themselves out with it, and a
// layout that must move nothing walks it with a place function.

// Told where a layout puts a reference.
using TPlaceReference = std::function<void(const TIECReference &reference, uint32_t address)>;

// The references of a collection from the initial address; a string or
// byte array of odd size leaves a pad byte. The bytes the block takes,
// always even.
template <class Place> uint32_t WalkReferences(const TIECReferences &references, uint32_t initialAddress, Place &&place)
{
    uint32_t address = initialAddress;
    for (int i = 0; i < references.Count(); ++i) {
        TIECReference &reference = *references.GetItem(i);
        address = AlignDataOffset(reference, address);
        place(reference, address);
        const uint32_t size = reference.Size();
        address += size;
        const bool byteArray = reference.VarType() == ivtArray && reference.ElementaryDataType() == edtByte;
        if ((size & 1u) && (reference.IsString() || byteArray))
            ++address;
    }
    const uint32_t size = address - initialAddress;
    return size + (size & 1u);
}

// The members of a reference that lies at the address, after the array
// header (16-bit count and 16-bit first index) for an array.
template <class Place> void WalkMembers(const TIECReference &owner, uint32_t address, Place &&place)
{
    uint32_t running = address + (owner.VarType() == ivtArray ? 4 : 0);
    for (int i = 0; i < owner.Members().Count(); ++i) {
        TIECReference &member = *owner.GetMember(i);
        const uint32_t at = AlignDataOffset(member, running);
        place(member, at);
        running = at + member.Size();
    }
}

// The layout SetVariablesAddresses makes from that address, members
// included, told to place and written nowhere; the bytes it takes.
uint32_t PlaceVariables(const TIECReferences &references, uint32_t initialAddress, const TPlaceReference &place);
