/*
 * Builds and saves the property page of one access path frame. The builder writes the items common
 * to all frames and adds those of the frame's concrete class, found by dynamic_cast. The saver
 * tries the common keys first and hands any other key to the routine of that class, so keys such
 * as "varQty" can mean different fields for different kinds. Both sides agree only through the key
 * strings. After an accepted edit the access path of the parent frameset is marked modified.
 */
#include "inspector/pages/FramePage.h"

#include "hardware/accesspath/AccessPathFrame.h"
#include "hardware/accesspath/FramesetContainer.h"
#include "hardware/catalog/DeviceProfile.h"
#include "inspector/grid/AccessPathLists.h"
#include "inspector/grid/PropertyEdit.h"
#include "inspector/grid/Validators.h"
#include "inspector/grid/ValueLists.h"
#include "inspector/pages/AccessPathPlace.h"
#include "inspector/pages/SerialFrameSaves.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/iec/IECDataType.h"
#include "model/iec/IECReference.h"
#include "platform/Format.h"
#include "platform/Translate.h"

namespace {

// A frame without a parent gets a default-constructed place, so code that uses the place has to
// test its globals for null.
TAccessPathPlace PlaceOfFrame(const TAccessPathFrame &frame)
{
    return frame.Parent() ? PlaceOf(*frame.Parent()) : TAccessPathPlace();
}

void ProfibusItems(TPropertyCategory &c, const TAccessPathFrameProfibusDP &frame, const TAccessPathPlace &place)
{
    AddList(c, _("Bytes qty."), BytesToProfibusSize(frame.BytesQty, frame.SelectedByWords), "bytesQty",
            FillProfibusSizes());
    AddList(c, _("Direction"), ProfibusDirectionToString(frame.Direction), "profibusDirection",
            FillProfibusDirections());
    // The byte order matters only for a value of 2 or 4 bytes that is not a string. The size is
    // tested first because the lookup may find no variable, and the pointer is dereferenced only
    // once the size is 2 or 4.
    const TIECReference *variable = FindTypedVariable(place, frame.LocalVariable);
    const int size = DataTypeSize(variable);
    if ((size == 2 || size == 4) && !variable->IsString())
        AddList(c, _("Data Type"), RealDtCommModeToText(frame.RealCommMode), "realDataType", FillByteOrders(false));
}

void Lnk05Items(TPropertyCategory &c, const TAccessPathFrameLnk05 &frame)
{
    AddText(c, _("Bytes Qty."), QString::number(frame.VariableQty), "varQty");
    // The address is padded with zeros to at least four upper-case hex digits: 26 is shown as
    // 001A.
    AddText(c, _("Remote Address (hex)"), Format(QStringLiteral("%4.4X"), {frame.RemoteAddress}), "remoteAddress");
    // The net ids on offer depend on whether the frame sends, so this list has to be filled from
    // the current direction.
    AddList(c, _("Remote Net Id"), QString::number(frame.RemoteNetId), "remoteNetId",
            FillLnk05NetIds(frame.AccessPathDirection == apdSend));
    AddList(c, _("Direction"), AccessPathDirectionToString(frame.AccessPathDirection), "lnk05Direction",
            FillLnk05Directions());
}

void ModbusItems(TPropertyCategory &c, const TAccessPathFrameModbus &frame, const TAccessPathPlace &place)
{
    AddText(c, _("Variables Qty."), QString::number(frame.VariableQty), "varQty");
    // The suffix shows the number base the frame holds now, and the item offers both bases to
    // switch between.
    AddText(c, _("Remote Address"), ModbusAddressText(frame), "remoteAddress")
        .SetSuffix(frame.BaseTyped == nubHexa ? HexaSuffix() : DecimalSuffix(), {DecimalSuffix(), HexaSuffix()});
    AddList(c, _("Remote Net Id"), QString::number(frame.RemoteNetId), "remoteNetId",
            FillModbusNetIds(IsModbusWriteFunction(frame.ModbusFunction)));
    QString function;
    ModbusFunctionToString(frame.ModbusFunction, function);
    AddList(c, _("Function"), function, "modbusFunction", FillModbusFunctions());
    // Both conditions must hold: a CPU or build configuration 2, and a local variable of exactly 4
    // bytes. A 2-byte variable gets no byte order here, unlike on a PROFIBUS-DP frame.
    if ((place.DeviceClass == DC_CPU || place.BuildConfig == 2) &&
        DataTypeSize(FindTypedVariable(place, frame.LocalVariable)) == 4)
        AddList(c, _("4 Bytes Data Type"), RealDtCommModeToText(frame.RealCommMode), "realDataType",
                FillByteOrders(true));
}

// A variable name shown upper-cased when it is a direct address.
void UpperAddress(TPropertyEdit &edit)
{
    // Only direct addresses change case: "%mw10" becomes "%MW10", while a symbolic name keeps the
    // case it was typed in.
    if (edit.Text().startsWith(QLatin1Char('%')))
        edit.SetText(edit.Text().toUpper());
}

void SaveLocalVariable(TAccessPathFrame &frame, const TAccessPathPlace &place, TPropertyEdit &edit)
{
    // Without globals there is nothing to check the name against, so the edit is refused just as
    // for an unknown variable.
    TGlobalDataBlock *globals = place.Globals();
    const TIECReference *variable = globals ? ValidateVariableRef(*globals, edit.Text()) : nullptr;
    if (!variable)
        return edit.RefuseSilently();
    // A whole array is refused with a message because the frame needs one element as its starting
    // point.
    if (variable->VarType() == ivtArray)
        return edit.Refuse(
            _("It's not allowed a array name here. Use a member in the format ARRAY_NAME[index] instead."));
    // The text is normalised before it is stored, so the item and the frame hold the same
    // spelling.
    UpperAddress(edit);
    frame.LocalVariable = edit.Text();
    // The size of the new variable decides whether the data type item is shown, so the page has to
    // follow the change.
    RefreshPage();
}

// The settings every kind has; true when the key was one of them.
bool SaveCommon(TAccessPathFrame &frame, const TAccessPathPlace &place, TPropertyEdit &edit)
{
    if (edit.Is("refreshTime")) {
        int value = 0;
        // Zero is accepted; a negative number or a text that is no number leaves the stored time
        // as it was.
        if (TextToInt(edit.Text(), value) && value >= 0)
            frame.RefreshTime = value;
        else
            edit.RefuseSilently();
    } else if (edit.Is("refreshVariable")) {
        TGlobalDataBlock *globals = place.Globals();
        // An empty text skips the check and clears the variable. A refused name still returns
        // true, because the key was recognised and must not go on to the routines of the single
        // kinds.
        if (!edit.Text().isEmpty() && globals && !ValidateVariable(*globals, edit.Text()))
            return edit.RefuseSilently(), true;
        UpperAddress(edit);
        frame.RefreshEventVariable = edit.Text();
    } else if (edit.Is("localVariable")) {
        SaveLocalVariable(frame, place, edit);
    } else if (edit.Is("realDataType")) {
        frame.RealCommMode = TextToRealDtCommMode(edit.Text());
    } else {
        return false;
    }
    return true;
}

void SaveProfibusFrame(TAccessPathFrameProfibusDP &frame, TPropertyEdit &edit)
{
    if (edit.Is("bytesQty")) {
        // The count and its unit both come from the same text and are stored together, since the
        // builder needs both to show the size again.
        frame.BytesQty = ProfibusSizeToBytes(edit.Text());
        frame.SelectedByWords = IsProfibusSizeInWords(edit.Text());
    } else if (edit.Is("profibusDirection")) {
        frame.Direction = StringToProfibusDirection(edit.Text());
    }
}

} // namespace

void BuildAccessPathFrameProperties(TAccessPathFrame &frame, TPropertyPage &page)
{
    const TAccessPathPlace place = PlaceOfFrame(frame);
    TPropertyCategory &general = page.Add(_("General"));
    AddText(general, _("Initial Variable"), frame.LocalVariable, "localVariable");
    if (auto *dp = dynamic_cast<TAccessPathFrameProfibusDP *>(&frame))
        ProfibusItems(general, *dp, place);
    else if (auto *lnk05 = dynamic_cast<TAccessPathFrameLnk05 *>(&frame))
        Lnk05Items(general, *lnk05);
    else if (auto *modbus = dynamic_cast<TAccessPathFrameModbus *>(&frame))
        ModbusItems(general, *modbus, place);
    // The refresh items appear only if the parent frameset allows flexible frames; a frame without
    // a parent never shows them.
    if (frame.Parent() && frame.Parent()->FlexibleFrame()) {
        AddText(general, _("Refresh Time(ms)"), QString::number(frame.RefreshTime), "refreshTime");
        AddText(general, _("Refresh Variable"), frame.RefreshEventVariable, "refreshVariable");
    }
}

void SaveAccessPathFrameProperties(TAccessPathFrame &frame, TPropertyEdit &edit)
{
    const TAccessPathPlace place = PlaceOfFrame(frame);
    if (!SaveCommon(frame, place, edit)) {
        if (auto *dp = dynamic_cast<TAccessPathFrameProfibusDP *>(&frame))
            SaveProfibusFrame(*dp, edit);
        else if (auto *lnk05 = dynamic_cast<TAccessPathFrameLnk05 *>(&frame))
            SaveLnk05Frame(*lnk05, place, edit);
        else if (auto *modbus = dynamic_cast<TAccessPathFrameModbus *>(&frame))
            SaveModbusFrame(*modbus, place, edit);
    }
    // A refused edit leaves the access path unmarked, and a frame without a parent has no access
    // path to mark.
    if (edit.Accepted() && frame.Parent())
        MarkModified(frame.Parent()->AccessPath());
}
