#include "hardware/canopen/DeviceSpecification.h"

#include "hardware/canopen/EdsNumbers.h"
#include "hardware/canopen/EdsParser.h"
#include "hardware/canopen/NetRemoteCan.h"
#include "model/iec/ElementaryTypes.h"
#include "model/library/LibFormat.h"
#include "model/log/LogManager.h"
#include "model/xml/XmlText.h"
#include "platform/Format.h"
#include "platform/Translate.h"

#include <QDomDocument>

namespace DeviceSpecification {

namespace {

const QString Default = QStringLiteral("default");

QString DefaultText(const QDomElement &element, const QString &name, bool &present)
{
    const QDomElement child = element.firstChildElement(name);
    present = !child.isNull() && child.hasAttribute(Default);
    return present ? child.attribute(Default) : QString();
}

// Hexadecimal digits without prefix; 0 when they are not a number.
int HexAttribute(const QDomElement &element, const QString &name)
{
    quint32 value = 0;
    return Eds::ParseDigits(element.attribute(name), 16, value) ? int(value) : 0;
}

template <typename F> void ForEachChildElement(const QDomElement &parent, F f)
{
    for (QDomElement child = parent.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        f(child);
}

void ApplyGeneral(const QDomElement &group, TNetRemoteCan &node)
{
    node.CtrlGenNodeId = ReadCtrlSpec(group, QStringLiteral("nodeId"));
    node.CtrlGenSyncProducer = ReadCtrlSpec(group, QStringLiteral("enableSyncProducer"));
    node.CtrlGenMandatory = ReadCtrlSpec(group, QStringLiteral("optional"));
    node.NodeId = ReadDefaultInteger(group, QStringLiteral("nodeId"), node.NodeId);
    node.EnableSyncProducer = ReadDefaultBoolean(group, QStringLiteral("enableSyncProducer"), node.EnableSyncProducer);
    node.Mandatory = !ReadDefaultBoolean(group, QStringLiteral("optional"), !node.Mandatory);
}

void ApplyNodeGuard(const QDomElement &group, TNetRemoteCan &node)
{
    node.CtrlNGEnable = ReadCtrlSpec(group, QStringLiteral("enableNodeguarding"));
    node.CtrlNGGuardTime = ReadCtrlSpec(group, QStringLiteral("guardTime"));
    node.CtrlNGLifeTime = ReadCtrlSpec(group, QStringLiteral("lifetimeFactor"));
    node.EnableNodeGuarding = ReadDefaultBoolean(group, QStringLiteral("enableNodeguarding"), node.EnableNodeGuarding);
    node.GuardTime = ReadDefaultInteger(group, QStringLiteral("guardTime"), node.GuardTime);
    node.LifeTimeFactor = ReadDefaultInteger(group, QStringLiteral("lifetimeFactor"), node.LifeTimeFactor);
}

void ApplyEmergency(const QDomElement &group, TNetRemoteCan &node)
{
    node.CtrlEmEnable = ReadCtrlSpec(group, QStringLiteral("enableEmergency"));
    node.CtrlEmCobId = ReadCtrlSpec(group, QStringLiteral("cobId"));
    node.EnableEmergency = ReadDefaultBoolean(group, QStringLiteral("enableEmergency"), node.EnableEmergency);
    node.EmergencyCobId = ReadDefaultString(group, QStringLiteral("cobId"), node.EmergencyCobId);
}

// The consumer entries 1, 2, ... in the children's order; more than the
// node has are reported by its setter and left out.
void ApplyConsumers(const QDomElement &consumers, TNetRemoteCan &node)
{
    int count = 0;
    ForEachChildElement(consumers, [&](const QDomElement &child) {
        ++count;
        node.SetHeartbeatConsumerEnabled(count, child.attribute(QStringLiteral("enabled")) == QLatin1String("true"));
        node.SetHeartbeatConsumerNodeId(
            count, ReadAttributeInteger(child, QStringLiteral("nodeId"), TNetRemoteCan::DefaultConsumerNodeId));
        node.SetHeartbeatConsumerTime(
            count, ReadAttributeInteger(child, QStringLiteral("time"), TNetRemoteCan::DefaultConsumerTime));
    });
    node.SetHeartbeatConsumerQty(count);
}

void ApplyHeartbeat(const QDomElement &group, TNetRemoteCan &node)
{
    node.CtrlHBEnable = ReadCtrlSpec(group, QStringLiteral("enableHeartbeatGeneration"));
    node.CtrlHBProducerTime = ReadCtrlSpec(group, QStringLiteral("heartbeatProducerTime"));
    node.EnableHeartbeatGeneration =
        ReadDefaultBoolean(group, QStringLiteral("enableHeartbeatGeneration"), node.EnableHeartbeatGeneration);
    node.HeartbeatProducerTime =
        ReadDefaultInteger(group, QStringLiteral("heartbeatProducerTime"), node.HeartbeatProducerTime);
    const QDomElement consumers = group.firstChildElement(QStringLiteral("consumers"));
    if (!consumers.isNull())
        ApplyConsumers(consumers, node);
}

void ApplyPdoFlags(const QDomElement &list, TNetRemoteCan &node, bool receive)
{
    ForEachChildElement(list, [&](const QDomElement &child) {
        quint32 index = 0;
        if (!Eds::ParseDigits(child.attribute(QStringLiteral("index")), 16, index))
            return;
        const TPDOCollection &pdos = *node.PDOCollection();
        TPDO *pdo = receive ? pdos.FindReceivePDO(int(index)) : pdos.FindSendPDO(int(index));
        if (!pdo)
            return;
        pdo->AllowMark = ReadAttributeBoolean(child, QStringLiteral("allowMark"), pdo->AllowMark);
        pdo->Enabled = ReadAttributeBoolean(child, Default, pdo->Enabled);
        pdo->AllowChangeMapping =
            ReadAttributeBoolean(child, QStringLiteral("allowChangeMapping"), pdo->AllowChangeMapping);
    });
}

void ApplyUserSdos(const QDomElement &list, TNetRemoteCan &node)
{
    ForEachChildElement(list, [&](const QDomElement &child) {
        if (!child.hasAttribute(QStringLiteral("index")) || !child.hasAttribute(QStringLiteral("subIndex")))
            return;
        TSDO *sdo = node.SDOSUser()->Add();
        sdo->Index = HexAttribute(child, QStringLiteral("index"));
        sdo->SubIndex = HexAttribute(child, QStringLiteral("subIndex"));
        sdo->Name = child.attribute(QStringLiteral("name"));
        sdo->HasDefaultValue = child.hasAttribute(QStringLiteral("value"));
        if (sdo->HasDefaultValue)
            sdo->DefaultValue = HexAttribute(child, QStringLiteral("value"));
        sdo->DataType = TElementaryDataType(NameToElementaryType(child.attribute(QStringLiteral("dataType"))));
        sdo->AccessType = child.attribute(QStringLiteral("accessType")).toUpper();
        sdo->AbortIfError = ReadAttributeBoolean(child, QStringLiteral("abortIfError"), false);
    });
}

} // namespace

TCtrlSpec ReadCtrlSpec(const QDomElement &element, const QString &name)
{
    const QString enabled = element.firstChildElement(name).attribute(QStringLiteral("enabled"));
    if (enabled == QLatin1String("true"))
        return ctsTrue;
    if (enabled == QLatin1String("false"))
        return ctsFalse;
    return ctsNone;
}

int ReadDefaultInteger(const QDomElement &element, const QString &name, int current)
{
    bool present = false;
    const QString text = DefaultText(element, name, present);
    bool ok = false;
    const int value = text.toInt(&ok);
    return present && ok ? value : current;
}

bool ReadDefaultBoolean(const QDomElement &element, const QString &name, bool current)
{
    bool present = false;
    const QString text = DefaultText(element, name, present);
    if (present && text == QLatin1String("true"))
        return true;
    if (present && text == QLatin1String("false"))
        return false;
    return current;
}

QString ReadDefaultString(const QDomElement &element, const QString &name, const QString &current)
{
    bool present = false;
    const QString text = DefaultText(element, name, present);
    return present ? text : current;
}

int ReadAttributeInteger(const QDomElement &element, const QString &name, int def)
{
    bool ok = false;
    const int value = element.attribute(name).toInt(&ok);
    return ok ? value : def;
}

bool ReadAttributeBoolean(const QDomElement &element, const QString &name, bool def)
{
    if (!element.hasAttribute(name))
        return def;
    return element.attribute(name).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

void Apply(const QDomElement &root, TNetRemoteCan &node)
{
    const QDomElement device = root.firstChildElement(QStringLiteral("canOpenRemoteDevice"));
    const struct {
        const char *Name;
        void (*ApplyGroup)(const QDomElement &, TNetRemoteCan &);
    } groups[] = {{"general", ApplyGeneral},
                  {"nodeGuard", ApplyNodeGuard},
                  {"emergency", ApplyEmergency},
                  {"heartbeat", ApplyHeartbeat}};
    for (const auto &group : groups)
        if (const QDomElement element = device.firstChildElement(QLatin1String(group.Name)); !element.isNull())
            group.ApplyGroup(element, node);
    const QDomElement mapping = root.firstChildElement(QStringLiteral("pdoMapping"));
    ApplyPdoFlags(mapping.firstChildElement(QStringLiteral("rpdo")), node, true);
    ApplyPdoFlags(mapping.firstChildElement(QStringLiteral("tpdo")), node, false);
    ApplyUserSdos(root.firstChildElement(QStringLiteral("serviceDataObject")).firstChildElement(QStringLiteral("user")),
                  node);
}

} // namespace DeviceSpecification

QString TEdsParser::SpecificationBaseName() const
{
    return FFileName.endsWith(QLatin1String(".eds"), Qt::CaseInsensitive) ? FFileName.chopped(4) : FFileName;
}

std::optional<QByteArray> TEdsParser::ReadXmlSpecs() const
{
    return TLibFormat::GetLibStream(SpecificationBaseName());
}

void TEdsParser::LoadXmlSpecs(TNetRemoteCan &node, const std::optional<QByteArray> &text) const
{
    if (!text)
        return;
    QDomDocument document;
    QString error;
    if (!ParseXml(*text, document, &error)) {
        ShowMessageLine(Format(_("The device specification of %s is not a well-formed document (%s); its defaults "
                                 "are not applied."),
                               {FFileName, error}));
        return;
    }
    DeviceSpecification::Apply(document.documentElement(), node);
}
