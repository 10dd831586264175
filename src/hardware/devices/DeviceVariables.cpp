/*
 * Lays out the I/O variables of a device: image addresses, point names and Modbus addresses,
 * worked out slot by slot from the I/O groups of its profile. CreateDeviceVariables either builds
 * new sets through the host's variable area or readdresses and renames the existing ones, logging
 * each changed name in ChangeList. Existing sets are matched to groups by index, so the order of
 * both lists matters. Modbus bases depend on that order too, since a set may continue from the one
 * before it. AdjustModbusAddress recomputes just those bases.
 */
#include "hardware/catalog/DeviceProfile.h"
#include "hardware/devices/DeviceHost.h"
#include "hardware/devices/Devices.h"
#include "hardware/devices/IONaming.h"
#include "hardware/devices/IOVariableArea.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

#include <array>

namespace {

constexpr int SLOT_BYTES = 32; // input (and output) image bytes of one slot
constexpr int SLOT_COUNTERS = 32;

// Surrounding blanks are accepted; text that is empty or not a whole number yields the fallback
// instead of an error.
int IntOr(const QString &text, int fallback)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

// The running addresses of one slot pass.
struct TSlotPass {
    // Slot index used for names and byte counters. A positive slot_index overrides it, and the
    // override lasts for the later groups of the same pass.
    int k = 0;
    // Next free addresses, which move on as groups take bytes.
    int inBase = 0, outBase = 0;
    // Start of the slot, kept fixed during the pass; address_offset and the 16-byte padding are
    // measured from here.
    int slotIn = 0, slotOut = 0;
};

// An index outside 0 to 31 gets a scratch counter that is zeroed on each call, so bytes added
// there are not remembered. It is static so that the returned reference stays valid.
int &Used(std::array<int, SLOT_COUNTERS> &table, int k)
{
    static int overflow = 0;
    if (k < 0 || k >= SLOT_COUNTERS) {
        overflow = 0;
        return overflow;
    }
    return table[size_t(k)];
}

} // namespace

// Variables of length 4 take two Modbus addresses each: from base 100 they get 100, 102, 104,
// while other lengths get 100, 101, 102.
void TDevices::refreshModbusAddress(IIOVariableSet *set)
{
    const int step = set->VarLength() == 4 ? 2 : 1;
    for (int i = 0; i < set->Count(); ++i)
        set->SetVariableModbusAddress(i, set->ModbusAddress() + i * step);
}

// The first other set with the same prefix decides: its last name, or an empty one if it has no
// variables, goes to IONaming together with the wanted point. Without such a set the point comes
// back unchanged.
int TDevices::GetNextValidIOPoint(const TDevice *device, const IIOVariableSet *set, int slotIndex, int point) const
{
    for (const IIOVariableSet *other : device->Variables) {
        if (other == set || other->Prefix() != set->Prefix())
            continue;
        const QString last = other->Count() > 0 ? other->IECName(other->Count() - 1) : QString();
        return IONaming::NextValidIOPoint(last, other->Prefix(), device->VirtualSlot + slotIndex, point);
    }
    return point;
}

namespace {

// The Modbus base of the set at position p: continues the previous set of
// the same prefix in build configuration 2, else from the table.
int SetModbusBase(const TDevice *device, size_t p, const IIOVariableSet *set, const TIO &group, int vs,
                  const TSlotPass &pass, bool cfg1, bool adjust)
{
    if (p > 0 && p - 1 < device->Variables.size()) {
        // The previous set must already have its base. If that is 200 with 8 variables and this
        // set has length 4, this one starts at 200 + 8 * 2 = 216.
        const IIOVariableSet *prev = device->Variables[p - 1];
        if (prev->Prefix() == set->Prefix() && !cfg1)
            return prev->ModbusAddress() + prev->Count() * (set->VarLength() == 4 ? 2 : 1);
    }
    IONaming::TModbusBaseInput in;
    in.DeviceClass = device->Profile->DeviceClass;
    in.DeviceSubClass = device->Profile->DeviceSubClass;
    in.IOClass = group.IOClass;
    in.Input = group.Direction == iodInput;
    in.VirtualSlot = vs;
    in.ChassisOffset = (!cfg1 && device->GetParentChassisNumber() == 2) ? 16 : 0;
    in.InitialAddress = set->InitialAddress();
    in.SlotIn = pass.slotIn;
    in.SlotOut = pass.slotOut;
    in.Prefix = set->Prefix();
    in.SetSlot = set->Slot();
    // The term is dropped just for analog groups, and just when the call comes from
    // AdjustModbusAddress.
    in.AddressTerm = !(adjust && group.IOClass == IO_CLASS_ANALOG);
    return IONaming::ModbusBase(in);
}

} // namespace

// With create true, sets are appended to device->Variables, so a caller rebuilding a device must
// free the old ones first, as Replace does. With create false the sets stay and get new addresses
// and names. A chassis has no variables of its own and is passed over.
void TDevices::CreateDeviceVariables(TDevice *device, bool create)
{
    if (!device || !device->Profile || device->Profile->DeviceClass == DC_CHASSIS)
        return;
    SetModified(true);
    IIOVariableArea *area = FHost ? FHost->IOArea() : nullptr;
    if (create && !area)
        return;
    const TDeviceProfile *profile = device->Profile;
    const bool cfg1 = BuildConfig1();
    const int ia = FHost ? FHost->InputDevicesAddress() : 0;
    const int oa = FHost ? FHost->OutputDevicesAddress() : 0;
    const int ch = device->GetParentChassisNumber();
    const int vs = device->VirtualSlot;
    const int ps = device->PhysicalSlot;
    std::array<int, SLOT_COUNTERS> usedIn{}, usedOut{};

    for (int s = 0; s < device->SlotsQty; ++s) {
        TSlotPass pass;
        pass.k = s;
        // Outside configuration 1 each chassis spans 16 slot numbers: chassis 2, physical slot 3
        // gives 16 + 3 = 19, so its image starts 19 * 32 = 608 bytes after the device area start.
        const int slotNumber = cfg1 ? vs + s : (ch - 1) * 16 + ps + s;
        pass.inBase = pass.slotIn = ia + slotNumber * SLOT_BYTES;
        pass.outBase = pass.slotOut = oa + slotNumber * SLOT_BYTES;
        for (size_t p = 0; p < profile->IOs.size(); ++p) {
            const TIO &g = *profile->IOs[p];
            if (g.GetProperty(QStringLiteral("create_variables"), QStringLiteral("true")) == QLatin1String("false"))
                continue;
            const bool input = g.Direction == iodInput;
            const int si = IntOr(g.GetProperty(QStringLiteral("slot_index"), QStringLiteral("0")), 0);
            // Groups naming the same slot_index stack up behind each other through the byte
            // counters. In chassis 1, physical slot 0, an input group with slot_index 1 and 4
            // bytes already counted starts at ia + 32 + 4.
            if (si > 0) {
                pass.k = si;
                const int base = ((ch - 1) * 16 + ps + si) * SLOT_BYTES;
                if (input)
                    pass.inBase = ia + base + Used(usedIn, si);
                else
                    pass.outBase = oa + base + Used(usedOut, si);
            }
            bool ok = false;
            const int ao = g.GetProperty(QStringLiteral("address_offset"), QStringLiteral("0")).trimmed().toInt(&ok);
            if (!ok)
                throw K7Exception(Format(_("'%s' is not a valid integer value"),
                                         {g.GetProperty(QStringLiteral("address_offset"), QString())}));
            // Offset 0 means the next running address. Any other offset counts from the slot
            // start, so 8 in a slot starting at 64 gives 72, and leaves the running address where
            // it was.
            const int addr = ao == 0 ? (input ? pass.inBase : pass.outBase) : (input ? pass.slotIn : pass.slotOut) + ao;

            QString typeName;
            int size = 1;
            bool isBool = false;
            if (!g.DataTypes.isEmpty()) {
                typeName = g.DataTypes.first();
                if (!area || !area->DataTypeSize(typeName, size, isBool))
                    size = 1;
            }
            const int bytes = size * g.Quantity;

            IIOVariableSet *set = nullptr;
            if (create) {
                set = area->AddVariables(bytes, addr, ch, cfg1 ? vs + pass.k : ps + pass.k, g.Prefix, size);
                device->Variables.push_back(set);
            } else {
                // Fewer sets than groups means the profile no longer fits the saved device;
                // stopping here avoids indexing past the end.
                if (p >= device->Variables.size())
                    throw K7Exception(
                        Format(_("Hardware %s in library differs from saved in project."), {profile->Model}));
                set = device->Variables[p];
                set->SetVariablesAddresses(addr);
            }
            if (input)
                Used(usedIn, pass.k) += bytes;
            else if (g.Direction == iodOutput)
                Used(usedOut, pass.k) += bytes;

            const QString forced = g.GetProperty(QStringLiteral("forceDataType"), QString());
            // The property has the form point;type: with "3;WORD" point 3 becomes WORD and the
            // others keep the group's first type. The comparison uses the final point number, not
            // the loop index.
            const int forcedPoint = forced.isEmpty() ? -1 : IntOr(forced.section(QLatin1Char(';'), 0, 0), -1);
            QString initial;
            if (g.Direction == iodOutput && g.IOClass == IO_CLASS_ANALOG)
                initial = QStringLiteral("0");
            else if (g.Direction == iodOutput && g.IOClass == 1)
                initial = QStringLiteral("FALSE");
            for (int n = 0; n < g.Quantity; ++n) {
                int q = IONaming::PointNumber(profile->DeviceClass, profile->DeviceSubClass, isBool, cfg1, n);
                q = GetNextValidIOPoint(device, set, pass.k, q);
                const QString name =
                    IONaming::PointName(g.Prefix, cfg1, vs + pass.k, cfg1 ? QString() : device->GetSlotPosition(g), q);
                if (create) {
                    TIOPoint point;
                    point.DataType =
                        (!forced.isEmpty() && forcedPoint == q) ? forced.section(QLatin1Char(';'), 1) : typeName;
                    if (n < g.Descriptions.size())
                        point.Description = _(g.Descriptions[n]) +
                                            (device->SlotsQty > 1 ? QStringLiteral(" %1").arg(pass.k + 1) : QString());
                    point.IECName = name;
                    point.Offset = n;
                    point.IOAddress = addr + n * size;
                    point.InitialValue = initial;
                    area->AddVariable(set, point);
                } else if (n < set->Count()) {
                    // The old name has to be logged before SetIECName overwrites it. Unchanged
                    // names leave no entry.
                    if (set->IECName(n) != name) {
                        ChangeList.append(set->IECName(n) + QLatin1Char('=') + name);
                        device->SetModified(true);
                    }
                    set->SetIECName(n, name);
                    set->SetSlot(vs);
                    set->SetRack(ch);
                }
            }
            if (create)
                for (const QString &t : g.DataTypes)
                    area->AddDataType(set, t);

            set->SetModbusAddress(-1);
            // This base must be set before refreshModbusAddress spreads it over the variables, and
            // before the next group, which may continue from it.
            set->SetModbusAddress(SetModbusBase(device, p, set, g, vs, pass, cfg1, false));
            refreshModbusAddress(set);

            if (ao == 0) {
                int &base = input ? pass.inBase : pass.outBase;
                const int slotStart = input ? pass.slotIn : pass.slotOut;
                base += bytes;
                const bool nextOtherPrefix = p + 1 >= profile->IOs.size() || profile->IOs[p + 1]->Prefix != g.Prefix;
                // A block that ends less than 16 bytes into the slot is padded to 16 when the
                // prefix changes or in configuration 1. After 4 bytes from 64 the base is 68 and
                // moves to 80; otherwise a following group of the same prefix goes on at 68.
                if (profile->DeviceClass != 10 && base - slotStart < 16 && (nextOtherPrefix || cfg1))
                    base = slotStart + 16;
            }
        }
    }
}

// Bases are recomputed in group order because a set may continue from its predecessor. Slot starts
// come from the virtual slot in both build configurations.
void TDevices::AdjustModbusAddress(TDevice *device)
{
    if (!device || !device->Profile)
        return;
    SetModified(true);
    const bool cfg1 = BuildConfig1();
    const int ia = FHost ? FHost->InputDevicesAddress() : 0;
    const int oa = FHost ? FHost->OutputDevicesAddress() : 0;
    int slot = device->VirtualSlot;
    for (int s = 0; s < device->SlotsQty; ++s) {
        TSlotPass pass;
        pass.slotIn = ia + (slot + s) * SLOT_BYTES;
        pass.slotOut = oa + (slot + s) * SLOT_BYTES;
        const auto &groups = device->Profile->IOs;
        for (size_t p = 0; p < groups.size(); ++p) {
            const int si = IntOr(groups[p]->GetProperty(QStringLiteral("slot_index"), QStringLiteral("0")), 0);
            if (si > 0)
                slot = si;
            // Groups without a matching set are passed over here, where CreateDeviceVariables
            // would throw.
            if (p < device->Variables.size()) {
                IIOVariableSet *set = device->Variables[p];
                set->SetModbusAddress(SetModbusBase(device, p, set, *groups[p], slot, pass, cfg1, true));
            }
        }
    }
}
