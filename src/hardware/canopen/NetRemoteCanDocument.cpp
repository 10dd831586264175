// The "netRemote" element of a CANopen node inside the access-path document.
#include "hardware/canopen/CanXml.h"
#include "hardware/canopen/CanopenHost.h"
#include "hardware/canopen/NetRemoteCan.h"
#include "hardware/canopen/NetRemoteCanRecord.h"
#include "model/xml/DocumentRecords.h"
#include "model/xml/XmlWriter.h"

#include <array>
#include <functional>

using namespace CanXml;

namespace {

// Pairs an element name with a node member. These members have their own table because an enum
// value has to pass through an int with a range check when it is read.
struct TCtrlSpecField {
    const char *Element;
    TCtrlSpec TNetRemoteCan::*Field;
};

// Used for writing, for the list of wanted names and for reading, so a setting added here takes
// part in all three. The order is the order written.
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

// Indexed by TConsumerKind, so both lists must keep the same order.
constexpr const char *ConsumerKinds[] = {"heartbeatConsumerEnabled", "heartbeatConsumerNodeId",
                                         "heartbeatConsumerTime"};
enum TConsumerKind { ckEnabled, ckNodeId, ckTime };

// The element of heartbeat consumer n (1..MaxHeartbeatConsumers) of that kind.
QLatin1StringView ConsumerElement(TConsumerKind kind, int n)
{
    // Built once and kept for the life of the program, because the returned view points into these
    // byte arrays. For ckNodeId and n = 3 the result is "heartbeatConsumerNodeId3", stored at
    // index 2. The number is not checked, so callers must stay within 1..MaxHeartbeatConsumers.
    static const auto names = [] {
        std::array<std::array<QByteArray, TNetRemoteCan::MaxHeartbeatConsumers>, std::size(ConsumerKinds)> all;
        for (size_t k = 0; k < all.size(); ++k)
            for (size_t i = 0; i < all[k].size(); ++i)
                all[k][i] = QByteArray(ConsumerKinds[k]) + QByteArray::number(qsizetype(i + 1));
        return all;
    }();
    return QLatin1StringView(names[size_t(kind)][size_t(n - 1)]);
}

// The children of an SDO and of a mapped object.
constexpr QLatin1StringView ObjectNames[] = {QLatin1StringView("name"),         QLatin1StringView("index"),
                                             QLatin1StringView("subIndex"),     QLatin1StringView("bitlength"),
                                             QLatin1StringView("accessType"),   QLatin1StringView("dataType"),
                                             QLatin1StringView("defaultValue"), QLatin1StringView("hasDefault"),
                                             QLatin1StringView("abortIfError"), QLatin1StringView("iecName")};
// The plain values of the collection; its two PDO lists are taken by the callback in
// ReadPdoCollection.
constexpr QLatin1StringView PdoCollectionNames[] = {QLatin1StringView("maxSend"), QLatin1StringView("maxReceive")};
// The position in this array is also the index into the record's Sdos: 0 configuration, 1
// communication, 2 user. Writing and reading both depend on that order.
constexpr QLatin1StringView SdoLists[] = {QLatin1StringView("configSdos"), QLatin1StringView("commSdos"),
                                          QLatin1StringView("userSdos")};

// The children that an SDO and a mapped object share, in the order written
// ("bitlength" is the caller's: an SDO derives it, a mapping stores it).
template <typename T> void WriteObject(TXmlWriter &writer, const T &object, int bitLength)
{
    // Each name written here must also stand in ObjectNames, which lists what the reader collects
    // from an SDO or a mapping.
    writer.Text(u"name", object.Name);
    writer.Integer(u"index", object.Index);
    writer.Integer(u"subIndex", object.SubIndex);
    writer.Integer(u"bitlength", bitLength);
    writer.Text(u"accessType", object.AccessType);
    writer.Integer(u"dataType", object.DataType);
    writer.Integer(u"defaultValue", object.DefaultValue);
    writer.Boolean(u"hasDefault", object.HasDefaultValue);
}

// Reads what WriteObject writes except "bitlength", which ReadMapping takes itself and an SDO does
// not store.
template <typename T> void ReadObject(const TXmlRecord &element, T &object)
{
    ReadString(element, QLatin1StringView("name"), object.Name);
    ReadInt(element, QLatin1StringView("index"), object.Index);
    ReadInt(element, QLatin1StringView("subIndex"), object.SubIndex);
    ReadString(element, QLatin1StringView("accessType"), object.AccessType);
    // ReadRange works on an int, so the enum goes through a local that starts with the current
    // value and is bounded by edtNone and edtByte before the cast back.
    int type = object.DataType;
    ReadRange(element, QLatin1StringView("dataType"), edtNone, edtByte, type);
    object.DataType = TElementaryDataType(type);
    ReadInt64(element, QLatin1StringView("defaultValue"), object.DefaultValue);
    ReadBool(element, QLatin1StringView("hasDefault"), object.HasDefaultValue);
}

void WriteSdos(TXmlWriter &writer, QLatin1StringView name, const TSDOCollection &list)
{
    writer.Start(name);
    for (int i = 0; i < list.Count(); ++i) {
        const TSDO *sdo = list.GetItem(i);
        writer.Start(u"sdo");
        // The length is computed from the SDO for the document's sake; ReadSdos does not take it
        // back.
        WriteObject(writer, *sdo, sdo->BitLength());
        writer.Boolean(u"abortIfError", sdo->AbortIfError);
        writer.End();
    }
    writer.End();
}

void ReadSdos(const std::vector<TXmlRecord> &elements, TSDOCollection &list)
{
    for (const TXmlRecord &element : elements) {
        // Appends to the list without clearing it, so entries already there stay in front of those
        // read.
        TSDO *sdo = list.Add();
        ReadObject(element, *sdo);
        ReadBool(element, QLatin1StringView("abortIfError"), sdo->AbortIfError);
    }
}

void WriteMapping(TXmlWriter &writer, const TPDOMapping &mapping)
{
    writer.Start(u"mapping");
    WriteObject(writer, mapping, mapping.BitLength);
    writer.Text(u"iecName", mapping.IECName);
    writer.End();
}

void ReadMapping(const TXmlRecord &element, TPDOMapping &mapping)
{
    ReadObject(element, mapping);
    // Unlike an SDO, a mapping keeps its own length, so the stored value has to be restored.
    ReadInt(element, QLatin1StringView("bitlength"), mapping.BitLength);
    ReadString(element, QLatin1StringView("iecName"), mapping.IECName);
}

// Shared by WritePdos, ReadPdoList and ReadPdos. The mappings are not in the table because they
// form a nested list.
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

// The caller supplies the count and the accessor, so send and receive PDOs get the same layout
// under different element names.
void WritePdos(TXmlWriter &writer, QLatin1StringView name, int count, const std::function<TPDO *(int)> &pdoAt)
{
    writer.Start(name);
    for (int i = 0; i < count; ++i) {
        const TPDO *pdo = pdoAt(i);
        writer.Start(u"pdo");
        WriteFields(writer, *pdo, PdoFields);
        // Written even for a PDO without mappings, which then has an empty "mappings" element.
        writer.Start(u"mappings");
        for (int k = 0; k < pdo->GetCount(); ++k)
            WriteMapping(writer, *pdo->GetItem(k));
        writer.End();
        writer.End();
    }
    writer.End();
}

void ReadPdos(const std::vector<TPdoRecord> &elements, const std::function<TPDO *()> &addPdo)
{
    for (const TPdoRecord &element : elements) {
        // The callback decides which direction the new PDO joins; the element itself does not
        // tell.
        TPDO *pdo = addPdo();
        ReadFields(element.Fields, *pdo, PdoFields);
        // The mapping is created with blank arguments and then filled from its record, so the
        // arguments carry no meaning.
        for (const TXmlRecord &mapping : element.Mappings)
            ReadMapping(mapping, *pdo->AddPdoMapping(QString(), 0, 0, 0));
    }
}

// The node's values before and after "varsId" and "edspath".
const std::initializer_list<TField<TNetRemoteCan>> IdentityFields = {
    {"name", &TNetRemoteCan::Name},
    {"mandatory", &TNetRemoteCan::Mandatory},
    {"deviceType", &TNetRemoteCan::DeviceType},
};

// Together with IdentityFields this covers the plain values. The split fixes where "varsId" and
// "edspath" are written; reading looks values up by name.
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

// Every child of a "netRemote" element that holds a value.
TXmlRecord::TNames NodeNames()
{
    // Assembled on the first call and reused for each further node. A value child missing from
    // this list is not collected, even if a table or SetFromXmlStream asks for it later.
    static const std::vector<QLatin1StringView> names = [] {
        std::vector<QLatin1StringView> all =
            FieldNames(IdentityFields, {QLatin1StringView("varsId"), QLatin1StringView("edspath"),
                                        QLatin1StringView("heartbeatConsumerQty")});
        for (const TField<TNetRemoteCan> &field : SettingFields)
            all.emplace_back(field.Element);
        // Names for all 20 entries, 60 in total, are wanted regardless of the quantity, because
        // the quantity is itself one of the values being collected in the same pass.
        for (int n = 1; n <= TNetRemoteCan::MaxHeartbeatConsumers; ++n)
            for (const TConsumerKind kind : {ckEnabled, ckNodeId, ckTime})
                all.push_back(ConsumerElement(kind, n));
        for (const TCtrlSpecField &flag : CtrlSpecFields)
            all.emplace_back(flag.Element);
        return all;
    }();
    return names;
}

// The children of the list element the parser entered, each with the
// names wanted of it.
void ReadList(TXmlStreamParser &parser, std::vector<TXmlRecord> &list, TXmlRecord::TNames names)
{
    // Taken before the first child is entered, since the loop needs the list's own depth to tell
    // its direct children from deeper elements and to stop at its end. The names of the children
    // are not compared: each one becomes an entry.
    const int depth = parser.Depth();
    while (parser.NextChild(depth))
        list.emplace_back().Read(parser, names);
}

void ReadPdoList(TXmlStreamParser &parser, std::vector<TPdoRecord> &list)
{
    static const std::vector<QLatin1StringView> names = FieldNames(PdoFields, {});
    const int depth = parser.Depth();
    while (parser.NextChild(depth)) {
        // The reference stays valid while the PDO is read, because the nested callback grows the
        // PDO's mappings and not this list.
        TPdoRecord &pdo = list.emplace_back();
        ReadFieldsAndList(parser, pdo.Fields, names, QLatin1StringView("mappings"),
                          [&] { pdo.Mappings.emplace_back().Read(parser, ObjectNames); });
    }
}

// The first "sendPDOs" and "receivePDOs" of the "pdoCollection" entered.
void ReadPdoCollection(TXmlStreamParser &parser, TNetRemoteCanRecord &record)
{
    // The flags make a repeated list count for nothing; without them its PDOs would be appended to
    // those of the first.
    bool sendRead = false;
    bool receiveRead = false;
    record.Pdos.Read(parser, PdoCollectionNames, [&](QStringView name) {
        if (name == QLatin1StringView("sendPDOs") && !sendRead) {
            sendRead = true;
            ReadPdoList(parser, record.SendPdos);
        } else if (name == QLatin1StringView("receivePDOs") && !receiveRead) {
            receiveRead = true;
            ReadPdoList(parser, record.ReceivePdos);
        }
    });
}

} // namespace

// Fills a record without touching a node, so the children may come in any order and the node can
// join its port before the values are applied. SetFromXmlStream then applies them in the order it
// needs.
void ReadNetRemoteCanRecord(TXmlStreamParser &parser, TNetRemoteCanRecord &record)
{
    // One flag per SDO list, all false at first. A second "commSdos", for example, is not read,
    // where otherwise its entries would join those of the first.
    std::array<bool, std::size(SdoLists)> sdosRead{};
    bool pdosRead = false;
    record.Fields.Read(parser, NodeNames(), [&](QStringView name) {
        for (size_t i = 0; i < sdosRead.size(); ++i)
            if (name == SdoLists[i] && !sdosRead[i]) {
                sdosRead[i] = true;
                ReadList(parser, record.Sdos[i], ObjectNames);
                return;
            }
        if (name == QLatin1StringView("pdoCollection") && !pdosRead) {
            pdosRead = true;
            ReadPdoCollection(parser, record);
        }
    });
}

void TNetRemoteCan::GetAsXmlStream(TXmlWriter &writer) const
{
    WriteFields(writer, *this, IdentityFields);
    // A node without a group writes an empty text, since 0 counts as a real id when the document
    // is read.
    writer.Text(u"varsId", Variables ? QString::number(Variables->Id()) : QString());
    // Writes the path where the file was found, not the stored one. A project from another machine
    // thus gets the local path in its document, while the stored path in memory stays as it was.
    writer.Text(u"edspath", EDSPath());
    WriteFields(writer, *this, SettingFields);
    writer.Integer(u"heartbeatConsumerQty", FHeartbeatConsumerQty);
    // Entries above the quantity are left out: a quantity of 2 writes six elements, three for
    // entry 1 and then three for entry 2. Values held in higher entries therefore do not survive
    // saving and loading.
    for (int n = 1; n <= FHeartbeatConsumerQty; ++n) {
        writer.Boolean(ConsumerElement(ckEnabled, n), GetHeartbeatConsumerEnabled(n));
        writer.Integer(ConsumerElement(ckNodeId, n), GetHeartbeatConsumerNodeId(n));
        writer.Integer(ConsumerElement(ckTime, n), GetHeartbeatConsumerTime(n));
    }
    for (const TCtrlSpecField &flag : CtrlSpecFields)
        writer.Integer(QLatin1StringView(flag.Element), this->*flag.Field);
    // Written in the order of SdoLists, the same pairing of index and collection that
    // SetFromXmlStream uses.
    WriteSdos(writer, SdoLists[0], *FSDOSConfig);
    WriteSdos(writer, SdoLists[1], *FSDOSComm);
    WriteSdos(writer, SdoLists[2], *FSDOSUser);
    writer.Start(u"pdoCollection");
    writer.Integer(u"maxSend", FPDOCollection->MaxSend);
    writer.Integer(u"maxReceive", FPDOCollection->MaxReceive);
    const TPDOCollection *collection = FPDOCollection.get();
    WritePdos(writer, QLatin1StringView("sendPDOs"), collection->CountSend(),
              [collection](int i) { return collection->GetSendPDO(i); });
    WritePdos(writer, QLatin1StringView("receivePDOs"), collection->CountReceive(),
              [collection](int i) { return collection->GetReceivePDO(i); });
    writer.End();
}

// Meant for a node that has just been created and added: SDOs and PDOs are appended to its
// collections, and the last step needs the port. The order of steps matters, as the quantity
// bounds the consumer loop and the variables depend on the PDOs.
void TNetRemoteCan::SetFromXmlStream(const TNetRemoteCanRecord &record)
{
    const TXmlRecord &element = record.Fields;
    ReadFields(element, *this, IdentityFields);
    ReadString(element, QLatin1StringView("edspath"), FEDSPath);
    ReadFields(element, *this, SettingFields);
    // Goes through the setter so that the document's value is clamped: 25 gives 20, and 20 entries
    // are read below. The name has been read by now, so the setter's message can show which node
    // it concerns.
    int quantity = FHeartbeatConsumerQty;
    ReadInt(element, QLatin1StringView("heartbeatConsumerQty"), quantity);
    SetHeartbeatConsumerQty(quantity);

    // Clears the constructor's enabled first entry as well, so each entry starts out disabled with
    // the default node id and time before the document's values are applied.
    FConsumers.fill(TConsumer());
    for (int n = 1; n <= FHeartbeatConsumerQty; ++n) {
        TConsumer &consumer = FConsumers[size_t(n - 1)];
        ReadBool(element, ConsumerElement(ckEnabled, n), consumer.Enabled);
        ReadInt(element, ConsumerElement(ckNodeId, n), consumer.NodeId);
        ReadInt(element, ConsumerElement(ckTime, n), consumer.Time);
    }
    for (const TCtrlSpecField &flag : CtrlSpecFields) {
        // The same passage through an int as for the data type, here bounded by ctsNone and
        // ctsFalse.
        int value = this->*flag.Field;
        ReadRange(element, QLatin1StringView(flag.Element), ctsNone, ctsFalse, value);
        this->*flag.Field = TCtrlSpec(value);
    }

    ReadSdos(record.Sdos[0], *FSDOSConfig);
    ReadSdos(record.Sdos[1], *FSDOSComm);
    ReadSdos(record.Sdos[2], *FSDOSUser);
    // Without "pdoCollection" the node has no PDOs.
    TPDOCollection *collection = FPDOCollection.get();
    ReadInt(record.Pdos, QLatin1StringView("maxSend"), collection->MaxSend);
    ReadInt(record.Pdos, QLatin1StringView("maxReceive"), collection->MaxReceive);
    // Name and index are passed blank because PdoFields contains both, and ReadPdos fills them in
    // from the record.
    ReadPdos(record.SendPdos, [collection] { return collection->AddPdoSend(QString(), 0); });
    ReadPdos(record.ReceivePdos, [collection] { return collection->AddPdoRec(QString(), 0); });

    // Last, because a group that has to be created is built from the mappings of the enabled PDOs
    // read above.
    ReadVariables(element);
}

// The group the document names, which the controller's global variables
// brought along; a new group when the document names none, or one the
// Remote I/O area does not hold (every node needs its group).
void TNetRemoteCan::ReadVariables(const TXmlRecord &fields)
{
    // A node whose port has no module or controller is left without a group, and reading still
    // succeeds.
    ICanRemoteIO *io = RemoteIO();
    if (!io)
        return;
    // Starts at -1 to stand for no id, since 0 and above are looked up as group ids.
    int id = -1;
    ReadInt(fields, QLatin1StringView("varsId"), id);
    Variables = id >= 0 ? io->FindGlobalVariables(id) : nullptr;
    // Null because there are no earlier variables whose names could be carried over. A K7Exception
    // from here, for example when the mapped data exceed the group's 128 bytes, leaves the reading
    // of the document.
    if (!Variables)
        CreateVariables(nullptr);
}
