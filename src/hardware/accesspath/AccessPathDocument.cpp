#include "hardware/accesspath/AccessPath.h"
#include "hardware/accesspath/AccessPathHost.h"
#include "hardware/devices/Device.h"
#include "model/archive/DamagedEntries.h"
#include "model/log/LogManager.h"
#include "model/xml/XmlText.h"
#include "model/xml/XmlValues.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

using namespace XmlValues;

namespace {

QString Corrupted(const QString &controllerName)
{
    return controllerName + QLatin1Char(' ') + _("AccessPath data corrupted.");
}

void WriteFrameset(QDomElement &framesets, const TFramesetContainer &f)
{
    QDomElement e = AppendElement(framesets, QStringLiteral("frameset"));
    AppendIntegerElement(e, QStringLiteral("deviceId"), f.Device ? f.Device->Id : 0);
    AppendTextElement(e, QStringLiteral("port"), f.PortName);
    AppendIntegerElement(e, QStringLiteral("protocol"), f.ActiveProtocol());
    AppendIntegerElement(e, QStringLiteral("commMode"), f.ActivityCommMode);
    AppendIntegerElement(e, QStringLiteral("timeout"), f.Timeout);
    AppendIntegerElement(e, QStringLiteral("timeBetweenFrames"), f.TimeBetweenFrames);
    AppendTextElement(e, QStringLiteral("initialAlarm"), f.InitialAlarm);
    AppendTextElement(e, QStringLiteral("lastError"), f.LastErrorVariable);
    AppendIntegerElement(e, QStringLiteral("alarmsQty"), f.AlarmsQty);
    AppendIntegerElement(e, QStringLiteral("refreshVariablesQty"), f.RefreshVariablesQty);
    AppendTextElement(e, QStringLiteral("initialRefreshVariable"), f.InitialRefreshVariable);
    AppendIntegerElement(e, QStringLiteral("realComm"), f.RealCommMode);
    AppendIntegerElement(e, QStringLiteral("decodeMode"), f.DecodeMode);
    AppendTextElement(e, QStringLiteral("profibusVar1"), f.ProfibusVar1);
    QDomElement frames = AppendElement(e, QStringLiteral("frames"));
    for (int i = 0; i < f.Count(); ++i)
        f.GetItem(i)->GetAsXmlStream(frames);
}

// The device id and port of a frameset or network-port element; false when
// the element names no device.
bool ReadOwner(const QDomElement &element, int &deviceId, QString &port, const QString &context)
{
    if (!ReadInteger(element, QStringLiteral("deviceId"), deviceId, context))
        return false;
    port = element.firstChildElement(QStringLiteral("port")).text();
    return true;
}

} // namespace

QDomDocument TAccessPath::GetAsXmlStream()
{
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("accessPath"));
    document.appendChild(root);
    QDomElement framesets = AppendElement(root, QStringLiteral("framesets"));
    for (const auto &frameset : FList)
        WriteFrameset(framesets, *frameset);
    for (const QDomElement &kept : FKeptFramesets)
        framesets.appendChild(document.importNode(kept, true));
    QDomElement netLocals = AppendElement(root, QStringLiteral("netLocals"));
    for (const auto &port : FNetLocalList) {
        QDomElement e = AppendElement(netLocals, QStringLiteral("netLocal"));
        AppendIntegerElement(e, QStringLiteral("deviceId"), port->Device() ? port->Device()->Id : 0);
        AppendTextElement(e, QStringLiteral("port"), port->PortName());
        port->GetAsXmlStream(e);
    }
    for (const QDomElement &kept : FKeptNetLocals)
        netLocals.appendChild(document.importNode(kept, true));
    FModified = false;
    return document;
}

void TAccessPath::SetFromXmlStream(const QByteArray &xml, const QString &controllerName)
{
    struct TUnmodifiedOnExit {
        bool &Flag;
        ~TUnmodifiedOnExit() { Flag = false; }
    } unmodified{FModified};

    QDomDocument document;
    ParseOrThrow(xml, document, Corrupted(controllerName));
    const QDomElement root = document.documentElement();
    if (root.tagName() != QLatin1String("accessPath")) {
        ReportDamagedEntry(Corrupted(controllerName));
        return;
    }
    const QDomElement framesets = root.firstChildElement(QStringLiteral("framesets"));
    for (QDomElement e = framesets.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        ReadFrameset(e, controllerName);
    const QDomElement netLocals = root.firstChildElement(QStringLiteral("netLocals"));
    for (QDomElement e = netLocals.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        ReadNetLocal(e, controllerName);
}

void TAccessPath::ReadFrameset(const QDomElement &element, const QString &controllerName)
{
    const QString context = Corrupted(controllerName);
    int deviceId = 0;
    QString port;
    if (!ReadOwner(element, deviceId, port, context))
        return;
    TFramesetContainer *f = Find(deviceId, port);
    if (!f) {
        if (KeepsDevice(deviceId))
            KeepElement(FKeptFramesets, element);
        return;
    }
    // The switch is not stored: a loaded port takes part.
    f->Enabled = true;
    TAccessPathProtocol protocol = f->ActiveProtocol();
    ReadOrdinal(element, QStringLiteral("protocol"), protocol, appProfibusDP, context);
    f->SetActiveProtocol(protocol);
    ReadOrdinal(element, QStringLiteral("commMode"), f->ActivityCommMode, acmMaster, context);
    ReadInteger(element, QStringLiteral("timeout"), f->Timeout, context);
    ReadInteger(element, QStringLiteral("timeBetweenFrames"), f->TimeBetweenFrames, context);
    ReadText(element, QStringLiteral("initialAlarm"), f->InitialAlarm);
    ReadText(element, QStringLiteral("lastError"), f->LastErrorVariable);
    ReadInteger(element, QStringLiteral("alarmsQty"), f->AlarmsQty, context);
    ReadInteger(element, QStringLiteral("refreshVariablesQty"), f->RefreshVariablesQty, context);
    ReadText(element, QStringLiteral("initialRefreshVariable"), f->InitialRefreshVariable);
    ReadOrdinal(element, QStringLiteral("realComm"), f->RealCommMode, rdtSwappedModcom, context);
    ReadOrdinal(element, QStringLiteral("decodeMode"), f->DecodeMode, mdaAddress, context);
    ReadText(element, QStringLiteral("profibusVar1"), f->ProfibusVar1);
    ReadFrames(f, element.firstChildElement(QStringLiteral("frames")), controllerName);
}

void TAccessPath::ReadFrames(TFramesetContainer *frameset, const QDomElement &frames, const QString &controllerName)
{
    int position = 0;
    for (QDomElement e = frames.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        ++position;
        TAccessPathFrame *frame = frameset->Add(false);
        if (!frame) {
            // No protocol, or more frames than a master may send.
            ShowMessageLine(Format(_("%s: frame %d of %s could not be created and was skipped."),
                                   {controllerName, position, frameset->ToString()}));
            continue;
        }
        frame->SetFromXmlStream(e);
    }
}

void TAccessPath::ReadNetLocal(const QDomElement &element, const QString &controllerName)
{
    int deviceId = 0;
    QString port;
    if (!ReadOwner(element, deviceId, port, Corrupted(controllerName)))
        return;
    if (INetLocalPort *netLocal = FindNetLocal(deviceId, port))
        netLocal->SetFromXmlStream(element);
    else if (KeepsDevice(deviceId))
        KeepElement(FKeptNetLocals, element);
}

bool TAccessPath::KeepsDevice(int deviceId) const
{
    const TDevice *device = FHost ? FHost->FindDevice(deviceId) : nullptr;
    return device && !device->Profile && device->UnknownProfileCode != 0;
}

void TAccessPath::KeepElement(std::vector<QDomElement> &kept, const QDomElement &element)
{
    kept.push_back(FKeptDocument.importNode(element, true).toElement());
}

void TAccessPath::DropKept(int deviceId)
{
    const auto ofDevice = [deviceId](const QDomElement &e) {
        return e.firstChildElement(QStringLiteral("deviceId")).text().trimmed() == QString::number(deviceId);
    };
    std::erase_if(FKeptFramesets, ofDevice);
    std::erase_if(FKeptNetLocals, ofDevice);
}
