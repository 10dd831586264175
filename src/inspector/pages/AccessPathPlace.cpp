/*
 * Resolves a frameset into the device it sits on, that device's catalog class and model, and the
 * controller whose variables and build configuration apply. The place that PlaceOf returns is the
 * input of the later lookups: FindTypedVariable goes through its controller to the global
 * variables and accepts a name only when DataTypeSize finds a usable type. The remaining functions
 * build items for the pages and pass on modified and refresh requests. Null devices, profiles and
 * controllers are tolerated, so a place may be only partly filled.
 */
#include "inspector/pages/AccessPathPlace.h"

#include "hardware/accesspath/AccessPath.h"
#include "hardware/accesspath/FramesetContainer.h"
#include "hardware/catalog/DeviceProfile.h"
#include "hardware/devices/Device.h"
#include "inspector/grid/PropertyPage.h"
#include "inspector/pages/DevicePage.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/iec/IECDataType.h"
#include "model/iec/IECReference.h"
#include "model/services/CurrentController.h"
#include "model/services/EnumTexts.h"
#include "model/services/InspectorHooks.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"

bool TAccessPathPlace::IsCpu() const
{
    return DeviceClass == DC_CPU || DeviceClass == DC_COMBO;
}

bool TAccessPathPlace::IsModule() const
{
    return DeviceClass == DC_COMM;
}

TGlobalDataBlock *TAccessPathPlace::Globals() const
{
    return Controller ? Controller->GlobalDB() : nullptr;
}

TAccessPathPlace PlaceOf(const TFramesetContainer &frameset)
{
    TAccessPathPlace place;
    place.Device = frameset.Device;
    // Without a device or a catalog profile the class stays 0 and the model empty.
    if (place.Device && place.Device->Profile) {
        place.DeviceClass = place.Device->Profile->DeviceClass;
        place.Model = place.Device->Profile->Model;
    }
    // The controller that owns the device's collection comes first; the current controller only
    // stands in when there is no device or no owner.
    place.Controller = place.Device ? ControllerOfDevices(place.Device->Collection()) : nullptr;
    if (!place.Controller)
        place.Controller = CurrentController();
    if (place.Controller)
        place.BuildConfig = place.Controller->BuildConfig;
    return place;
}

int DataTypeSize(const TIECReference *variable)
{
    // A negative size is raised to 0, so the single test for a size above 0 in FindTypedVariable
    // also rejects it.
    return variable && variable->DataType() ? qMax(variable->DataType()->Size, 0) : 0;
}

TIECReference *FindTypedVariable(const TAccessPathPlace &place, const QString &name)
{
    TGlobalDataBlock *globals = place.Globals();
    TIECReference *variable = globals ? globals->FindVariable(name) : nullptr;
    return DataTypeSize(variable) > 0 ? variable : nullptr;
}

void AddDeviceCategory(TPropertyCategory &category, const TDevice *device, const QString &portName, bool jumper)
{
    const TDeviceProfile *profile = device ? device->Profile : nullptr;
    category.Add(TPropertyItemKind::Text, _("Name"), profile ? profile->Name : QString()).SetReadOnly();
    category.Add(TPropertyItemKind::Text, _("Model"), profile ? profile->Model : QString()).SetReadOnly();
    // Without a device the letter shown is that of jumper 0.
    if (jumper)
        category.Add(TPropertyItemKind::Text, _("Sel. Jumper"), QString(SlotLetter(device ? device->SelJumper : 0)))
            .SetReadOnly();
    category.Add(TPropertyItemKind::Text, _("Channel"), portName).SetReadOnly();
}

void MarkModified(TAccessPath *accessPath)
{
    if (accessPath)
        accessPath->SetModified(true);
}

TPropertyItem &AddText(TPropertyCategory &category, const QString &caption, const QString &value, const char *key)
{
    return category.Add(TPropertyItemKind::Text, caption, value, QLatin1String(key));
}

TPropertyItem &AddList(TPropertyCategory &category, const QString &caption, const QString &value, const char *key,
                       const QStringList &lines)
{
    return category.Add(TPropertyItemKind::List, caption, value, QLatin1String(key)).SetLines(lines);
}

void RefreshPage()
{
    if (IInspector *inspector = Inspector())
        inspector->RefreshProperties();
}
