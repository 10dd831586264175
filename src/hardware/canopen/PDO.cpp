/*
 * Keeps one PDO's settings and owns its mappings, whose order becomes the sub-index order when the
 * node's mapping is written.
 */
#include "hardware/canopen/PDO.h"

TPDO::TPDO(QString name, int index) : Name(std::move(name)), Index(index)
{
}

TPDOMapping *TPDO::AddPdoMapping(const QString &name, int index, int bitLength, int subIndex)
{
    auto mapping = std::make_unique<TPDOMapping>();
    mapping->Name = name;
    mapping->Index = index;
    mapping->BitLength = bitLength;
    mapping->SubIndex = subIndex;
    FMappings.push_back(std::move(mapping));
    // The pointer stays good while the list grows, until this mapping is deleted or the list
    // cleared.
    return FMappings.back().get();
}

void TPDO::DeleteMapping(int index)
{
    // The index must lie within the list; it is not checked here.
    FMappings.erase(FMappings.begin() + index);
}

void TPDO::CopyFrom(const TPDO &from)
{
    Name = from.Name;
    Index = from.Index;
    InhibitTime = from.InhibitTime;
    TransmissionType = from.TransmissionType;
    NumberOfSyncs = from.NumberOfSyncs;
    EventTime = from.EventTime;
    Enabled = from.Enabled;
    AllowMark = from.AllowMark;
    AllowChangeMapping = from.AllowChangeMapping;
    // The source must be another PDO, since clearing would empty it too.
    FMappings.clear();
    for (const auto &mapping : from.FMappings)
        FMappings.push_back(std::make_unique<TPDOMapping>(*mapping));
}

int TPDO::GetVariablesSize() const
{
    int bits = 0;
    for (const auto &mapping : FMappings)
        bits += mapping->BitLength;
    return bits / 8;
}

int TPDO::GetTransmissionTypeValue() const
{
    switch (TransmissionType) {
    case 1:
        // For cyclic synchronous transfer the SYNC count itself is the type byte.
        return NumberOfSyncs;
    case 2:
        return 252;
    case 3:
        return 253;
    case 4:
        return 254;
    case 5:
        return 255;
    default:
        return 0;
    }
}
