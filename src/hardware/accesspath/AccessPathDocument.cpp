/*
 * Writes the access path as XML and reads it back in two stages. Reading first collects the whole
 * document into records and checks that it is well formed; only then are the records applied to
 * framesets and network ports, so malformed text changes none of them. Loading creates neither
 * framesets nor ports, which means the devices must have been added before SetFromXmlStream is
 * called. An element without a counterpart is kept as text if its device has an unknown profile,
 * and GetAsXmlStream writes it back after the live entries.
 */
#include "hardware/accesspath/AccessPath.h"
#include "hardware/accesspath/AccessPathHost.h"
#include "hardware/devices/Device.h"
#include "model/archive/DamagedEntries.h"
#include "model/log/LogManager.h"
#include "model/xml/DocumentRecords.h"
#include "model/xml/ElementSources.h"
#include "model/xml/XmlRecord.h"
#include "model/xml/XmlStreamParser.h"
#include "model/xml/XmlValues.h"
#include "model/xml/XmlWriter.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

using namespace XmlValues;

// A "frameset" element: its values and its frames.
struct TFramesetRecord {
    // Still unconverted text: ReadFrameset turns it into numbers and enum values, so a bad number
    // shows up only in the second stage.
    TXmlRecord Fields;
    std::vector<TXmlRecord> Frames;
};

// A "netLocal" element: its owner, and the port's own children written
// again under a "netLocal" of their own, which the port reads once the
// document was found whole.
struct TNetLocalRecord {
    // Holds only the NetLocalFields, enough to find the port that will read the rest.
    TXmlRecord Owner;
    QString Port;
};

namespace {

// These names have to agree with those WriteFrameset writes and ReadFrameset asks for. A new value
// needs an entry in all three places.
constexpr QLatin1StringView FramesetFields[] = {QLatin1StringView("deviceId"),
                                                QLatin1StringView("port"),
                                                QLatin1StringView("protocol"),
                                                QLatin1StringView("commMode"),
                                                QLatin1StringView("timeout"),
                                                QLatin1StringView("timeBetweenFrames"),
                                                QLatin1StringView("initialAlarm"),
                                                QLatin1StringView("lastError"),
                                                QLatin1StringView("alarmsQty"),
                                                QLatin1StringView("refreshVariablesQty"),
                                                QLatin1StringView("initialRefreshVariable"),
                                                QLatin1StringView("realComm"),
                                                QLatin1StringView("decodeMode"),
                                                QLatin1StringView("profibusVar1")};
constexpr QLatin1StringView NetLocalFields[] = {QLatin1StringView("deviceId"), QLatin1StringView("port")};

// One text serves three uses: the error for malformed XML, the context of a bad value and the
// report of a wrong root. For a controller "PLC1" it reads "PLC1 AccessPath data corrupted."
// before translation.
QString Corrupted(const QString &controllerName)
{
    return controllerName + QLatin1Char(' ') + _("AccessPath data corrupted.");
}

// Enum values are stored as their numbers, so renumbering an enum would change the meaning of
// stored documents. Enabled is not written; ReadFrameset sets it again.
void WriteFrameset(TXmlWriter &writer, const TFramesetContainer &f)
{
    writer.Start(u"frameset");
    // A frameset without a device is written with id 0.
    writer.Integer(u"deviceId", f.Device ? f.Device->Id : 0);
    writer.Text(u"port", f.PortName);
    writer.Integer(u"protocol", f.ActiveProtocol());
    writer.Integer(u"commMode", f.ActivityCommMode);
    writer.Integer(u"timeout", f.Timeout);
    writer.Integer(u"timeBetweenFrames", f.TimeBetweenFrames);
    writer.Text(u"initialAlarm", f.InitialAlarm);
    writer.Text(u"lastError", f.LastErrorVariable);
    writer.Integer(u"alarmsQty", f.AlarmsQty);
    writer.Integer(u"refreshVariablesQty", f.RefreshVariablesQty);
    writer.Text(u"initialRefreshVariable", f.InitialRefreshVariable);
    writer.Integer(u"realComm", f.RealCommMode);
    writer.Integer(u"decodeMode", f.DecodeMode);
    writer.Text(u"profibusVar1", f.ProfibusVar1);
    writer.Start(u"frames");
    // The order of the frames is kept: ReadFrames adds them again in document order.
    for (int i = 0; i < f.Count(); ++i)
        f.GetItem(i)->GetAsXmlStream(writer);
    writer.End();
    writer.End();
}

// Every frameset of the "framesets" element the parser entered, with the
// frames of its first "frames".
void ReadFramesets(TXmlStreamParser &parser, std::vector<TFramesetRecord> &framesets)
{
    // Taken once before the loop, because the parser goes deeper while it reads each child.
    const int depth = parser.Depth();
    while (parser.NextChild(depth)) {
        // Each child gets a record whatever its name or content, as the record's index later picks
        // the element's source text. Skipping one here would shift the texts of those after it.
        TFramesetRecord &frameset = framesets.emplace_back();
        ReadFieldsAndList(parser, frameset.Fields, FramesetFields, QLatin1StringView("frames"),
                          [&] { frameset.Frames.emplace_back().Read(parser, TAccessPathFrame::FieldNames()); });
    }
}

// Every network port of the "netLocals" element the parser entered.
void ReadNetLocals(TXmlStreamParser &parser, std::vector<TNetLocalRecord> &netLocals)
{
    const int depth = parser.Depth();
    while (parser.NextChild(depth)) {
        TNetLocalRecord &netLocal = netLocals.emplace_back();
        // The wrapper gives the collected children a single root, so that ReadNetLocal can parse
        // them as a document of their own.
        netLocal.Port = QStringLiteral("<netLocal>");
        netLocal.Owner.Read(parser, NetLocalFields, [&](QStringView) { parser.AppendRewritten(netLocal.Port); });
        netLocal.Port += QStringLiteral("</netLocal>");
    }
}

// The framesets and network ports of the first "framesets" and "netLocals"
// under the root; false when the root is another.
bool ReadRecords(TXmlStreamParser &parser, std::vector<TFramesetRecord> &framesets,
                 std::vector<TNetLocalRecord> &netLocals)
{
    if (!parser.ReadRoot() || !parser.IsNamed(QLatin1StringView("accessPath")))
        return false;
    // The flags make the first list of each kind count; a repeated "framesets" or "netLocals" is
    // passed over, as are children with other names.
    bool framesetsRead = false;
    bool netLocalsRead = false;
    while (parser.NextChild(1)) {
        if (!framesetsRead && parser.IsNamed(QLatin1StringView("framesets"))) {
            framesetsRead = true;
            ReadFramesets(parser, framesets);
        } else if (!netLocalsRead && parser.IsNamed(QLatin1StringView("netLocals"))) {
            netLocalsRead = true;
            ReadNetLocals(parser, netLocals);
        }
    }
    return true;
}

// The device id and port of a frameset or network port; false when it names
// no device.
bool ReadOwner(const TXmlRecord &fields, int &deviceId, QString &port, const TBadValue &bad)
{
    // Without a device id there is nothing to look up, so both callers drop the element.
    if (!ReadInteger(fields, QLatin1StringView("deviceId"), deviceId, bad))
        return false;
    port = fields.Text(QLatin1StringView("port")).toString();
    return true;
}

} // namespace

QByteArray TAccessPath::GetAsXmlStream()
{
    TXmlWriter writer(false);
    writer.Start(u"accessPath");
    writer.Start(u"framesets");
    for (const auto &frameset : FList)
        WriteFrameset(writer, *frameset);
    // Kept elements go inside the same list as the live ones, so the next load meets them again as
    // ordinary elements and can match them if the profile has become known.
    for (const TKeptElement &kept : FKeptFramesets)
        writer.Verbatim(kept.Text);
    writer.End();
    writer.Start(u"netLocals");
    for (const auto &port : FNetLocalList) {
        writer.Start(u"netLocal");
        writer.Integer(u"deviceId", port->Device() ? port->Device()->Id : 0);
        writer.Text(u"port", port->PortName());
        port->GetAsXmlStream(writer);
        writer.End();
    }
    for (const TKeptElement &kept : FKeptNetLocals)
        writer.Verbatim(kept.Text);
    writer.End();
    FModified = false;
    return writer.Finish();
}

void TAccessPath::SetFromXmlStream(const QByteArray &xml, const QString &controllerName)
{
    // A guard object, because the calls below can throw: its destructor clears the flag on the
    // early return and on an exception too. It must stay ahead of the parsing.
    struct TUnmodifiedOnExit {
        bool &Flag;
        ~TUnmodifiedOnExit() { Flag = false; }
    } unmodified{FModified};

    TXmlStreamParser parser(xml);
    std::vector<TFramesetRecord> framesets;
    std::vector<TNetLocalRecord> netLocals;
    const bool accessPath = ReadRecords(parser, framesets, netLocals);
    // Comes before the root test, so malformed text throws whatever its root is, and before any
    // record is applied.
    parser.FinishOrThrow(Corrupted(controllerName));
    if (!accessPath) {
        ReportDamagedEntry(Corrupted(controllerName));
        return;
    }
    // The texts of a list's elements, made when one is needed.
    const auto sourceOf = [&xml](QLatin1StringView list, QStringList &sources, size_t index) {
        // The element texts are needed only for kept elements, so the document is split on first
        // use and not at all in the usual case. The cache is captured by reference: three kept
        // framesets share one split. The function must therefore not outlive the caller's locals.
        return [&xml, list, &sources, index] {
            if (sources.isEmpty())
                sources = ChildElementSources(xml, list);
            return sources.value(qsizetype(index));
        };
    };
    QStringList sources;
    for (size_t i = 0; i < framesets.size(); ++i)
        ReadFrameset(framesets[i], sourceOf(QLatin1StringView("framesets"), sources, i), controllerName);
    // A cache of its own; sharing the first one would hand out frameset texts for network ports,
    // since a filled cache is not made again.
    QStringList netLocalSources;
    for (size_t i = 0; i < netLocals.size(); ++i)
        ReadNetLocal(netLocals[i], sourceOf(QLatin1StringView("netLocals"), netLocalSources, i), controllerName);
}

void TAccessPath::ReadFrameset(const TFramesetRecord &record, const TSource &source, const QString &controllerName)
{
    const TBadValue context = InContext(Corrupted(controllerName));
    int deviceId = 0;
    QString port;
    if (!ReadOwner(record.Fields, deviceId, port, context))
        return;
    TFramesetContainer *f = Find(deviceId, port);
    if (!f) {
        // An element with no matching frameset is kept only for a device with an unknown profile.
        // For a known device that lacks this port, or an id the host does not find, it is dropped.
        if (KeepsDevice(deviceId))
            FKeptFramesets.push_back({deviceId, source()});
        return;
    }
    const TXmlRecord &element = record.Fields;
    // The switch is not stored: a loaded port takes part.
    f->Enabled = true;
    // Starts from the current protocol, so that is what gets set again if the read stores nothing.
    // The local variable is needed because the protocol is changed through a setter.
    TAccessPathProtocol protocol = f->ActiveProtocol();
    ReadOrdinal(element, QLatin1StringView("protocol"), protocol, appProfibusDP, context);
    f->SetActiveProtocol(protocol);
    ReadOrdinal(element, QLatin1StringView("commMode"), f->ActivityCommMode, acmMaster, context);
    ReadInteger(element, QLatin1StringView("timeout"), f->Timeout, context);
    ReadInteger(element, QLatin1StringView("timeBetweenFrames"), f->TimeBetweenFrames, context);
    ReadText(element, QLatin1StringView("initialAlarm"), f->InitialAlarm);
    ReadText(element, QLatin1StringView("lastError"), f->LastErrorVariable);
    ReadInteger(element, QLatin1StringView("alarmsQty"), f->AlarmsQty, context);
    ReadInteger(element, QLatin1StringView("refreshVariablesQty"), f->RefreshVariablesQty, context);
    ReadText(element, QLatin1StringView("initialRefreshVariable"), f->InitialRefreshVariable);
    ReadOrdinal(element, QLatin1StringView("realComm"), f->RealCommMode, rdtSwappedModcom, context);
    ReadOrdinal(element, QLatin1StringView("decodeMode"), f->DecodeMode, mdaAddress, context);
    ReadText(element, QLatin1StringView("profibusVar1"), f->ProfibusVar1);
    // Frames come last: whether one can be created depends on the protocol and communication mode
    // set above.
    ReadFrames(f, record, controllerName);
}

void TAccessPath::ReadFrames(TFramesetContainer *frameset, const TFramesetRecord &record, const QString &controllerName)
{
    // Counts from 1 and includes skipped frames. If the second of three fails, the message names
    // frame 2 and the third is still read.
    int position = 0;
    for (const TXmlRecord &element : record.Frames) {
        ++position;
        TAccessPathFrame *frame = frameset->Add(false);
        if (!frame) {
            // No protocol, or more frames than a master may send.
            ShowMessageLine(Format(_("%s: frame %d of %s could not be created and was skipped."),
                                   {controllerName, position, frameset->ToString()}));
            continue;
        }
        frame->SetFromXmlStream(element);
    }
}

void TAccessPath::ReadNetLocal(const TNetLocalRecord &record, const TSource &source, const QString &controllerName)
{
    int deviceId = 0;
    QString port;
    if (!ReadOwner(record.Owner, deviceId, port, InContext(Corrupted(controllerName))))
        return;
    INetLocalPort *netLocal = FindNetLocal(deviceId, port);
    if (!netLocal) {
        // The same rule as for framesets, with a separate list so that the text returns under
        // "netLocals".
        if (KeepsDevice(deviceId))
            FKeptNetLocals.push_back({deviceId, source()});
        return;
    }
    // The children were read with the document, which was whole: so is
    // their text.
    TXmlStreamParser element(record.Port);
    // Enters the wrapping "netLocal" element, so the port starts reading at its own children.
    element.ReadRoot();
    netLocal->SetFromXmlStream(element);
    element.Finish();
}

// The device must still exist, have no profile and carry a nonzero unknown profile code. Without a
// host no device can be found, so nothing is kept.
bool TAccessPath::KeepsDevice(int deviceId) const
{
    const TDevice *device = FHost ? FHost->FindDevice(deviceId) : nullptr;
    return device && !device->Profile && device->UnknownProfileCode != 0;
}

// Called when a device is added with a profile or deleted. Text left behind would be written
// beside the new entries, giving the document two sets of elements for one id.
void TAccessPath::DropKept(int deviceId)
{
    const auto ofDevice = [deviceId](const TKeptElement &e) { return e.DeviceId == deviceId; };
    std::erase_if(FKeptFramesets, ofDevice);
    std::erase_if(FKeptNetLocals, ofDevice);
}
