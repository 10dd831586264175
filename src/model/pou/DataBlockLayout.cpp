/*
 * Lays out a POU's data block once, in the constructor; later lookups only read the resulting
 * table.
 */
#include "model/pou/DataBlockLayout.h"

#include "model/iec/DataLayout.h"
#include "model/pou/POU.h"

TDataBlockLayout::TDataBlockLayout(const TPOU &pou, uint32_t initialAddress)
    : FDataBlockAddress(initialAddress), FLocalsAddress(initialAddress)
{
    const TPlaceReference place = [this](const TIECReference &reference, uint32_t address) {
        FAddresses.insert(&reference, address);
    };
    if (pou.Parameters())
        FLocalsAddress += PlaceVariables(*pou.Parameters(), initialAddress, place);
    // FLocalsAddress is already past the parameters: from 100 with 12 bytes of parameters it is
    // 112, leaving 12 here.
    FDataBlockSize = FLocalsAddress - initialAddress;
    if (pou.LocalVariables())
        FDataBlockSize += PlaceVariables(*pou.LocalVariables(), FLocalsAddress, place);
}

uint32_t TDataBlockLayout::AddressOf(const TIECReference &reference) const
{
    // Keys are object addresses, so a copy of a reference is not found.
    return FAddresses.value(&reference, reference.IOAddress());
}
