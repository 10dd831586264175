/*
 * Builds and saves the property page of a local network port. The device and protocol are shown
 * for any port, the editable settings only for a CANopen one. Saving checks list texts against the
 * offered lines, stores the value by its key and marks the access path of the port's controller
 * modified. Heartbeat and sync each have a switch whose change refreshes the page, because their
 * detail items are shown only while it is on.
 */
#include "inspector/pages/NetLocalPage.h"

#include "hardware/accesspath/AccessPath.h"
#include "hardware/canopen/NetLocalCan.h"
#include "hardware/devices/Device.h"
#include "inspector/grid/AccessPathLists.h"
#include "inspector/grid/PropertyEdit.h"
#include "inspector/grid/ValueLists.h"
#include "inspector/pages/AccessPathPlace.h"
#include "inspector/pages/DevicePage.h"
#include "model/services/CurrentController.h"
#include "model/services/EnumTexts.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"
#include "project/controller/NetLocalCanPort.h"

#include <climits>

namespace {

TDevice *DeviceOf(const TNetLocal &port)
{
    // The cast gives null both for a port without a device and for a device of another kind, so
    // callers have to expect null.
    const auto *module = dynamic_cast<const TCanPortDevice *>(port.Device);
    return module ? module->Device() : nullptr;
}

TController *ControllerOf(const TNetLocal &port)
{
    const TDevice *device = DeviceOf(port);
    // The controller is found through the collection that holds the device; if that leads nowhere,
    // the current controller stands in, which may itself be null.
    TController *controller = device ? ControllerOfDevices(device->Collection()) : nullptr;
    return controller ? controller : CurrentController();
}

TPropertyItem &Boolean(TPropertyCategory &c, const QString &caption, bool value, const char *key)
{
    return AddList(c, caption, BoolToText(value), key, FillBoolean()).SetTag(QStringLiteral("boolean"));
}

void CanItems(TPropertyCategory &c, const TNetLocalCan &port)
{
    AddList(c, _("Node ID"), QString::number(port.NodeId), "nodeId", FillNodeIds());
    AddList(c, _("Baud Rate"), QString::number(port.BaudRate), "baud", FillCanBaudRates());
    Boolean(c, _("Enable Heartbeat"), port.EnableHeartBeat, "enableHB");
    // The node and time of the heartbeat are left out while it is off; their stored values stay in
    // the port and show again when it is switched on.
    if (port.EnableHeartBeat) {
        AddList(c, _("Heartbeat Node ID"), QString::number(port.HeartBeatNodeId), "nodeIdHB", FillNodeIds());
        AddText(c, _("Heartbeat time (ms)"), QString::number(port.HeartBeatTime), "timeHB");
    }
    Boolean(c, _("Enable Sync Generation"), port.EnableSyncGeneration, "enableSync");
    if (port.EnableSyncGeneration) {
        AddText(c, _("Sync Cicle Period (us)"), QString::number(port.SyncCiclePeriod), "syncPeriod");
        AddList(c, _("Sync COB-ID"), QString::number(port.SyncCobId), "syncCobId", FillCobIds());
    }
}

// A number of at least `lower` (and at most `upper`), else `message`.
bool NumberIn(TPropertyEdit &edit, int lower, int upper, const QString &message, int &value)
{
    // The bounds are inclusive, and the caller's field is untouched on refusal, since callers copy
    // value only after a true result.
    if (TextToInt(edit.Text(), value) && value >= lower && value <= upper)
        return true;
    edit.Refuse(message);
    return false;
}

// A switch that shows or hides the items that depend on it.
void SaveSwitch(bool &field, const QString &text)
{
    field = ItemTextIsTrue(text);
    RefreshPage();
}

void SaveValue(TNetLocalCan &port, TPropertyEdit &edit)
{
    int value = 0;
    // For the list settings a text that does not parse falls back to the value the port already
    // has, so nothing changes. For the typed numbers the range check is part of the condition: a
    // heartbeat time of 70000 is refused, the remaining keys do not match, and no field is
    // written.
    if (edit.Is("nodeId"))
        port.NodeId = TextToIntDef(edit.Text(), port.NodeId);
    else if (edit.Is("baud"))
        port.BaudRate = TextToIntDef(edit.Text(), port.BaudRate);
    else if (edit.Is("nodeIdHB"))
        port.HeartBeatNodeId = TextToIntDef(edit.Text(), port.HeartBeatNodeId);
    else if (edit.Is("enableHB"))
        SaveSwitch(port.EnableHeartBeat, edit.Text());
    else if (edit.Is("enableSync"))
        SaveSwitch(port.EnableSyncGeneration, edit.Text());
    else if (edit.Is("timeHB") && NumberIn(edit, 1, 65535, _("Valid values between 1 and 65535"), value))
        port.HeartBeatTime = value;
    else if (edit.Is("syncCobId") && NumberIn(edit, 1, INT_MAX, _("Invalid Sync CobID"), value))
        port.SyncCobId = value;
    else if (edit.Is("syncPeriod") && NumberIn(edit, 100, INT_MAX, _("Sync Period must at leas 100 us"), value))
        port.SyncCiclePeriod = value;
}

} // namespace

void BuildNetLocalProperties(TNetLocal &port, TPropertyPage &page)
{
    AddDeviceCategory(page.Add(_("Device")), DeviceOf(port), port.PortName, false);
    TPropertyCategory &general = page.Add(_("General"));
    // The protocol has no key and is read-only; it follows from the kind of port and cannot be
    // edited here.
    general.Add(TPropertyItemKind::List, _("Protocol"), port.GetProtocolName()).SetReadOnly();
    if (auto *can = dynamic_cast<TNetLocalCan *>(&port))
        CanItems(general, *can);
}

void SaveNetLocalCanProperties(TNetLocalCan &port, TPropertyEdit &edit)
{
    const TPropertyItem &item = edit.Item();
    // A list item accepts only one of its own lines. This has to run before SaveValue, which does
    // not check the range of node ids and baud rates.
    if (item.Kind() == TPropertyItemKind::List && !item.Lines().contains(edit.Text()))
        return edit.RefuseSilently();
    SaveValue(port, edit);
    // SaveValue reports a refusal only through the edit, so its state is asked before anything is
    // marked modified.
    if (!edit.Accepted())
        return;
    if (TController *controller = ControllerOf(port))
        MarkModified(controller->AccessPath());
}
