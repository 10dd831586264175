#include "hardware/canopen/EdsParser.h"

#include "hardware/canopen/EdsCatalog.h"
#include "hardware/canopen/EdsInfo.h"
#include "hardware/canopen/EdsMap.h"
#include "hardware/canopen/EdsNumbers.h"
#include "hardware/canopen/NetRemoteCan.h"
#include "model/log/LogManager.h"
#include "platform/Format.h"
#include "platform/IniFile.h"
#include "platform/Translate.h"

#include <QMap>
#include <vector>

namespace {

// Each of the four PDO lists (receive and transmit, communication and
// mapping objects) and each mapping object holds this many entries.
constexpr int MaxPdos = 64;
constexpr int MaxMappings = 64;

const QString DeviceInfo = QStringLiteral("DeviceInfo");
const QString ObjectLists[] = {QStringLiteral("MandatoryObjects"), QStringLiteral("OptionalObjects"),
                               QStringLiteral("ManufacturerObjects")};
const QString SupportedObjects = QStringLiteral("SupportedObjects");
const QString ParameterName = QStringLiteral("ParameterName");
const QString AccessType = QStringLiteral("AccessType");
const QString DataType = QStringLiteral("DataType");
const QString DefaultValue = QStringLiteral("DefaultValue");

// The values of the entries 1 .. count of an object list, in number order;
// an entry the section lacks is left out (it names no object), and a
// repeated entry counts where it is first.
QStringList ListEntries(const TIniFile &ini, const QString &section, int count)
{
    QMap<int, QString> byNumber;
    ini.ForEachValue(section, [&](QStringView key, const QString &value) {
        bool ok = false;
        const int number = key.toInt(&ok);
        if (ok && number >= 1 && number <= count && !byNumber.contains(number) && QString::number(number) == key)
            byNumber.insert(number, value);
    });
    return byNumber.values();
}

// Name, access type, data type and default value of an object's section,
// into a mapping or an SDO.
template <typename T> void ReadObject(const TIniFile &ini, const QString &section, T &object)
{
    object.Name = ini.ReadString(section, ParameterName, QString());
    object.AccessType = ini.ReadString(section, AccessType, QString()).toUpper();
    object.DataType = EdsDataTypeToElementary(EdsStrToInt(ini.ReadString(section, DataType, QStringLiteral("0"))));
    object.HasDefaultValue = ini.ValueExists(section, DefaultValue);
    if (object.HasDefaultValue)
        object.DefaultValue = EdsStrToInt(ini.ReadString(section, DefaultValue, QString()));
}

// Whether a section is an object a PDO may map.
bool IsMappable(const TIniFile &ini, const QString &section)
{
    static const QStringList accesses = {QStringLiteral("RW"), QStringLiteral("RWW"), QStringLiteral("RWR"),
                                         QStringLiteral("RO"), QStringLiteral("WO")};
    return ini.ReadBool(section, QStringLiteral("PDOMapping"), false) &&
           accesses.contains(ini.ReadString(section, AccessType, QStringLiteral("RO")).toUpper());
}

// The communication and mapping objects of the receive and transmit PDOs,
// in the order the optional objects list them.
struct TPdoObjects {
    std::vector<int> ReceiveComm, ReceiveMapping, TransmitComm, TransmitMapping;
    bool Overflow = false;

    void Add(int index)
    {
        std::vector<int> *list = nullptr;
        if (index >= 0x1400 && index <= 0x14FF)
            list = &ReceiveComm;
        else if (index >= 0x1600 && index <= 0x16FF)
            list = &ReceiveMapping;
        else if (index >= 0x1800 && index <= 0x18FF)
            list = &TransmitComm;
        else if (index >= 0x1A00 && index <= 0x1AFF)
            list = &TransmitMapping;
        if (!list)
            return;
        if (int(list->size()) < MaxPdos)
            list->push_back(index);
        else
            Overflow = true;
    }
};

int At(const std::vector<int> &list, int k)
{
    return k < int(list.size()) ? list[size_t(k)] : 0;
}

} // namespace

std::unique_ptr<TEdsMap> TEdsParser::parse(const QString &fileName)
{
    return parse(fileName, TIniFile(fileName));
}

std::unique_ptr<TEdsMap> TEdsParser::parse(const QString &fileName, const TIniFile &ini)
{
    FFileName = fileName;
    auto map = std::make_unique<TEdsMap>();
    FSections = ini.Sections();
    FSectionPlaces.clear();
    for (int i = 0; i < FSections.size(); ++i)
        FSectionPlaces.insert(FSections.at(i).toUpper(), i);
    parseGeneral(ini, *map);
    parsePdo(ini, *map);
    parseSdo(ini, *map);
    parseEnabledPDOs(ini, *map);
    return map;
}

void TEdsParser::Warn(const QString &text) const
{
    ShowMessageLine(FFileName + QStringLiteral(": ") + text);
}

void TEdsParser::parseGeneral(const TIniFile &ini, TEdsMap &map) const
{
    const QString guard = QStringLiteral("100C");
    const QString lifeTime = QStringLiteral("100D");
    const QString emergency = QStringLiteral("1014");
    const QString consumers = QStringLiteral("1016sub0");
    map.EnableSyncProducer = ini.SectionExists(QStringLiteral("1006"));
    map.GuardTimeDefault = ini.SectionExists(guard) ? ini.ReadInteger(guard, DefaultValue, 0) : 0;
    map.LifeTimeFactorDefault = ini.SectionExists(lifeTime) ? ini.ReadInteger(lifeTime, DefaultValue, 0) : 0;
    map.EnableNodeGuarding = map.GuardTimeDefault != 0 || map.LifeTimeFactorDefault != 0;
    map.EnableEmergencyCobId = false;
    map.EmergencyCobId = QStringLiteral("$NODEID+16#80");
    if (ini.SectionExists(emergency)) {
        map.EnableEmergencyCobId = ini.ReadString(emergency, AccessType, QStringLiteral("RO")).toUpper() == "RW";
        QString text = ini.ReadString(emergency, DefaultValue, QStringLiteral("$NODEID+0x80")).toUpper();
        const qsizetype hex = text.indexOf(QLatin1String("0X"));
        if (hex >= 0)
            text.replace(hex, 2, QStringLiteral("16#"));
        map.EmergencyCobId = text;
    }
    map.HeartbeatConsumerQty = ini.SectionExists(consumers) ? ini.ReadInteger(consumers, DefaultValue, 1) : 1;
}

void TEdsParser::parsePdo(const TIniFile &ini, TEdsMap &map) const
{
    auto pdoCount = [&](const char *key) {
        const int count = ini.ReadInteger(DeviceInfo, QLatin1String(key), 0);
        if (count > MaxPdos)
            Warn(Format(_("%s is %d; a device has at most %d, the others are ignored."), {key, count, MaxPdos}));
        return std::clamp(count, 0, MaxPdos);
    };
    const int receiveCount = pdoCount("NrOfRXPDO");
    const int transmitCount = pdoCount("NrOfTXPDO");
    const QString optional = ObjectLists[1];
    TPdoObjects objects;
    const QStringList entries = ListEntries(ini, optional, ini.ReadInteger(optional, SupportedObjects, 0));
    for (const QString &entry : entries)
        objects.Add(EdsStrToInt(entry));
    if (objects.Overflow)
        Warn(Format(_("more than %d PDO objects of one kind are listed; the others are ignored."), {MaxPdos}));

    auto name = [&](int index) {
        return index ? ini.ReadString(Eds::SectionName(quint32(index)), ParameterName, QString()) : QString();
    };
    TPDOCollection &pdos = *map.PDOCollection();
    for (int k = 0; k < receiveCount; ++k)
        pdos.AddPdoRec(name(At(objects.ReceiveComm, k)), At(objects.ReceiveComm, k));
    for (int k = 0; k < transmitCount; ++k)
        pdos.AddPdoSend(name(At(objects.TransmitComm, k)), At(objects.TransmitComm, k));
    for (int k = 0; k < receiveCount; ++k)
        ReadDefaultMappings(ini, At(objects.ReceiveMapping, k), *pdos.GetReceivePDO(k));
    for (int k = 0; k < transmitCount; ++k)
        ReadDefaultMappings(ini, At(objects.TransmitMapping, k), *pdos.GetSendPDO(k));
}

void TEdsParser::ReadDefaultMappings(const TIniFile &ini, int mappingIndex, TPDO &pdo) const
{
    const quint32 object = quint32(mappingIndex);
    int count = EdsStrToInt(ini.ReadString(Eds::SubSectionName(object, 0), DefaultValue, QStringLiteral("0")));
    pdo.Enabled = count > 0;
    if (count > MaxMappings) {
        Warn(Format(_("the mapping object %s maps %d objects; a PDO maps at most %d."),
                    {Eds::SectionName(object), count, MaxMappings}));
        count = MaxMappings;
    }
    for (int i = 1; i <= count; ++i) {
        TPDOMapping *mapping = pdo.AddPdoMapping(QString(), 0, 0, 0);
        ParseMappingValue(ini.ReadString(Eds::SubSectionName(object, quint32(i)), DefaultValue, QStringLiteral("0")),
                          *mapping);
        const quint32 mapped = quint32(mapping->Index);
        ReadObject(ini,
                   mapping->SubIndex > 0 ? Eds::SubSectionName(mapped, quint32(mapping->SubIndex))
                                         : Eds::SectionName(mapped),
                   *mapping);
    }
}

QStringList TEdsParser::SubSections(const QString &objectSection) const
{
    QStringList subSections;
    const QString object = objectSection.toUpper();
    const auto place = FSectionPlaces.constFind(object);
    if (place == FSectionPlaces.constEnd())
        return subSections;
    for (int i = *place + 1; i < FSections.size(); ++i) {
        const QString next = FSections.at(i).toUpper();
        if (!next.contains(object))
            break;
        subSections << next;
    }
    return subSections;
}

int TEdsParser::GetSubIndex(const QString &section)
{
    const qsizetype sub = section.indexOf(QLatin1String("SUB"));
    quint32 value = 0;
    return sub >= 0 && Eds::ParseDigits(section.mid(sub + 3), 16, value) ? int(value) : 0;
}

namespace {

// Every object of the three object lists, sorted as text.
QStringList SortedObjects(const TIniFile &ini, bool countsAsEdsNumbers)
{
    QStringList entries;
    for (const QString &list : ObjectLists) {
        const int count = countsAsEdsNumbers ? EdsStrToInt(ini.ReadString(list, SupportedObjects, QStringLiteral("0")))
                                             : ini.ReadInteger(list, SupportedObjects, 0);
        for (const QString &entry : ListEntries(ini, list, count))
            if (!entry.isEmpty())
                entries << entry.toLower();
    }
    entries.sort();
    return entries;
}

} // namespace

void TEdsParser::parseSdo(const TIniFile &ini, TEdsMap &map) const
{
    auto add = [&](int index, const QString &section, int subIndex) {
        TSDO *sdo = map.SDOCollection()->Add();
        sdo->AbortIfError = false;
        sdo->Index = index;
        sdo->SubIndex = subIndex;
        ReadObject(ini, section, *sdo);
    };
    for (const QString &entry : SortedObjects(ini, false)) {
        const int index = EdsStrToInt(entry);
        const QString section = Eds::SectionName(quint32(index));
        if (!ini.SectionExists(section))
            continue;
        add(index, section, 0);
        if (ini.ReadInteger(section, QStringLiteral("SubNumber"), 0) > 0)
            for (const QString &sub : SubSections(section))
                add(index, sub, GetSubIndex(sub));
    }
}

void TEdsParser::parseEnabledPDOs(const TIniFile &ini, TEdsMap &map) const
{
    TPDO &mappable = *map.EnabledPDO();
    mappable.Clear();
    auto add = [&](int index, const QString &section, int subIndex) {
        TPDOMapping *mapping =
            mappable.AddPdoMapping(ini.ReadString(section, ParameterName, QString()), index, 0, subIndex);
        mapping->DataType =
            EdsDataTypeToElementary(EdsStrToInt(ini.ReadString(section, DataType, QStringLiteral("0"))));
        mapping->BitLength = ElementaryBitLength(mapping->DataType);
        mapping->AccessType = ini.ReadString(section, AccessType, QStringLiteral("RO")).toUpper();
        mapping->DefaultValue = EdsStrToInt(ini.ReadString(section, DefaultValue, QStringLiteral("0")));
    };
    for (const QString &entry : SortedObjects(ini, true)) {
        const int index = EdsStrToInt(entry);
        const QString section = Eds::SectionName(quint32(index));
        if (!ini.SectionExists(section))
            continue;
        if (EdsStrToInt(ini.ReadString(section, QStringLiteral("SubNumber"), QStringLiteral("0"))) == 0) {
            if (IsMappable(ini, section))
                add(index, section, -1);
            continue;
        }
        bool heading = false;
        for (const QString &sub : SubSections(section)) {
            if (!IsMappable(ini, sub))
                continue;
            if (!heading)
                mappable.AddPdoMapping(ini.ReadString(section, ParameterName, QString()), index, 0, -2);
            heading = true;
            add(index, sub, GetSubIndex(sub));
        }
    }
}

std::unique_ptr<TEdsInfo> TEdsParser::parseInfo(const QString &fileName)
{
    return parseInfo(fileName, TIniFile(fileName));
}

std::unique_ptr<TEdsInfo> TEdsParser::parseInfo(const QString &fileName, const TIniFile &ini)
{
    const QString fileInfo = QStringLiteral("FileInfo");
    auto info = std::make_unique<TEdsInfo>();
    info->Name = ini.ReadString(DeviceInfo, QStringLiteral("ProductName"), QString());
    info->Path = fileName;
    info->Vendor = ini.ReadString(DeviceInfo, QStringLiteral("VendorName"), QString());
    info->Description = ini.ReadString(fileInfo, QStringLiteral("Description"), QString());
    const QString zero = QStringLiteral("0");
    info->Version = QStringLiteral("FileVersion=") + ini.ReadString(fileInfo, QStringLiteral("FileVersion"), zero) +
                    QStringLiteral(", FileRevision=") + ini.ReadString(fileInfo, QStringLiteral("FileRevision"), zero) +
                    QStringLiteral(", ProductVersion=") +
                    ini.ReadString(DeviceInfo, QStringLiteral("ProductNumber"), zero) +
                    QStringLiteral(", ProductRevision=") +
                    QString::number(EdsStrToInt(ini.ReadString(DeviceInfo, QStringLiteral("RevisionNumber"), zero)));
    return info;
}

std::unique_ptr<TEdsInfoCollection> TEdsParser::GetAllInfo()
{
    auto all = std::make_unique<TEdsInfoCollection>();
    for (const QString &path : EdsCatalogFiles())
        all->Add(parseInfo(path));
    return all;
}

void TEdsParser::loadDefaultsInRemoteCan(TNetRemoteCan &node, const TEdsMap &map) const
{
    loadDefaultsInRemoteCan(node, map, ReadXmlSpecs());
}

void TEdsParser::loadDefaultsInRemoteCan(TNetRemoteCan &node, const TEdsMap &map,
                                         const std::optional<QByteArray> &specification) const
{
    node.HasEmergency = map.EnableEmergencyCobId;
    node.SetHeartbeatConsumerQty(map.HeartbeatConsumerQty);
    map.ClonePDOsTo(node, false);
    LoadXmlSpecs(node, specification);
    // Built after the document, so that the writes carry the node id,
    // guarding, heartbeat and enabled PDOs it sets, as the CANopen dialog
    // would store them.
    node.CreateConfigSdos(*map.SDOCollection());
    node.CreateCommSdos(*map.SDOCollection(), node.NodeId);
    node.CreateVariables(nullptr);
}
