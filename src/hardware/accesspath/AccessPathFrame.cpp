/*
 * Turns access-path frames into "frame" XML elements and back, and renames the variables they
 * refer to. Each kind writes through StartFrameElement, which opens the element and puts the style
 * first, then adds its own children and closes it. Reading goes through the helpers in the unnamed
 * namespace, which keep the error text in one place. The style is written but not read back by
 * SetFromXmlStream, so the caller must create the right kind of frame beforehand. A child's name
 * has to agree between the field table, the writer and the reader.
 */
#include "hardware/accesspath/AccessPathFrame.h"

#include "hardware/accesspath/FramesetContainer.h"
#include "model/xml/XmlRecord.h"
#include "model/xml/XmlValues.h"
#include "model/xml/XmlWriter.h"
#include "platform/Translate.h"

using namespace XmlValues;

namespace {

QString Context()
{
    return _("AccessPath data corrupted.");
}

void ReadFrameInt(const TXmlRecord &frame, const char *name, int &value)
{
    ReadInteger(frame, QLatin1StringView(name), value, InContext(Context()));
}

// The last enumerator is passed as the upper bound, so an enumerator appended to one of these
// types is accepted only after the calls below name it.
template <typename TEnum> void ReadEnum(const TXmlRecord &frame, const char *name, TEnum &value, TEnum last)
{
    ReadOrdinal(frame, QLatin1StringView(name), value, last, InContext(Context()));
}

void ReadFrameString(const TXmlRecord &frame, const char *name, QString &value)
{
    ReadText(frame, QLatin1StringView(name), value);
}

// The union of the children of all kinds, because a record is read before its kind matters:
// "function" belongs to Modbus alone, "bytesQty" to PROFIBUS-DP alone. A child that a new kind
// reads has to be listed here as well.
constexpr QLatin1StringView FrameFields[] = {
    QLatin1StringView("style"),          QLatin1StringView("localVariable"),   QLatin1StringView("variableQty"),
    QLatin1StringView("remoteAddress"),  QLatin1StringView("remoteNetId"),     QLatin1StringView("direction"),
    QLatin1StringView("refreshTime"),    QLatin1StringView("refreshVariable"), QLatin1StringView("baseTyped"),
    QLatin1StringView("function"),       QLatin1StringView("realComm"),        QLatin1StringView("bytesQty"),
    QLatin1StringView("selectedByWords")};

} // namespace

bool TAccessPathFrame::ReplaceVariable(const QString &oldName, const QString &newName)
{
    // Both renames run before the results are combined. Written as one || expression, a match in
    // LocalVariable would skip RefreshEventVariable, and a frame using the same variable for both
    // would be renamed only by half.
    const bool local = Rename(LocalVariable, oldName, newName);
    const bool refresh = Rename(RefreshEventVariable, oldName, newName);
    return local || refresh;
}

bool TAccessPathFrame::Rename(QString &variable, const QString &oldName, const QString &newName)
{
    // The whole name must match, not a part of it, and the new name is stored exactly as passed
    // in.
    if (variable.compare(oldName, Qt::CaseInsensitive) != 0)
        return false;
    variable = newName;
    return true;
}

QString TAccessPathFrame::ToString() const
{
    // A frame without a parent, or not in its parent's list, gets -1 here and reads "Frame 0".
    const int position = FParent ? FParent->IndexOf(this) : -1;
    return QStringLiteral("Frame ") + QString::number(position + 1);
}

std::span<const QLatin1StringView> TAccessPathFrame::FieldNames()
{
    return FrameFields;
}

// Leaves the element open: the caller adds its children and must call End. A frame without a
// parent writes its own kind's protocol.
void TAccessPathFrame::StartFrameElement(TXmlWriter &writer) const
{
    writer.Start(u"frame");
    // The frameset's protocol: after a change of protocol that keeps the
    // frames, they travel as frames of the new one.
    writer.Integer(u"style", FParent ? FParent->ActiveProtocol() : Style());
}

void TAccessPathFrameLnk05::GetAsXmlStream(TXmlWriter &writer) const
{
    StartFrameElement(writer);
    writer.Text(u"localVariable", LocalVariable);
    writer.Integer(u"variableQty", VariableQty);
    writer.Integer(u"remoteAddress", RemoteAddress);
    writer.Integer(u"remoteNetId", RemoteNetId);
    writer.Integer(u"direction", AccessPathDirection);
    writer.Integer(u"refreshTime", RefreshTime);
    writer.Text(u"refreshVariable", RefreshEventVariable);
    writer.End();
}

// Fields are assigned one after another, so a bad value that throws leaves the earlier ones
// already changed. PasteFrom therefore reads into a new frame that is dropped on failure.
void TAccessPathFrameLnk05::SetFromXmlStream(const TXmlRecord &frame)
{
    ReadFrameString(frame, "localVariable", LocalVariable);
    ReadFrameInt(frame, "variableQty", VariableQty);
    ReadFrameInt(frame, "remoteAddress", RemoteAddress);
    ReadFrameInt(frame, "remoteNetId", RemoteNetId);
    ReadEnum(frame, "direction", AccessPathDirection, apdReceive);
    ReadFrameInt(frame, "refreshTime", RefreshTime);
    ReadFrameString(frame, "refreshVariable", RefreshEventVariable);
}

void TAccessPathFrameModbus::GetAsXmlStream(TXmlWriter &writer) const
{
    StartFrameElement(writer);
    writer.Integer(u"refreshTime", RefreshTime);
    writer.Text(u"refreshVariable", RefreshEventVariable);
    writer.Text(u"localVariable", LocalVariable);
    writer.Integer(u"variableQty", VariableQty);
    writer.Integer(u"remoteAddress", RemoteAddress);
    writer.Integer(u"baseTyped", BaseTyped);
    writer.Integer(u"remoteNetId", RemoteNetId);
    writer.Integer(u"function", ModbusFunction);
    writer.Integer(u"realComm", RealCommMode);
    writer.End();
}

void TAccessPathFrameModbus::SetFromXmlStream(const TXmlRecord &frame)
{
    ReadFrameInt(frame, "refreshTime", RefreshTime);
    ReadFrameString(frame, "refreshVariable", RefreshEventVariable);
    ReadFrameString(frame, "localVariable", LocalVariable);
    ReadFrameInt(frame, "variableQty", VariableQty);
    ReadFrameInt(frame, "remoteAddress", RemoteAddress);
    ReadEnum(frame, "baseTyped", BaseTyped, nubHexa);
    ReadFrameInt(frame, "remoteNetId", RemoteNetId);
    // ReadFrameInt needs an int and the field is a uint8_t. Starting from the current function
    // keeps it when the child is missing or empty.
    int function = ModbusFunction;
    ReadFrameInt(frame, "function", function);
    // Checked before narrowing, as the cast would wrap silently: 300 would become 44 and look like
    // a valid function.
    if (function < 0 || function > 127)
        ThrowBadValue(Context(), QString::number(function));
    ModbusFunction = uint8_t(function);
    ReadEnum(frame, "realComm", RealCommMode, rdtSwappedModcom);
}

void TAccessPathFrameProfibusDP::GetAsXmlStream(TXmlWriter &writer) const
{
    StartFrameElement(writer);
    writer.Text(u"localVariable", LocalVariable);
    writer.Integer(u"bytesQty", BytesQty);
    writer.Text(u"selectedByWords", BooleanText(SelectedByWords));
    writer.Integer(u"direction", Direction);
    writer.Integer(u"realComm", RealCommMode);
    writer.End();
}

void TAccessPathFrameProfibusDP::SetFromXmlStream(const TXmlRecord &frame)
{
    ReadFrameString(frame, "localVariable", LocalVariable);
    ReadFrameInt(frame, "bytesQty", BytesQty);
    ReadBoolean(frame, QLatin1StringView("selectedByWords"), SelectedByWords);
    // Ordinals 0 to 2 are meant here, unlike the LNK05 direction, which has only two values and
    // another enumeration.
    ReadEnum(frame, "direction", Direction, pdInOut);
    ReadEnum(frame, "realComm", RealCommMode, rdtSwappedModcom);
}

// The base version would also rename RefreshEventVariable, which this kind neither writes nor
// reads.
bool TAccessPathFrameProfibusDP::ReplaceVariable(const QString &oldName, const QString &newName)
{
    return Rename(LocalVariable, oldName, newName);
}
