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
    return FMappings.back().get();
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
