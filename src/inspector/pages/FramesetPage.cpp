/*
 * Builds and saves the property page of a port's frameset. Both directions wrap the frameset and
 * its place in one view, whose questions about protocol and master style decide which items appear
 * and how an edit is stored. A save first runs the variable checks named by the item's tag, then
 * dispatches on the item's key, and marks the access path modified only if the edit is still
 * accepted. Edits that change which items apply also refresh the page, and changes of protocol or
 * style may rebuild the access path's tree node.
 */
#include "inspector/pages/FramesetPage.h"

#include "hardware/accesspath/AccessPath.h"
#include "hardware/accesspath/FramesetContainer.h"
#include "hardware/catalog/DeviceProfile.h"
#include "hardware/catalog/Metadata.h"
#include "hardware/devices/Device.h"
#include "inspector/grid/AccessPathLists.h"
#include "inspector/grid/PropertyEdit.h"
#include "inspector/grid/Validators.h"
#include "inspector/grid/ValueLists.h"
#include "inspector/pages/AccessPathPlace.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/iec/IECDataType.h"
#include "model/services/EnumTexts.h"
#include "model/services/ProjectTree.h"
#include "platform/Dialogs.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"

#include <climits>

namespace {

// These tags are set on items by the builder and compared in PassesTag before a save; an item that
// needs the check must carry the same constant.
const QString BooleanVariable = QStringLiteral("booleanGlobalVariable");
const QString UintVariable = QStringLiteral("globalVariable");

// What the items of one frameset page depend on.
struct TFramesetView {
    // The frameset is held by reference, so the questions below read its current state: once a
    // saver has changed the mode or protocol, Master() and Protocol() give the new answer. The
    // place is taken once, when the view is made.
    TFramesetContainer &Frameset;
    TAccessPathPlace Place;

    bool Master() const { return Frameset.ActivityCommMode == acmMaster; }
    TAccessPathProtocol Protocol() const { return Frameset.ActiveProtocol(); }
    bool SerialProtocol() const { return Protocol() == appLnk05 || Protocol() == appModbus; }
    bool Modbus() const { return Protocol() == appModbus; }
};

void ByteOrder(TPropertyCategory &c, const TFramesetView &v)
{
    AddList(c, _("4 Bytes Data Type"), RealDtCommModeToText(v.Frameset.RealCommMode), "realDataType",
            FillByteOrders(true));
}

QStringList AcceptedProtocols(const TFramesetContainer &frameset)
{
    // The order of the list is fixed here; the frameset's own set only decides which of the three
    // protocols are kept.
    QStringList list;
    for (TAccessPathProtocol p : {appLnk05, appModbus, appProfibusDP})
        if (frameset.AcceptableProtocols.count(p))
            list << ProtocolToString(p);
    return list;
}

void ProtocolItems(TPropertyCategory &c, const TFramesetView &v)
{
    // A slave frameset can change its protocol only on a module; elsewhere the list appears for
    // masters alone.
    if (v.Master() || v.Place.IsModule())
        AddList(c, _("Protocol"), ProtocolToString(v.Protocol()), "protocol", AcceptedProtocols(v.Frameset));
    if (v.Protocol() == appProfibusDP) {
        // The style is fixed for PROFIBUS-DP, so it is a read-only text without a key instead of
        // the list that serial protocols get below.
        c.Add(TPropertyItemKind::Text, _("Comm. Style"), _("Slave")).SetReadOnly();
        AddText(c, _("Status Variable"), v.Frameset.ProfibusVar1, "profibusVar1");
    }
    if (v.SerialProtocol())
        AddList(c, _("Comm. Style"), ActivityCommModeToString(v.Frameset.ActivityCommMode), "commMode",
                {ActivityCommModeToString(acmSlave), ActivityCommModeToString(acmMaster)})
            .SetTag(QStringLiteral("commMode"));
}

void MasterItems(TPropertyCategory &c, const TFramesetView &v)
{
    const TFramesetContainer &f = v.Frameset;
    AddList(c, _("Enabled"), BoolToText(f.Enabled), "enabled", FillBoolean());
    AddList(c, _("Timeout (ms)"), QString::number(f.Timeout), "timeout", FillFrameTimes(false));
    if (v.Place.BuildConfig == 2)
        AddList(c, _("Time between frames (ms)"), QString::number(f.TimeBetweenFrames), "timeBetweenFrames",
                FillFrameTimes(v.Place.DeviceClass == DC_COMBO));
    AddList(c, _("Alarms qty."), QString::number(f.AlarmsQty), "alarmsQty", FillAlarmsQty(f));
    // The variables that go with alarms are shown only while at least one alarm is configured,
    // which is why saving the quantity refreshes the page.
    if (f.AlarmsQty > 0) {
        AddText(c, _("Initial Alarm variable"), f.InitialAlarm, "initialAlarm").SetTag(BooleanVariable);
        if (v.Place.IsCpu())
            AddText(c, _("Initial Error variable"), f.LastErrorVariable, "lastError").SetTag(UintVariable);
    }
    // Refresh variables exist on this page only for modules whose build configuration is not 1,
    // and the name of the first one only once the quantity is above zero.
    if (v.Place.IsModule() && v.Place.BuildConfig != 1) {
        AddList(c, _("Refresh variables qty."), QString::number(f.RefreshVariablesQty), "refreshVariablesQty",
                FillRefreshVariablesQty());
        if (f.RefreshVariablesQty > 0)
            AddText(c, _("Initial Refresh variable"), f.InitialRefreshVariable, "initialRefreshVariable")
                .SetTag(BooleanVariable);
    }
}

// Slaves read 4-byte values in a chosen order on CPUs, and on Modbus
// modules where addresses are positions or the build configuration is 2.
bool SlaveByteOrder(const TFramesetView &v)
{
    if (v.Place.DeviceClass == DC_CPU)
        return true;
    if (!v.Place.IsModule() || !v.Modbus())
        return false;
    // With build configuration 1 the answer depends on the address mode: positions give a byte
    // order item, physical addresses do not.
    return v.Place.BuildConfig == 2 || (v.Place.BuildConfig == 1 && v.Frameset.DecodeMode == mdaPosition);
}

void FormatItems(TPropertyCategory &c, const TFramesetView &v)
{
    // Masters leave here, so the address mode is a setting of slaves only. Their byte order is set
    // for the whole frameset just on Modbus modules with build configuration 1.
    if (v.Master()) {
        if (v.Place.IsModule() && v.Place.BuildConfig == 1 && v.Modbus())
            ByteOrder(c, v);
        return;
    }
    if (v.Place.IsModule() && v.Modbus())
        AddList(c, _("Address Mode"), _(DecodeModeToString(v.Frameset.DecodeMode)), "modbusAddMode",
                {_("Physical Address"), _("Modbus Position")});
    if (SlaveByteOrder(v))
        ByteOrder(c, v);
}

void RebuildTree(const TFramesetView &v)
{
    // There may be no project tree, and the place may have no controller; in either case nothing
    // is refreshed.
    if (IProjectTree *tree = ProjectTree(); tree && v.Place.Controller)
        tree->RefreshAccessPathNode(*v.Place.Controller);
}

// The checks named by the item's tag; false after the validator's message.
bool PassesTag(const TFramesetView &v, TPropertyEdit &edit)
{
    // An empty text passes, which lets the user clear a variable, and so does any text when there
    // are no globals to check against. Items with other tags pass too and are checked, if at all,
    // by their own saver.
    const QString &tag = edit.Item().Tag();
    TGlobalDataBlock *globals = v.Place.Globals();
    if (edit.Text().isEmpty() || !globals)
        return true;
    if (tag == BooleanVariable)
        return ValidateBooleanUserFlag(*globals, edit.Text());
    if (tag != UintVariable)
        return true;
    // The name must first be a valid variable and then one of type UINT; the second check is not
    // run if the first fails.
    if (!ValidateVariable(*globals, edit.Text()) ||
        !ValidateVariableOfType(*globals, edit.Text(), QStringLiteral("UINT")))
        return false;
    if (edit.Text().startsWith(QLatin1Char('%')))
        edit.SetText(edit.Text().toUpper());
    return true;
}

// The number of the edit when it lies in [from, to]; else silently refused.
bool NumberIn(TPropertyEdit &edit, int from, int to, int &value)
{
    // The parsed number is written to value even when it is out of range, so callers may use it
    // only after a true result.
    if (TextToInt(edit.Text(), value) && value >= from && value <= to)
        return true;
    edit.RefuseSilently();
    return false;
}

void SaveProtocol(TFramesetView &v, TPropertyEdit &edit)
{
    const TAccessPathProtocol protocol = StringToProtocol(edit.Text());
    // Choosing the active protocol again asks no question and converts nothing.
    if (protocol == v.Protocol())
        return;
    if (v.Frameset.Count() > 0) {
        const QString question = _("Modifying active protocol can left existing\r\nframes with invalid "
                                   "properties.\r\nConfirm modify?");
        // Any answer but Yes refuses the edit before a frame or the protocol has been touched.
        if (Dialogs().MessageDlg(question, TMsgDlgType::mtConfirmation, mbYes | mbNo) != TModalResult::mrYes)
            return edit.RefuseSilently();
        // The frames are converted while the old protocol is still the active one; only then does
        // the frameset switch, and the tree is rebuilt last so that it shows the result.
        v.Frameset.ConvertFrames(protocol);
        v.Frameset.SetActiveProtocol(protocol);
        RebuildTree(v);
    } else {
        v.Frameset.SetActiveProtocol(protocol);
    }
    RefreshPage();
}

void SaveCommMode(TFramesetView &v, TPropertyEdit &edit)
{
    const TActivityCommMode mode = StringToActivityCommMode(edit.Text());
    // The net id is kept in the device's metadata under the port name: a port P uses the key
    // "P.netId".
    const QString key = v.Frameset.PortName + QStringLiteral(".netId");
    // Becoming master sets the net id to 0, and going from master to slave sets it to 1. Choosing
    // slave on a frameset that is already slave keeps the id it has.
    if (v.Place.Device && mode == acmMaster)
        SetMetadataValue(v.Place.Device->Metadata, key, QStringLiteral("0"));
    else if (v.Place.Device && v.Master())
        SetMetadataValue(v.Place.Device->Metadata, key, QStringLiteral("1"));
    // The mode is assigned only after the net id is settled, because v.Master() above must still
    // see the old mode.
    v.Frameset.ActivityCommMode = mode;
    RefreshPage();
    RebuildTree(v);
}

void SaveStatusVariable(TFramesetView &v, TPropertyEdit &edit)
{
    TGlobalDataBlock *globals = v.Place.Globals();
    // This item carries no tag, so PassesTag lets any text through and the variable has to be
    // looked up here.
    TIECReference *variable = globals ? globals->FindVariable(edit.Text()) : nullptr;
    if (!variable)
        return edit.Refuse(_("Variable not found"));
    QString message;
    // The status takes a range of three UINT variables starting at this one, so the whole range is
    // checked and not just the first. The check supplies the message that is shown on refusal.
    if (!globals->CheckRangeOfVariables(variable, 3, message, edtUint))
        return edit.Refuse(message);
    v.Frameset.ProfibusVar1 = edit.Text();
}

void SaveByteOrder(TFramesetView &v, const QString &text)
{
    v.Frameset.RealCommMode = TextToRealDtCommMode(text);
    // On a module the access path is told as well, with the device the mode belongs to; elsewhere
    // the setting stays with this frameset.
    if (v.Place.IsModule() && v.Frameset.AccessPath())
        v.Frameset.AccessPath()->SetRealCommMode(v.Place.Device, v.Frameset.RealCommMode);
}

void SaveDecodeMode(TFramesetView &v, const QString &text)
{
    v.Frameset.DecodeMode = StringToDecodeMode(text);
    if (v.Place.IsModule() && v.Frameset.AccessPath())
        v.Frameset.AccessPath()->SetDecodeMode(v.Place.Device, v.Frameset.DecodeMode);
    // The address mode can add or remove the byte order item, see SlaveByteOrder, so the page is
    // refreshed.
    RefreshPage();
}

// A variable name stored upper-cased, as the item then shows it.
void StoreUpper(QString &field, TPropertyEdit &edit)
{
    // The edit is changed first and the field copied from it, so both end with the same text.
    // Unlike in PassesTag, symbolic names are upper-cased too.
    edit.SetText(edit.Text().toUpper());
    field = edit.Text();
}

void SaveQuantities(TFramesetView &v, TPropertyEdit &edit)
{
    TFramesetContainer &f = v.Frameset;
    int value = 0;
    if (edit.Is("timeout")) {
        if (NumberIn(edit, 0, INT_MAX, value))
            f.Timeout = value;
    } else if (edit.Is("timeBetweenFrames")) {
        if (NumberIn(edit, 0, INT_MAX, value))
            f.TimeBetweenFrames = value;
    } else if (edit.Is("alarmsQty")) {
        // The upper limit is asked of the frameset at the time of the edit instead of being a
        // constant.
        if (NumberIn(edit, 0, f.MaxAlarmsQty(), value)) {
            f.AlarmsQty = value;
            RefreshPage();
        }
    } else if (edit.Is("refreshVariablesQty")) {
        if (NumberIn(edit, 0, INT_MAX, value)) {
            f.RefreshVariablesQty = value;
            RefreshPage();
        }
    }
}

// Keys without a branch of their own fall through to SaveQuantities, which handles the numeric
// settings and ignores a key it does not know.
void SaveByKey(TFramesetView &v, TPropertyEdit &edit)
{
    TFramesetContainer &f = v.Frameset;
    if (edit.Is("enabled"))
        f.Enabled = ItemTextIsTrue(edit.Text());
    else if (edit.Is("protocol"))
        SaveProtocol(v, edit);
    else if (edit.Is("commMode"))
        SaveCommMode(v, edit);
    else if (edit.Is("initialAlarm"))
        StoreUpper(f.InitialAlarm, edit);
    else if (edit.Is("initialRefreshVariable"))
        StoreUpper(f.InitialRefreshVariable, edit);
    else if (edit.Is("profibusVar1"))
        SaveStatusVariable(v, edit);
    else if (edit.Is("lastError"))
        StoreUpper(f.LastErrorVariable, edit);
    else if (edit.Is("realDataType"))
        SaveByteOrder(v, edit.Text());
    else if (edit.Is("modbusAddMode"))
        SaveDecodeMode(v, edit.Text());
    else
        SaveQuantities(v, edit);
}

} // namespace

void BuildFramesetContainerProperties(TFramesetContainer &frameset, TPropertyPage &page)
{
    const TFramesetView v{frameset, PlaceOf(frameset)};
    AddDeviceCategory(page.Add(_("Device")), v.Place.Device, frameset.PortName, true);
    TPropertyCategory &general = page.Add(_("General"));
    ProtocolItems(general, v);
    // Timings, alarms and refresh variables need both the master style and a serial protocol; a
    // PROFIBUS-DP frameset gets none of them.
    if (v.Master() && v.SerialProtocol())
        MasterItems(general, v);
    FormatItems(general, v);
}

void SaveFramesetContainerProperties(TFramesetContainer &frameset, TPropertyEdit &edit)
{
    TFramesetView v{frameset, PlaceOf(frameset)};
    // The tag checks must come before the save, because the savers of tagged items store the text
    // without checking it again.
    if (!PassesTag(v, edit))
        return edit.RefuseSilently();
    SaveByKey(v, edit);
    if (edit.Accepted())
        MarkModified(frameset.AccessPath());
}
