/*
 * Swaps the profile of a placed device, or the places of two devices, and brings slots, display
 * and I/O variables into line with the change. Replace picks its work by the class of the old
 * profile. Exchange moves both devices first and then, for families with auto_recognize,
 * regenerates their names, which collects old=new lines in the shared ChangeList for
 * ChangeVariables to apply.
 */
#include "hardware/accesspath/AccessPath.h"
#include "hardware/catalog/DeviceProfile.h"
#include "hardware/devices/DeviceHost.h"
#include "hardware/devices/Devices.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "platform/Translate.h"

#include <algorithm>

namespace {

// A chassis profile carries its slot count as the Quantity of its first I/O group; a profile
// without groups counts as 0.
int SlotCount(const TDeviceProfile *p)
{
    return p->IOs.empty() ? 0 : p->IOs.front()->Quantity;
}

} // namespace

void TDevices::Replace(TDevice *device, TDeviceProfile *profile)
{
    TDeviceProfile *old = device->Profile;
    const int a = old->DeviceClass, b = profile->DeviceClass;
    if (((a == DC_HMI && b == DC_COMBO) || (a == DC_COMBO && b == DC_HMI)) &&
        FamilyProperty(QStringLiteral("hmi_split"), QStringLiteral("false")) == QLatin1String("true"))
        return;
    if (!ConfirmYesNo(Format(_("Confirm to replace existing %s by %s ?"), {old->Name, profile->Name})))
        return;
    const auto adjustDisplay = [&] {
        if (!ConfirmRowsShrink(old, profile,
                               N_("New HMI has less rows than actual. Confirm to erase texts and objects beyond row ")))
            return;
        if (FHost)
            FHost->AdjustDisplay(profile->GetPropertyInteger(QStringLiteral("rows"), 4),
                                 profile->GetPropertyInteger(QStringLiteral("columns"), 20),
                                 old->GetPropertyInteger(QStringLiteral("columns"), 20),
                                 old->GetPropertyInteger(QStringLiteral("rows"), 4));
    };
    if (a == DC_CHASSIS) {
        if (GetDeviceQty(old) == 2 &&
            profile->GetProperty(QStringLiteral("expansible"), QStringLiteral("false")) == QLatin1String("false")) {
            Dialogs().ShowMessage(_("New chassis must be expansible to be used with another chassis"));
            return;
        }
        const int n = SlotCount(old), m = SlotCount(profile);
        if (m > n) {
            // Growing from 8 to 12 slots adds children with PhysicalSlot 8 to 11. They get no
            // profile here, which is how GetFirstFreeSlot recognises a free slot.
            for (int s = n; s < m; ++s) {
                TDevice *slot = Add();
                slot->Parent = device;
                slot->ParentId = device->Id;
                slot->PhysicalSlot = uint8_t(s);
            }
        } else if (m < n) {
            // The question counts slots from 1, PhysicalSlot from 0: shrinking from 12 to 8 asks
            // about 9 to 12 and deletes 11 down to 8.
            if (!ConfirmYesNo(Format(_("Confirm to delete existing slots from %d to %d"), {m + 1, n})))
                return;
            for (int s = n - 1; s >= m; --s)
                if (TDevice *slot = GetSlotDevice(device, s))
                    Delete(slot);
        }
        device->Profile = profile;
    } else if (a == DC_HMI) {
        adjustDisplay();
        device->Profile = profile;
    } else if (a == DC_COMBO) {
        adjustDisplay();
        device->Profile = profile;
        // The properties must be read before FreeVariables drops the sets that hold them, and the
        // new profile must be in place before the variables are recreated from it.
        const std::vector<TVariableProperties> properties = device->GetVariableProperties();
        device->FreeVariables();
        CreateDeviceVariables(device, true);
        device->SetVariableProperties(properties);
    } else {
        return;
    }
    SetModified(true);
}

// PhysicalSlot must already be final, because the virtual slot and selector are copied from it
// before the names are rebuilt.
void TDevices::RenameDeviceVariables(TDevice *device)
{
    device->VirtualSlot = device->PhysicalSlot;
    device->GroupJumper = 0;
    device->SelJumper = device->PhysicalSlot;
    CreateDeviceVariables(device, false);
}

void TDevices::Exchange(TDevice *a, TDevice *b)
{
    const int ia = IndexOf(a), ib = IndexOf(b);
    if (ia < 0 || ib < 0 || a == b)
        return;
    std::swap(FItems[size_t(ia)], FItems[size_t(ib)]);
    std::swap(a->Parent, b->Parent);
    std::swap(a->ParentId, b->ParentId);
    std::swap(a->PhysicalSlot, b->PhysicalSlot);
    if (FamilyProperty(QStringLiteral("auto_recognize"), QStringLiteral("false")) == QLatin1String("true")) {
        // Both devices are renamed before any rename is applied, so that
        // the uses of A end on A's new names and those of B on B's.
        ChangeList.clear();
        RenameDeviceVariables(a);
        RenameDeviceVariables(b);
        ChangeVariables({a, b});
    }
    SetModified(true);
}
