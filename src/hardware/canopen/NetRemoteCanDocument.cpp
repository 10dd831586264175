// The "netRemote" element of a CANopen node inside the access-path document.
#include "hardware/canopen/CanXml.h"
#include "hardware/canopen/CanopenHost.h"
#include "hardware/canopen/NetRemoteCan.h"

#include <functional>

using namespace CanXml;

namespace {

struct TCtrlSpecField {
    const char *Element;
    TCtrlSpec TNetRemoteCan::*Field;
};

const TCtrlSpecField CtrlSpecFields[] = {
    {"CtrlGenNodeId", &TNetRemoteCan::CtrlGenNodeId},
    {"CtrlGenSyncProducer", &TNetRemoteCan::CtrlGenSyncProducer},
    {"CtrlGenMandatory", &TNetRemoteCan::CtrlGenMandatory},
    {"CtrlNGEnable", &TNetRemoteCan::CtrlNGEnable},
    {"CtrlNGGuardTime", &TNetRemoteCan::CtrlNGGuardTime},
    {"CtrlNGLifeTime", &TNetRemoteCan::CtrlNGLifeTime},
    {"CtrlEmEnable", &TNetRemoteCan::CtrlEmEnable},
    {"CtrlEmCobId", &TNetRemoteCan::CtrlEmCobId},
    {"CtrlHBEnable", &TNetRemoteCan::CtrlHBEnable},
    {"CtrlHBProducerTime", &TNetRemoteCan::CtrlHBProducerTime},
};

QString ConsumerElement(const char *name, int n)
{
    return QLatin1String(name) + QString::number(n);
}

void WriteSdos(QDomElement &parent, const QString &name, const TSDOCollection &list)
{
    QDomElement sdos = AppendElement(parent, name);
    for (int i = 0; i < list.Count(); ++i) {
        const TSDO *sdo = list.GetItem(i);
        QDomElement element = AppendElement(sdos, QStringLiteral("sdo"));
        AppendText(element, QStringLiteral("name"), sdo->Name);
        AppendInt(element, QStringLiteral("index"), sdo->Index);
        AppendInt(element, QStringLiteral("subIndex"), sdo->SubIndex);
        AppendInt(element, QStringLiteral("bitlength"), sdo->BitLength());
        AppendText(element, QStringLiteral("accessType"), sdo->AccessType);
        AppendInt(element, QStringLiteral("dataType"), sdo->DataType);
        AppendInt(element, QStringLiteral("defaultValue"), sdo->DefaultValue);
        AppendBool(element, QStringLiteral("hasDefault"), sdo->HasDefaultValue);
        AppendBool(element, QStringLiteral("abortIfError"), sdo->AbortIfError);
    }
}

void ReadSdos(const QDomElement &parent, const QString &name, TSDOCollection &list)
{
    ForEachChild(parent, name, [&list](const QDomElement &element) {
        TSDO *sdo = list.Add();
        ReadString(element, QStringLiteral("name"), sdo->Name);
        ReadInt(element, QStringLiteral("index"), sdo->Index);
        ReadInt(element, QStringLiteral("subIndex"), sdo->SubIndex);
        ReadString(element, QStringLiteral("accessType"), sdo->AccessType);
        ReadRange(element, QStringLiteral("dataType"), CanDataType::None, CanDataType::Byte, sdo->DataType);
        ReadInt64(element, QStringLiteral("defaultValue"), sdo->DefaultValue);
        ReadBool(element, QStringLiteral("hasDefault"), sdo->HasDefaultValue);
        ReadBool(element, QStringLiteral("abortIfError"), sdo->AbortIfError);
    });
}

void WriteMapping(QDomElement &mappings, const TPDOMapping &mapping)
{
    QDomElement element = AppendElement(mappings, QStringLiteral("mapping"));
    AppendText(element, QStringLiteral("name"), mapping.Name);
    AppendInt(element, QStringLiteral("index"), mapping.Index);
    AppendInt(element, QStringLiteral("subIndex"), mapping.SubIndex);
    AppendInt(element, QStringLiteral("bitlength"), mapping.BitLength);
    AppendText(element, QStringLiteral("accessType"), mapping.AccessType);
    AppendInt(element, QStringLiteral("dataType"), mapping.DataType);
    AppendInt(element, QStringLiteral("defaultValue"), mapping.DefaultValue);
    AppendBool(element, QStringLiteral("hasDefault"), mapping.HasDefaultValue);
    AppendText(element, QStringLiteral("iecName"), mapping.IECName);
}

void ReadMapping(const QDomElement &element, TPDOMapping &mapping)
{
    ReadString(element, QStringLiteral("name"), mapping.Name);
    ReadInt(element, QStringLiteral("index"), mapping.Index);
    ReadInt(element, QStringLiteral("subIndex"), mapping.SubIndex);
    ReadInt(element, QStringLiteral("bitlength"), mapping.BitLength);
    ReadString(element, QStringLiteral("accessType"), mapping.AccessType);
    ReadRange(element, QStringLiteral("dataType"), CanDataType::None, CanDataType::Byte, mapping.DataType);
    ReadInt64(element, QStringLiteral("defaultValue"), mapping.DefaultValue);
    ReadBool(element, QStringLiteral("hasDefault"), mapping.HasDefaultValue);
    ReadString(element, QStringLiteral("iecName"), mapping.IECName);
}

void WritePdos(QDomElement &parent, const QString &name, int count, const std::function<TPDO *(int)> &pdoAt)
{
    QDomElement pdos = AppendElement(parent, name);
    for (int i = 0; i < count; ++i) {
        const TPDO *pdo = pdoAt(i);
        QDomElement element = AppendElement(pdos, QStringLiteral("pdo"));
        AppendText(element, QStringLiteral("name"), pdo->Name);
        AppendInt(element, QStringLiteral("index"), pdo->Index);
        AppendInt(element, QStringLiteral("inhibitTime"), pdo->InhibitTime);
        AppendInt(element, QStringLiteral("transmissionType"), pdo->TransmissionType);
        AppendInt(element, QStringLiteral("numberOfSyncs"), pdo->NumberOfSyncs);
        AppendInt(element, QStringLiteral("eventTime"), pdo->EventTime);
        AppendBool(element, QStringLiteral("enabled"), pdo->Enabled);
        AppendBool(element, QStringLiteral("allowChangeMapping"), pdo->AllowChangeMapping);
        AppendBool(element, QStringLiteral("allowMark"), pdo->AllowMark);
        QDomElement mappings = AppendElement(element, QStringLiteral("mappings"));
        for (int k = 0; k < pdo->GetCount(); ++k)
            WriteMapping(mappings, *pdo->GetItem(k));
    }
}

void ReadPdos(const QDomElement &parent, const QString &name, const std::function<TPDO *()> &addPdo)
{
    ForEachChild(parent, name, [&addPdo](const QDomElement &element) {
        TPDO *pdo = addPdo();
        ReadString(element, QStringLiteral("name"), pdo->Name);
        ReadInt(element, QStringLiteral("index"), pdo->Index);
        ReadInt(element, QStringLiteral("inhibitTime"), pdo->InhibitTime);
        ReadInt(element, QStringLiteral("transmissionType"), pdo->TransmissionType);
        ReadInt(element, QStringLiteral("numberOfSyncs"), pdo->NumberOfSyncs);
        ReadInt(element, QStringLiteral("eventTime"), pdo->EventTime);
        ReadBool(element, QStringLiteral("enabled"), pdo->Enabled);
        ReadBool(element, QStringLiteral("allowChangeMapping"), pdo->AllowChangeMapping);
        ReadBool(element, QStringLiteral("allowMark"), pdo->AllowMark);
        ForEachChild(element, QStringLiteral("mappings"), [pdo](const QDomElement &mapping) {
            ReadMapping(mapping, *pdo->AddPdoMapping(QString(), 0, 0, 0));
        });
    });
}

} // namespace

void TNetRemoteCan::GetAsXmlStream(QDomElement &element) const
{
    AppendText(element, QStringLiteral("name"), Name);
    AppendBool(element, QStringLiteral("mandatory"), Mandatory);
    AppendText(element, QStringLiteral("deviceType"), DeviceType);
    AppendText(element, QStringLiteral("varsId"), Variables ? QString::number(Variables->Id()) : QString());
    AppendText(element, QStringLiteral("edspath"), EDSPath());
    AppendInt(element, QStringLiteral("nodeId"), NodeId);
    AppendBool(element, QStringLiteral("enableSyncProducer"), EnableSyncProducer);
    AppendBool(element, QStringLiteral("enableNodeGuarding"), EnableNodeGuarding);
    AppendInt(element, QStringLiteral("guardTime"), GuardTime);
    AppendInt(element, QStringLiteral("lifeTimeFactor"), LifeTimeFactor);
    AppendBool(element, QStringLiteral("enableEmergency"), EnableEmergency);
    AppendText(element, QStringLiteral("emergencyCobId"), EmergencyCobId);
    AppendBool(element, QStringLiteral("hasEmergency"), HasEmergency);
    AppendBool(element, QStringLiteral("enableHeartbeatGeneration"), EnableHeartbeatGeneration);
    AppendInt(element, QStringLiteral("heartbeatProducerTime"), HeartbeatProducerTime);
    AppendInt(element, QStringLiteral("heartbeatConsumerQty"), FHeartbeatConsumerQty);
    for (int n = 1; n <= FHeartbeatConsumerQty; ++n) {
        AppendBool(element, ConsumerElement("heartbeatConsumerEnabled", n), GetHeartbeatConsumerEnabled(n));
        AppendInt(element, ConsumerElement("heartbeatConsumerNodeId", n), GetHeartbeatConsumerNodeId(n));
        AppendInt(element, ConsumerElement("heartbeatConsumerTime", n), GetHeartbeatConsumerTime(n));
    }
    for (const TCtrlSpecField &flag : CtrlSpecFields)
        AppendInt(element, QLatin1String(flag.Element), this->*flag.Field);
    WriteSdos(element, QStringLiteral("configSdos"), *FSDOSConfig);
    WriteSdos(element, QStringLiteral("commSdos"), *FSDOSComm);
    WriteSdos(element, QStringLiteral("userSdos"), *FSDOSUser);
    QDomElement pdos = AppendElement(element, QStringLiteral("pdoCollection"));
    AppendInt(pdos, QStringLiteral("maxSend"), FPDOCollection->MaxSend);
    AppendInt(pdos, QStringLiteral("maxReceive"), FPDOCollection->MaxReceive);
    const TPDOCollection *collection = FPDOCollection.get();
    WritePdos(pdos, QStringLiteral("sendPDOs"), collection->CountSend(),
              [collection](int i) { return collection->GetSendPDO(i); });
    WritePdos(pdos, QStringLiteral("receivePDOs"), collection->CountReceive(),
              [collection](int i) { return collection->GetReceivePDO(i); });
}

void TNetRemoteCan::SetFromXmlStream(const QDomElement &element)
{
    ReadString(element, QStringLiteral("name"), Name);
    ReadBool(element, QStringLiteral("mandatory"), Mandatory);
    ReadString(element, QStringLiteral("deviceType"), DeviceType);
    ReadString(element, QStringLiteral("edspath"), FEDSPath);
    ReadInt(element, QStringLiteral("nodeId"), NodeId);
    ReadBool(element, QStringLiteral("enableSyncProducer"), EnableSyncProducer);
    ReadBool(element, QStringLiteral("enableNodeGuarding"), EnableNodeGuarding);
    ReadInt(element, QStringLiteral("guardTime"), GuardTime);
    ReadInt(element, QStringLiteral("lifeTimeFactor"), LifeTimeFactor);
    ReadBool(element, QStringLiteral("enableEmergency"), EnableEmergency);
    ReadBool(element, QStringLiteral("hasEmergency"), HasEmergency);
    ReadString(element, QStringLiteral("emergencyCobId"), EmergencyCobId);
    ReadBool(element, QStringLiteral("enableHeartbeatGeneration"), EnableHeartbeatGeneration);
    ReadInt(element, QStringLiteral("heartbeatProducerTime"), HeartbeatProducerTime);
    int quantity = FHeartbeatConsumerQty;
    ReadInt(element, QStringLiteral("heartbeatConsumerQty"), quantity);
    SetHeartbeatConsumerQty(quantity);

    FConsumers.fill(TConsumer());
    for (int n = 1; n <= FHeartbeatConsumerQty; ++n) {
        TConsumer &consumer = FConsumers[size_t(n - 1)];
        ReadBool(element, ConsumerElement("heartbeatConsumerEnabled", n), consumer.Enabled);
        ReadInt(element, ConsumerElement("heartbeatConsumerNodeId", n), consumer.NodeId);
        ReadInt(element, ConsumerElement("heartbeatConsumerTime", n), consumer.Time);
    }
    for (const TCtrlSpecField &flag : CtrlSpecFields) {
        int value = this->*flag.Field;
        ReadRange(element, QLatin1String(flag.Element), ctsNone, ctsFalse, value);
        this->*flag.Field = TCtrlSpec(value);
    }

    ReadSdos(element, QStringLiteral("configSdos"), *FSDOSConfig);
    ReadSdos(element, QStringLiteral("commSdos"), *FSDOSComm);
    ReadSdos(element, QStringLiteral("userSdos"), *FSDOSUser);
    // Without "pdoCollection" the node has no PDOs.
    const QDomElement pdos = element.firstChildElement(QStringLiteral("pdoCollection"));
    TPDOCollection *collection = FPDOCollection.get();
    ReadInt(pdos, QStringLiteral("maxSend"), collection->MaxSend);
    ReadInt(pdos, QStringLiteral("maxReceive"), collection->MaxReceive);
    ReadPdos(pdos, QStringLiteral("sendPDOs"), [collection] { return collection->AddPdoSend(QString(), 0); });
    ReadPdos(pdos, QStringLiteral("receivePDOs"), [collection] { return collection->AddPdoRec(QString(), 0); });

    ReadVariables(element);
}

// The group the document names, which the controller's global variables
// brought along; a new group when the document names none, or one the
// Remote I/O area does not hold (every node needs its group).
void TNetRemoteCan::ReadVariables(const QDomElement &element)
{
    ICanRemoteIO *io = RemoteIO();
    if (!io)
        return;
    int id = -1;
    ReadInt(element, QStringLiteral("varsId"), id);
    Variables = id >= 0 ? io->FindGlobalVariables(id) : nullptr;
    if (!Variables)
        CreateVariables(nullptr);
}
