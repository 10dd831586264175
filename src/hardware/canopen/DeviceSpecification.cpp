/*
 * Turns an XML device specification into settings of a CANopen node, in two phases. ReadRecord
 * walks the document and copies the attributes it knows into a TSpecificationRecord; ApplyRecord
 * writes that record to the node, but only after the parser's Finish has accepted the text. PDO
 * flags are matched by index to PDOs the node already holds, so those must be in place first,
 * whereas user SDOs are added as new entries. The TEdsParser methods at the end find the document
 * that belongs to an EDS file and turn a failure into a message.
 */
#include "hardware/canopen/DeviceSpecification.h"

#include "hardware/canopen/EdsNumbers.h"
#include "hardware/canopen/EdsParser.h"
#include "hardware/canopen/NetRemoteCan.h"
#include "model/iec/ElementaryTypes.h"
#include "model/library/LibFormat.h"
#include "model/log/LogManager.h"
#include "model/xml/XmlStreamParser.h"
#include "platform/Format.h"
#include "platform/Translate.h"

#include <QHash>
#include <QXmlStreamAttributes>
#include <vector>

namespace DeviceSpecification {

namespace {

using TAttributes = QXmlStreamAttributes;

// Holds the default value of a setting; on a PDO element the same attribute says whether the PDO
// is enabled.
const QString Default = QStringLiteral("default");

// A group of the node's settings as the document has it: the attributes of
// its first child of each name, and of every child of its list (the
// heartbeat's "consumers").
struct TGroupRecord {
    // Set as soon as the group's element is met, even an empty one. ApplyRecord skips absent
    // groups, which keeps their Ctrl fields from being reset to ctsNone.
    bool Present = false;
    QHash<QString, TAttributes> Settings;
    // Tells an empty list from a missing one: an empty "consumers" element still sets the node's
    // consumer quantity to 0, a missing one leaves the consumers alone.
    bool HasList = false;
    std::vector<TAttributes> List;

    // The setting's attribute; empty, `present` false, without the setting
    // or the attribute.
    QString Attribute(const QString &setting, const QString &name, bool *present = nullptr) const
    {
        const auto found = Settings.constFind(setting);
        const bool has = found != Settings.constEnd() && found->hasAttribute(name);
        if (present)
            *present = has;
        return has ? found->value(name).toString() : QString();
    }
};

// GroupNames and the applyGroup table in ApplyRecord are indexed by these values, so a new group
// needs its entry at the same position in both.
enum TGroup { grGeneral, grNodeGuard, grEmergency, grHeartbeat, GroupCount };
constexpr QLatin1StringView GroupNames[GroupCount] = {QLatin1StringView("general"), QLatin1StringView("nodeGuard"),
                                                      QLatin1StringView("emergency"), QLatin1StringView("heartbeat")};

// What the document gives a node, read in one pass before any of it is
// applied.
struct TSpecificationRecord {
    TGroupRecord Groups[GroupCount];
    std::vector<TAttributes> ReceivePdos;
    std::vector<TAttributes> SendPdos;
    std::vector<TAttributes> UserSdos;
};

// Calls `read` with the index of the name for the first child of each of
// the names, of the element the parser entered; leaves the other children.
template <size_t N, typename TRead>
void ForFirstOfEach(TXmlStreamParser &parser, const QLatin1StringView (&names)[N], TRead read)
{
    // Names already served; a later element of the same name is passed over.
    bool done[N] = {};
    // Taken before the loop, because `read` moves the parser deeper and NextChild must still be
    // bound to the children of the entered element.
    const int depth = parser.Depth();
    while (parser.NextChild(depth))
        for (size_t i = 0; i < N; ++i)
            if (!done[i] && parser.IsNamed(names[i])) {
                done[i] = true;
                read(i);
                // `read` may have moved the parser on to another element, so the remaining names
                // must not be compared any more.
                break;
            }
}

// The attributes of every child of the element the parser entered.
void ReadList(TXmlStreamParser &parser, std::vector<TAttributes> &list)
{
    const int depth = parser.Depth();
    while (parser.NextChild(depth))
        list.push_back(parser.Attributes());
}

// Stores the attributes of each child under its name, except for the list element, whose own
// children go to `List`. Callers pass an empty list name for groups without a list.
void ReadGroup(TXmlStreamParser &parser, TGroupRecord &group, QLatin1StringView list)
{
    group.Present = true;
    const int depth = parser.Depth();
    while (parser.NextChild(depth)) {
        if (!group.HasList && !list.isEmpty() && parser.IsNamed(list)) {
            group.HasList = true;
            ReadList(parser, group.List);
            // ReadList has moved the parser past the list's children, so Name and Attributes would
            // no longer be those of the list element.
            continue;
        }
        const QString name = parser.Name().toString();
        // QHash::insert replaces an existing value; the test is what makes the first element of a
        // name win.
        if (!group.Settings.contains(name))
            group.Settings.insert(name, parser.Attributes());
    }
}

void ReadRecord(TXmlStreamParser &parser, TSpecificationRecord &record)
{
    // The position of a name in these arrays is the index the lambdas below branch on, so
    // reordering them sends the data to the wrong place.
    static constexpr QLatin1StringView parts[] = {QLatin1StringView("canOpenRemoteDevice"),
                                                  QLatin1StringView("pdoMapping"),
                                                  QLatin1StringView("serviceDataObject")};
    static constexpr QLatin1StringView pdoLists[] = {QLatin1StringView("rpdo"), QLatin1StringView("tpdo")};
    static constexpr QLatin1StringView sdoLists[] = {QLatin1StringView("user")};
    // The record stays empty then; Apply takes the verdict on the document from Finish.
    if (!parser.ReadRoot())
        return;
    // For example, the children of canOpenRemoteDevice/heartbeat/consumers end up in
    // Groups[grHeartbeat].List, and those of pdoMapping/tpdo in SendPdos.
    ForFirstOfEach(parser, parts, [&](size_t part) {
        if (part == 0)
            ForFirstOfEach(parser, GroupNames, [&](size_t group) {
                ReadGroup(parser, record.Groups[group],
                          group == size_t(grHeartbeat) ? QLatin1StringView("consumers") : QLatin1StringView());
            });
        else if (part == 1)
            ForFirstOfEach(parser, pdoLists,
                           [&](size_t list) { ReadList(parser, list == 0 ? record.ReceivePdos : record.SendPdos); });
        else
            ForFirstOfEach(parser, sdoLists, [&](size_t) { ReadList(parser, record.UserSdos); });
    });
}

// The setting's "enabled": ctsTrue for "true", ctsFalse for "false",
// ctsNone otherwise or without the setting.
TCtrlSpec ReadCtrlSpec(const TGroupRecord &group, const QString &name)
{
    // The comparison is case-sensitive: "True" gives ctsNone, unlike in ReadAttributeBoolean.
    const QString enabled = group.Attribute(name, QStringLiteral("enabled"));
    if (enabled == QLatin1String("true"))
        return ctsTrue;
    if (enabled == QLatin1String("false"))
        return ctsFalse;
    return ctsNone;
}

// The setting's "default", or the current value when it is missing or not
// of the kind.
int ReadDefaultInteger(const TGroupRecord &group, const QString &name, int current)
{
    bool present = false;
    const QString text = group.Attribute(name, Default, &present);
    bool ok = false;
    // Decimal only: "16" is taken, while "0x10" fails to convert and keeps the current value.
    const int value = text.toInt(&ok);
    return present && ok ? value : current;
}

// Takes just the exact texts "true" and "false"; anything else, such as "1" or "TRUE", keeps the
// current value.
bool ReadDefaultBoolean(const TGroupRecord &group, const QString &name, bool current)
{
    bool present = false;
    const QString text = group.Attribute(name, Default, &present);
    if (present && text == QLatin1String("true"))
        return true;
    if (present && text == QLatin1String("false"))
        return false;
    return current;
}

QString ReadDefaultString(const TGroupRecord &group, const QString &name, const QString &current)
{
    bool present = false;
    const QString text = group.Attribute(name, Default, &present);
    // An attribute that is present but empty counts, and replaces the current text by an empty
    // one.
    return present ? text : current;
}

// The element's own attribute, or the default.
int ReadAttributeInteger(const TAttributes &element, const QString &name, int def)
{
    bool ok = false;
    const int value = element.value(name).toInt(&ok);
    return ok ? value : def;
}

// "true" in any case is true, any other text false; the default without it.
bool ReadAttributeBoolean(const TAttributes &element, const QString &name, bool def)
{
    if (!element.hasAttribute(name))
        return def;
    return element.value(name).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// Hexadecimal digits without prefix; 0 when they are not a number.
int HexAttribute(const TAttributes &element, const QString &name)
{
    quint32 value = 0;
    // "1A00" gives 0x1A00, but "0x1A00" gives 0 because the prefix is no digit. Values above
    // 7FFFFFFF come out negative: "FFFFFFFF" gives -1.
    return Eds::ParseDigits(element.value(name).toString(), 16, value) ? int(value) : 0;
}

void ApplyGeneral(const TGroupRecord &group, TNetRemoteCan &node)
{
    // The Ctrl fields are assigned in any case, so a setting without "enabled" becomes ctsNone,
    // while the values further down keep what the node has.
    node.CtrlGenNodeId = ReadCtrlSpec(group, QStringLiteral("nodeId"));
    node.CtrlGenSyncProducer = ReadCtrlSpec(group, QStringLiteral("enableSyncProducer"));
    node.CtrlGenMandatory = ReadCtrlSpec(group, QStringLiteral("optional"));
    node.NodeId = ReadDefaultInteger(group, QStringLiteral("nodeId"), node.NodeId);
    node.EnableSyncProducer = ReadDefaultBoolean(group, QStringLiteral("enableSyncProducer"), node.EnableSyncProducer);
    // The document says "optional" where the node stores the opposite, so both the current value
    // and the result are negated. Without a default the two negations cancel out and Mandatory
    // stays as it was.
    node.Mandatory = !ReadDefaultBoolean(group, QStringLiteral("optional"), !node.Mandatory);
}

void ApplyNodeGuard(const TGroupRecord &group, TNetRemoteCan &node)
{
    node.CtrlNGEnable = ReadCtrlSpec(group, QStringLiteral("enableNodeguarding"));
    node.CtrlNGGuardTime = ReadCtrlSpec(group, QStringLiteral("guardTime"));
    node.CtrlNGLifeTime = ReadCtrlSpec(group, QStringLiteral("lifetimeFactor"));
    node.EnableNodeGuarding = ReadDefaultBoolean(group, QStringLiteral("enableNodeguarding"), node.EnableNodeGuarding);
    node.GuardTime = ReadDefaultInteger(group, QStringLiteral("guardTime"), node.GuardTime);
    node.LifeTimeFactor = ReadDefaultInteger(group, QStringLiteral("lifetimeFactor"), node.LifeTimeFactor);
}

void ApplyEmergency(const TGroupRecord &group, TNetRemoteCan &node)
{
    node.CtrlEmEnable = ReadCtrlSpec(group, QStringLiteral("enableEmergency"));
    node.CtrlEmCobId = ReadCtrlSpec(group, QStringLiteral("cobId"));
    node.EnableEmergency = ReadDefaultBoolean(group, QStringLiteral("enableEmergency"), node.EnableEmergency);
    // The COB-ID stays text and is not parsed here, so a form relative to the node's id is kept as
    // written.
    node.EmergencyCobId = ReadDefaultString(group, QStringLiteral("cobId"), node.EmergencyCobId);
}

// The consumer entries 1, 2, ... in the children's order; more than the
// node has are reported by its setter and left out.
void ApplyConsumers(const std::vector<TAttributes> &consumers, TNetRemoteCan &node)
{
    int count = 0;
    for (const TAttributes &consumer : consumers) {
        // Raised before use, since the consumer setters number the entries from 1.
        ++count;
        // A consumer without "enabled" is switched off; there is no fallback to the node's current
        // state.
        node.SetHeartbeatConsumerEnabled(count, consumer.value(QStringLiteral("enabled")) == QLatin1String("true"));
        node.SetHeartbeatConsumerNodeId(
            count, ReadAttributeInteger(consumer, QStringLiteral("nodeId"), TNetRemoteCan::DefaultConsumerNodeId));
        node.SetHeartbeatConsumerTime(
            count, ReadAttributeInteger(consumer, QStringLiteral("time"), TNetRemoteCan::DefaultConsumerTime));
    }
    // Counts every child of the list: three consumers call the setters above with 1, 2 and 3, and
    // this one with 3.
    node.SetHeartbeatConsumerQty(count);
}

void ApplyHeartbeat(const TGroupRecord &group, TNetRemoteCan &node)
{
    node.CtrlHBEnable = ReadCtrlSpec(group, QStringLiteral("enableHeartbeatGeneration"));
    node.CtrlHBProducerTime = ReadCtrlSpec(group, QStringLiteral("heartbeatProducerTime"));
    node.EnableHeartbeatGeneration =
        ReadDefaultBoolean(group, QStringLiteral("enableHeartbeatGeneration"), node.EnableHeartbeatGeneration);
    node.HeartbeatProducerTime =
        ReadDefaultInteger(group, QStringLiteral("heartbeatProducerTime"), node.HeartbeatProducerTime);
    if (group.HasList)
        ApplyConsumers(group.List, node);
}

// Adjusts PDOs the node already has and creates none: an entry with an unreadable index, or one
// the node has no PDO for, is skipped. The index is hexadecimal without prefix, so "1400" means
// 0x1400.
void ApplyPdoFlags(const std::vector<TAttributes> &list, TNetRemoteCan &node, bool receive)
{
    for (const TAttributes &element : list) {
        quint32 index = 0;
        if (!Eds::ParseDigits(element.value(QStringLiteral("index")).toString(), 16, index))
            continue;
        const TPDOCollection &pdos = *node.PDOCollection();
        // Receive and send PDOs are searched separately, so an index listed under the wrong
        // direction finds nothing there.
        TPDO *pdo = receive ? pdos.FindReceivePDO(int(index)) : pdos.FindSendPDO(int(index));
        if (!pdo)
            continue;
        // Each flag falls back to the PDO's own value, so an element may carry just the attributes
        // it wants to change.
        pdo->AllowMark = ReadAttributeBoolean(element, QStringLiteral("allowMark"), pdo->AllowMark);
        pdo->Enabled = ReadAttributeBoolean(element, Default, pdo->Enabled);
        pdo->AllowChangeMapping =
            ReadAttributeBoolean(element, QStringLiteral("allowChangeMapping"), pdo->AllowChangeMapping);
    }
}

void ApplyUserSdos(const std::vector<TAttributes> &list, TNetRemoteCan &node)
{
    for (const TAttributes &element : list) {
        // Both attributes must exist, but their text is not checked: one that is no hexadecimal
        // number becomes 0 and the entry is still added.
        if (!element.hasAttribute(QStringLiteral("index")) || !element.hasAttribute(QStringLiteral("subIndex")))
            continue;
        // The new entry joins those the node already has; nothing clears the list first.
        TSDO *sdo = node.SDOSUser()->Add();
        sdo->Index = HexAttribute(element, QStringLiteral("index"));
        sdo->SubIndex = HexAttribute(element, QStringLiteral("subIndex"));
        sdo->Name = element.value(QStringLiteral("name")).toString();
        // Keeps a missing value apart from a value of 0.
        sdo->HasDefaultValue = element.hasAttribute(QStringLiteral("value"));
        if (sdo->HasDefaultValue)
            sdo->DefaultValue = HexAttribute(element, QStringLiteral("value"));
        sdo->DataType = TElementaryDataType(NameToElementaryType(element.value(QStringLiteral("dataType")).toString()));
        // Upper case, the same form TEdsObjects gives the access types it reads from the EDS file.
        sdo->AccessType = element.value(QStringLiteral("accessType")).toString().toUpper();
        sdo->AbortIfError = ReadAttributeBoolean(element, QStringLiteral("abortIfError"), false);
    }
}

void ApplyRecord(const TSpecificationRecord &record, TNetRemoteCan &node)
{
    // In the order of TGroup, since the loop uses the group as the index.
    void (*const applyGroup[GroupCount])(const TGroupRecord &, TNetRemoteCan &) = {ApplyGeneral, ApplyNodeGuard,
                                                                                   ApplyEmergency, ApplyHeartbeat};
    for (int group = 0; group < GroupCount; ++group)
        if (record.Groups[group].Present)
            applyGroup[group](record.Groups[group], node);
    ApplyPdoFlags(record.ReceivePdos, node, true);
    ApplyPdoFlags(record.SendPdos, node, false);
    ApplyUserSdos(record.UserSdos, node);
}

} // namespace

bool Apply(const QByteArray &text, TNetRemoteCan &node, QString &error)
{
    TXmlStreamParser parser(text);
    TSpecificationRecord record;
    ReadRecord(parser, record);
    // An error may turn up after parts of the document have been read, so the record is dropped
    // here before the node has seen any of it.
    if (!parser.Finish(&error))
        return false;
    ApplyRecord(record, node);
    return true;
}

} // namespace DeviceSpecification

QString TEdsParser::SpecificationBaseName() const
{
    // Drops the four characters of ".eds" in any case: "pump.EDS" gives "pump". A name with
    // another ending is kept whole.
    return FFileName.endsWith(QLatin1String(".eds"), Qt::CaseInsensitive) ? FFileName.chopped(4) : FFileName;
}

std::optional<QByteArray> TEdsParser::ReadXmlSpecs() const
{
    // Looked up by the base name without extension; an empty optional means there is no
    // specification to LoadXmlSpecs.
    return TLibFormat::GetLibStream(SpecificationBaseName());
}

void TEdsParser::LoadXmlSpecs(TNetRemoteCan &node, const std::optional<QByteArray> &text) const
{
    // Having no specification is a normal case and gives no message.
    if (!text)
        return;
    QString error;
    // A malformed document is reported and does not stop the caller; the node keeps the values it
    // had before.
    if (!DeviceSpecification::Apply(*text, node, error))
        ShowMessageLine(Format(_("The device specification of %s is not a "
                                 "well-formed document (%s); its defaults "
                                 "are not applied."),
                               {FFileName, error}));
}
