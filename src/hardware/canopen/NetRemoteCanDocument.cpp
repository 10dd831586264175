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

// The children that an SDO and a mapped object share, in the order written
// ("bitlength" is the caller's: an SDO derives it, a mapping stores it).
template <typename T> void WriteObject(QDomElement &element, const T &object, int bitLength)
{
    AppendText(element, QStringLiteral("name"), object.Name);
    AppendInt(element, QStringLiteral("index"), object.Index);
    AppendInt(element, QStringLiteral("subIndex"), object.SubIndex);
    AppendInt(element, QStringLiteral("bitlength"), bitLength);
    AppendText(element, QStringLiteral("accessType"), object.AccessType);
    AppendInt(element, QStringLiteral("dataType"), object.DataType);
    AppendInt(element, QStringLiteral("defaultValue"), object.DefaultValue);
    AppendBool(element, QStringLiteral("hasDefault"), object.HasDefaultValue);
}

template <typename T> void ReadObject(const QDomElement &element, T &object)
{
    ReadString(element, QStringLiteral("name"), object.Name);
    ReadInt(element, QStringLiteral("index"), object.Index);
    ReadInt(element, QStringLiteral("subIndex"), object.SubIndex);
    ReadString(element, QStringLiteral("accessType"), object.AccessType);
    int type = object.DataType;
    ReadRange(element, QStringLiteral("dataType"), edtNone, edtByte, type);
    object.DataType = TElementaryDataType(type);
    ReadInt64(element, QStringLiteral("defaultValue"), object.DefaultValue);
    ReadBool(element, QStringLiteral("hasDefault"), object.HasDefaultValue);
}

void WriteSdos(QDomElement &parent, const QString &name, const TSDOCollection &list)
{
    QDomElement sdos = AppendElement(parent, name);
    for (int i = 0; i < list.Count(); ++i) {
        const TSDO *sdo = list.GetItem(i);
        QDomElement element = AppendElement(sdos, QStringLiteral("sdo"));
        WriteObject(element, *sdo, sdo->BitLength());
        AppendBool(element, QStringLiteral("abortIfError"), sdo->AbortIfError);
    }
}

void ReadSdos(const QDomElement &parent, const QString &name, TSDOCollection &list)
{
    ForEachChild(parent, name, [&list](const QDomElement &element) {
        TSDO *sdo = list.Add();
        ReadObject(element, *sdo);
        ReadBool(element, QStringLiteral("abortIfError"), sdo->AbortIfError);
    });
}

void WriteMapping(QDomElement &mappings, const TPDOMapping &mapping)
{
    QDomElement element = AppendElement(mappings, QStringLiteral("mapping"));
    WriteObject(element, mapping, mapping.BitLength);
    AppendText(element, QStringLiteral("iecName"), mapping.IECName);
}

void ReadMapping(const QDomElement &element, TPDOMapping &mapping)
{
    ReadObject(element, mapping);
    ReadInt(element, QStringLiteral("bitlength"), mapping.BitLength);
    ReadString(element, QStringLiteral("iecName"), mapping.IECName);
}

const std::initializer_list<TField<TPDO>> PdoFields = {
    {"name", &TPDO::Name},
    {"index", &TPDO::Index},
    {"inhibitTime", &TPDO::InhibitTime},
    {"transmissionType", &TPDO::TransmissionType},
    {"numberOfSyncs", &TPDO::NumberOfSyncs},
    {"eventTime", &TPDO::EventTime},
    {"enabled", &TPDO::Enabled},
    {"allowChangeMapping", &TPDO::AllowChangeMapping},
    {"allowMark", &TPDO::AllowMark},
};

void WritePdos(QDomElement &parent, const QString &name, int count, const std::function<TPDO *(int)> &pdoAt)
{
    QDomElement pdos = AppendElement(parent, name);
    for (int i = 0; i < count; ++i) {
        const TPDO *pdo = pdoAt(i);
        QDomElement element = AppendElement(pdos, QStringLiteral("pdo"));
        WriteFields(element, *pdo, PdoFields);
        QDomElement mappings = AppendElement(element, QStringLiteral("mappings"));
        for (int k = 0; k < pdo->GetCount(); ++k)
            WriteMapping(mappings, *pdo->GetItem(k));
    }
}

void ReadPdos(const QDomElement &parent, const QString &name, const std::function<TPDO *()> &addPdo)
{
    ForEachChild(parent, name, [&addPdo](const QDomElement &element) {
        TPDO *pdo = addPdo();
        ReadFields(element, *pdo, PdoFields);
        ForEachChild(element, QStringLiteral("mappings"), [pdo](const QDomElement &mapping) {
            ReadMapping(mapping, *pdo->AddPdoMapping(QString(), 0, 0, 0));
        });
    });
}

// The node's values before and after "varsId" and "edspath".
const std::initializer_list<TField<TNetRemoteCan>> IdentityFields = {
    {"name", &TNetRemoteCan::Name},
    {"mandatory", &TNetRemoteCan::Mandatory},
    {"deviceType", &TNetRemoteCan::DeviceType},
};

const std::initializer_list<TField<TNetRemoteCan>> SettingFields = {
    {"nodeId", &TNetRemoteCan::NodeId},
    {"enableSyncProducer", &TNetRemoteCan::EnableSyncProducer},
    {"enableNodeGuarding", &TNetRemoteCan::EnableNodeGuarding},
    {"guardTime", &TNetRemoteCan::GuardTime},
    {"lifeTimeFactor", &TNetRemoteCan::LifeTimeFactor},
    {"enableEmergency", &TNetRemoteCan::EnableEmergency},
    {"emergencyCobId", &TNetRemoteCan::EmergencyCobId},
    {"hasEmergency", &TNetRemoteCan::HasEmergency},
    {"enableHeartbeatGeneration", &TNetRemoteCan::EnableHeartbeatGeneration},
    {"heartbeatProducerTime", &TNetRemoteCan::HeartbeatProducerTime},
};

} // namespace

void TNetRemoteCan::GetAsXmlStream(QDomElement &element) const
{
    WriteFields(element, *this, IdentityFields);
    AppendText(element, QStringLiteral("varsId"), Variables ? QString::number(Variables->Id()) : QString());
    AppendText(element, QStringLiteral("edspath"), EDSPath());
    WriteFields(element, *this, SettingFields);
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
    ReadFields(element, *this, IdentityFields);
    ReadString(element, QStringLiteral("edspath"), FEDSPath);
    ReadFields(element, *this, SettingFields);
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
