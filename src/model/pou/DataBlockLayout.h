#pragma once

#include <QHash>
#include <cstdint>

class TIECReference;
class TPOU;

// Where a POU's data block puts its parameters and locals when it starts
// at an address: the parameters first, the locals right after them.
class TDataBlockLayout {
public:
    TDataBlockLayout() = default;
    // Worked out from the declarations and written into nothing, so the
    // same POU can be read at any of its instances' addresses.
    TDataBlockLayout(const TPOU &pou, uint32_t initialAddress);

    uint32_t DataBlockAddress() const { return FDataBlockAddress; }
    uint32_t DataBlockSize() const { return FDataBlockSize; }
    // Where the locals start (right after the parameters).
    uint32_t LocalsAddress() const { return FLocalsAddress; }
    // The address of a parameter, local or member of one in this block;
    // any other reference (a global) answers its own.
    uint32_t AddressOf(const TIECReference &reference) const;

private:
    uint32_t FDataBlockAddress = 0;
    uint32_t FDataBlockSize = 0;
    uint32_t FLocalsAddress = 0;
    QHash<const TIECReference *, uint32_t> FAddresses;
};
