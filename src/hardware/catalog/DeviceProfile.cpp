/*
 * Stores the catalog's device types with their ports and I/O groups, answers questions about one
 * type and finds types by code, byte pair or rack size. Profiles are filled from outside through
 * Add, AddIO and AddComm, which return pointers into lists owned here; Clear ends their life. The
 * FindProfile searches run in insertion order, so among duplicates the first one wins.
 */
#include "hardware/catalog/DeviceProfile.h"

#include "hardware/catalog/ControllerFamily.h"
#include "hardware/catalog/Metadata.h"
#include "platform/Format.h"

#include <algorithm>

QString TDeviceProfile::GetProperty(const QString &key, const QString &defaultValue) const
{
    return MetadataValue(Metadata, key, defaultValue);
}

int TDeviceProfile::GetPropertyInteger(const QString &key, int defaultValue) const
{
    return MetadataInteger(Metadata, key, defaultValue);
}

// The multi-line texts arrive as one string each and are split into lists here; direction and
// class keep only their low 8 bits.
TIO *TDeviceProfile::AddIO(int direction, int ioClass, const QString &metadata, const QString &labels,
                           const QString &descriptions, const QString &dataTypes, const QString &prefix, int quantity)
{
    auto io = std::make_unique<TIO>();
    io->Direction = TIODirection(uint8_t(direction));
    io->IOClass = uint8_t(ioClass);
    io->Metadata = SplitLines(metadata);
    io->Labels = SplitLines(labels);
    io->Descriptions = SplitLines(descriptions);
    io->DataTypes = SplitLines(dataTypes);
    io->Prefix = prefix;
    io->Quantity = quantity;
    IOs.push_back(std::move(io));
    return IOs.back().get();
}

TComm *TDeviceProfile::AddComm(int commClass, const QString &name, const QString &metadata)
{
    auto comm = std::make_unique<TComm>();
    comm->CommClass = uint8_t(commClass);
    comm->Name = name;
    comm->Metadata = SplitLines(metadata);
    Comms.push_back(std::move(comm));
    return Comms.back().get();
}

bool TDeviceProfile::HasAnalogIO() const
{
    return std::any_of(IOs.begin(), IOs.end(), [](const auto &io) { return io->IOClass == IO_CLASS_ANALOG; });
}

// Only the first group with that class and direction counts; quantities of further groups are not
// added up. 0 also stands for no such group.
int TDeviceProfile::GetIOPointsQty(uint8_t ioClass, TIODirection direction) const
{
    for (const auto &io : IOs)
        if (io->IOClass == ioClass && io->Direction == direction)
            return io->Quantity;
    return 0;
}

bool TDeviceProfile::InFamily(int familyCode) const
{
    return std::find(FamilyIds.begin(), FamilyIds.end(), familyCode) != FamilyIds.end();
}

bool TDeviceProfile::IsCanopenMaster() const
{
    return DeviceClass == DC_COMM && GetProperty(QStringLiteral("fieldbus"), QString()) == QLatin1String("canopen");
}

QString TDeviceProfile::ToString() const
{
    // The model is padded or cut to 12 characters, so that the names line up in a fixed-width
    // list.
    return Format(QStringLiteral("%-12.12s %s"), {Model, Name});
}

TDeviceProfile *TDevicesProfiles::Add()
{
    FItems.push_back(std::make_unique<TDeviceProfile>());
    return FItems.back().get();
}

TDeviceProfile *TDevicesProfiles::FindProfile(int code) const
{
    for (const auto &p : FItems)
        if (p->Code == code)
            return p.get();
    return nullptr;
}

TDeviceProfile *TDevicesProfiles::FindProfile(uint8_t typeByte, uint8_t varByte) const
{
    for (const auto &p : FItems)
        if (p->TypeByte == typeByte && p->VarByte == varByte)
            return p.get();
    return nullptr;
}

TDeviceProfile *TDevicesProfiles::FindProfile(uint8_t typeByte, uint8_t varByte, const TControllerFamily *family) const
{
    // Without a family, or with a negative family code, the search is not restricted to a family.
    if (!family || family->Code < 0)
        return FindProfile(typeByte, varByte);
    for (const auto &p : FItems)
        if (p->TypeByte == typeByte && p->VarByte == varByte && p->InFamily(family->Code))
            return p.get();
    return nullptr;
}

TDeviceProfile *TDevicesProfiles::FindChassis(int slotCount, const TControllerFamily *family) const
{
    return family ? FindChassis(slotCount, family, false) : nullptr;
}

TDeviceProfile *TDevicesProfiles::FindChassis(int slotCount) const
{
    return FindChassis(slotCount, nullptr, true);
}

// The family may be nullptr only when anyFamily is true, as it is dereferenced otherwise. A rack's
// slot count is the quantity of its first I/O group.
TDeviceProfile *TDevicesProfiles::FindChassis(int slotCount, const TControllerFamily *family, bool anyFamily) const
{
    TDeviceProfile *best = nullptr;
    int bestSurplus = 99;
    for (const auto &p : FItems) {
        if (p->DeviceClass != DC_CHASSIS || p->IOs.empty() || (!anyFamily && !p->InFamily(family->Code)))
            continue;
        // For 5 slots, racks of 4, 8 and 6 give surpluses of -1, 3 and 1: the first is too small,
        // the second is kept, then the third replaces it. On equal surplus the earlier rack stays.
        const int surplus = p->IOs.front()->Quantity - slotCount;
        if (surplus == 0)
            return p.get();
        if (surplus > 0 && surplus < bestSurplus) {
            best = p.get();
            bestSurplus = surplus;
        }
    }
    return best;
}
