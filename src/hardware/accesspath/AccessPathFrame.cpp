#include "hardware/accesspath/AccessPathFrame.h"

#include "hardware/accesspath/FramesetContainer.h"
#include "model/xml/XmlText.h"
#include "model/xml/XmlValues.h"
#include "platform/Translate.h"

using namespace XmlValues;

namespace {

QString Context()
{
    return _("AccessPath data corrupted.");
}

void ReadInt(const QDomElement &frame, const char *name, int &value)
{
    ReadInteger(frame, QLatin1String(name), value, Context());
}

template <typename TEnum> void ReadEnum(const QDomElement &frame, const char *name, TEnum &value, TEnum last)
{
    ReadOrdinal(frame, QLatin1String(name), value, last, Context());
}

} // namespace

bool TAccessPathFrame::ReplaceVariable(const QString &oldName, const QString &newName)
{
    const bool local = Rename(LocalVariable, oldName, newName);
    const bool refresh = Rename(RefreshEventVariable, oldName, newName);
    return local || refresh;
}

bool TAccessPathFrame::Rename(QString &variable, const QString &oldName, const QString &newName)
{
    if (variable.compare(oldName, Qt::CaseInsensitive) != 0)
        return false;
    variable = newName;
    return true;
}

QString TAccessPathFrame::ToString() const
{
    const int position = FParent ? FParent->IndexOf(this) : -1;
    return QStringLiteral("Frame ") + QString::number(position + 1);
}

QDomElement TAccessPathFrame::NewFrameElement(QDomElement &frames) const
{
    QDomElement frame = frames.ownerDocument().createElement(QStringLiteral("frame"));
    frames.appendChild(frame);
    // The frameset's protocol: after a change of protocol that keeps the
    // frames, they travel as frames of the new one.
    AppendIntegerElement(frame, QStringLiteral("style"), FParent ? FParent->ActiveProtocol() : Style());
    return frame;
}

void TAccessPathFrameLnk05::GetAsXmlStream(QDomElement &frames) const
{
    QDomElement frame = NewFrameElement(frames);
    AppendTextElement(frame, QStringLiteral("localVariable"), LocalVariable);
    AppendIntegerElement(frame, QStringLiteral("variableQty"), VariableQty);
    AppendIntegerElement(frame, QStringLiteral("remoteAddress"), RemoteAddress);
    AppendIntegerElement(frame, QStringLiteral("remoteNetId"), RemoteNetId);
    AppendIntegerElement(frame, QStringLiteral("direction"), AccessPathDirection);
    AppendIntegerElement(frame, QStringLiteral("refreshTime"), RefreshTime);
    AppendTextElement(frame, QStringLiteral("refreshVariable"), RefreshEventVariable);
}

void TAccessPathFrameLnk05::SetFromXmlStream(const QDomElement &frame)
{
    ReadText(frame, QStringLiteral("localVariable"), LocalVariable);
    ReadInt(frame, "variableQty", VariableQty);
    ReadInt(frame, "remoteAddress", RemoteAddress);
    ReadInt(frame, "remoteNetId", RemoteNetId);
    ReadEnum(frame, "direction", AccessPathDirection, apdReceive);
    ReadInt(frame, "refreshTime", RefreshTime);
    ReadText(frame, QStringLiteral("refreshVariable"), RefreshEventVariable);
}

void TAccessPathFrameModbus::GetAsXmlStream(QDomElement &frames) const
{
    QDomElement frame = NewFrameElement(frames);
    AppendIntegerElement(frame, QStringLiteral("refreshTime"), RefreshTime);
    AppendTextElement(frame, QStringLiteral("refreshVariable"), RefreshEventVariable);
    AppendTextElement(frame, QStringLiteral("localVariable"), LocalVariable);
    AppendIntegerElement(frame, QStringLiteral("variableQty"), VariableQty);
    AppendIntegerElement(frame, QStringLiteral("remoteAddress"), RemoteAddress);
    AppendIntegerElement(frame, QStringLiteral("baseTyped"), BaseTyped);
    AppendIntegerElement(frame, QStringLiteral("remoteNetId"), RemoteNetId);
    AppendIntegerElement(frame, QStringLiteral("function"), ModbusFunction);
    AppendIntegerElement(frame, QStringLiteral("realComm"), RealCommMode);
}

void TAccessPathFrameModbus::SetFromXmlStream(const QDomElement &frame)
{
    ReadInt(frame, "refreshTime", RefreshTime);
    ReadText(frame, QStringLiteral("refreshVariable"), RefreshEventVariable);
    ReadText(frame, QStringLiteral("localVariable"), LocalVariable);
    ReadInt(frame, "variableQty", VariableQty);
    ReadInt(frame, "remoteAddress", RemoteAddress);
    ReadEnum(frame, "baseTyped", BaseTyped, nubHexa);
    ReadInt(frame, "remoteNetId", RemoteNetId);
    int function = ModbusFunction;
    ReadInt(frame, "function", function);
    if (function < 0 || function > 127)
        ThrowBadValue(Context(), QString::number(function));
    ModbusFunction = uint8_t(function);
    ReadEnum(frame, "realComm", RealCommMode, rdtSwappedModcom);
}

void TAccessPathFrameProfibusDP::GetAsXmlStream(QDomElement &frames) const
{
    QDomElement frame = NewFrameElement(frames);
    AppendTextElement(frame, QStringLiteral("localVariable"), LocalVariable);
    AppendIntegerElement(frame, QStringLiteral("bytesQty"), BytesQty);
    AppendTextElement(frame, QStringLiteral("selectedByWords"), BooleanText(SelectedByWords));
    AppendIntegerElement(frame, QStringLiteral("direction"), Direction);
    AppendIntegerElement(frame, QStringLiteral("realComm"), RealCommMode);
}

void TAccessPathFrameProfibusDP::SetFromXmlStream(const QDomElement &frame)
{
    ReadText(frame, QStringLiteral("localVariable"), LocalVariable);
    ReadInt(frame, "bytesQty", BytesQty);
    ReadBoolean(frame, QStringLiteral("selectedByWords"), SelectedByWords);
    ReadEnum(frame, "direction", Direction, pdInOut);
    ReadEnum(frame, "realComm", RealCommMode, rdtSwappedModcom);
}

bool TAccessPathFrameProfibusDP::ReplaceVariable(const QString &oldName, const QString &newName)
{
    return Rename(LocalVariable, oldName, newName);
}
