/*
 * Turns the text of an EDS file into a TEdsMap and then puts that map's defaults into a CANopen
 * node. Parsing reads the text as INI, wraps it in a TEdsObjects and runs four passes over it:
 * general settings, PDOs, the SDO list, and the catalogue of entries a PDO may map. Questionable
 * counts are reported through Warn and cut down, while unreadable values throw through
 * TEdsObjects::Refuse and end the parse. The parser keeps just the file name, which prefixes its
 * warnings and leads to the device specification document, so parse has to run before the defaults
 * are loaded. Loading applies the EDS first, the document second, and builds the SDO writes and
 * variables from the result.
 */
#include "hardware/canopen/EdsParser.h"

#include "hardware/canopen/EdsCatalog.h"
#include "hardware/canopen/EdsInfo.h"
#include "hardware/canopen/EdsMap.h"
#include "hardware/canopen/EdsNumbers.h"
#include "hardware/canopen/EdsObjects.h"
#include "hardware/canopen/NetRemoteCan.h"
#include "model/log/LogManager.h"
#include "platform/Cp1252.h"
#include "platform/Format.h"
#include "platform/Translate.h"

#include <QFile>
#include <algorithm>
#include <vector>

namespace {

// Each of the four PDO lists (receive and transmit, communication and
// mapping objects) and each mapping object holds this many entries.
constexpr int MaxPdos = 64;
// ReadDefaultMappings cuts a larger count to this before it reads an entry, so a count of 200
// looks up entries 1 to 64 and no more.
constexpr int MaxMappings = 64;
// The entries an implicit mapping object declares: a PDO of 64 bits maps
// at most eight objects of the types it offers.
constexpr int ImplicitMappings = 8;

const QString DeviceInfo = QStringLiteral("DeviceInfo");
// The order matters: parsePdo takes the optional objects as ObjectLists[1], and SortedObjects
// keeps this order among entries of the same index.
const QString ObjectLists[] = {QStringLiteral("MandatoryObjects"), QStringLiteral("OptionalObjects"),
                               QStringLiteral("ManufacturerObjects")};

// An entry's default as the node keeps it, its low 32 bits. The default of
// a number type is a number, refused with its line when it is not one: a
// 0 in its place would be offered and written as the device's value. Other
// types' defaults are texts (a device's name) that give no number.
int DefaultOf(const TEdsObjects &objects, const TEdsEntry &entry)
{
    // The test is on the converted type, so every data type code without an elementary counterpart
    // takes this path and is not refused by DefaultNumber.
    if (EdsDataTypeToElementary(entry.DataType) == edtNone)
        return EdsStrToInt(entry.Default);
    // Narrowing through unsigned types keeps the bit pattern: 0xFFFFFFFF becomes -1, and so does a
    // default written as -1. A missing default gives 0, which parseEnabledPDOs relies on because
    // it calls this without testing HasDefault.
    return int(quint32(quint64(objects.DefaultNumber(entry, 0))));
}

// Name, access type, data type and default value of an entry, into a
// mapping or an SDO.
template <typename T> void ReadObject(const TEdsObjects &objects, const TEdsEntry &entry, T &object)
{
    object.Name = entry.Name;
    object.AccessType = entry.AccessType;
    object.DataType = EdsDataTypeToElementary(entry.DataType);
    object.HasDefaultValue = entry.HasDefault;
    // Without a default the target keeps the DefaultValue it was created with; HasDefaultValue
    // tells that apart from a default of 0.
    if (object.HasDefaultValue)
        object.DefaultValue = DefaultOf(objects, entry);
}

// An entry without an access type counts as read-only, both for the mappable test and in the
// mappable catalogue. ReadObject does not use this and passes the empty text on.
QString AccessOrReadOnly(const TEdsEntry &entry)
{
    return entry.AccessType.isEmpty() ? QStringLiteral("RO") : entry.AccessType;
}

// Whether an entry is an object a PDO may map.
bool IsMappable(const TEdsEntry &entry)
{
    // The comparison is exact and works because TEdsEntry holds its access type upper-cased. CONST
    // is not among them, so a constant is not mappable even when the file sets its PDO mapping
    // flag.
    static const QStringList accesses = {QStringLiteral("RW"), QStringLiteral("RWW"), QStringLiteral("RWR"),
                                         QStringLiteral("RO"), QStringLiteral("WO")};
    return entry.PdoMapping && accesses.contains(AccessOrReadOnly(entry));
}

// The communication and mapping objects of one direction's PDOs, in the
// order the optional objects list them.
struct TPdoObjects {
    // The two lists are paired by position, not by index: Comm[k] belongs to Mapping[k]. Whatever
    // adds to one must keep the other in step.
    std::vector<int> Comm, Mapping;
};

// Sorts the indexes of an object list into four lists by range, keeping their order. One Overflow
// flag serves all four, so parsePdo warns once however many lists ran full.
struct TPdoLists {
    TPdoObjects Receive, Transmit;
    bool Overflow = false;

    void Add(int index)
    {
        std::vector<int> *list = nullptr;
        // Both bounds are inclusive. For example, 0x1A03 goes to Transmit.Mapping, while 0x1018
        // fits no range and is dropped without counting as overflow.
        if (index >= 0x1400 && index <= 0x14FF)
            list = &Receive.Comm;
        else if (index >= 0x1600 && index <= 0x16FF)
            list = &Receive.Mapping;
        else if (index >= 0x1800 && index <= 0x18FF)
            list = &Transmit.Comm;
        else if (index >= 0x1A00 && index <= 0x1AFF)
            list = &Transmit.Mapping;
        if (!list)
            return;
        // The first 64 indexes of a kind stay; the 65th is dropped and only sets the flag.
        if (int(list->size()) < MaxPdos)
            list->push_back(index);
        else
            Overflow = true;
    }
};

// Gives 0 past the end, which parsePdo reads as "no mapping object", since the mapping list may be
// shorter than the communication list.
int At(const std::vector<int> &list, int k)
{
    return k < int(list.size()) ? list[size_t(k)] : 0;
}

// The first index from `base` on that the list does not hold yet.
int FirstFree(const std::vector<int> &list, int base)
{
    // With 0x1400 and 0x1402 in the list and a base of 0x1400 this gives 0x1401. The caller must
    // add the result before it asks again, or it gets the same index twice.
    int index = base;
    while (std::find(list.begin(), list.end(), index) != list.end())
        ++index;
    return index;
}

// Appends one described entry and fills it in place. The default value stays as Add leaves it,
// because the EDS gives none for an implicit object.
TSDO *AddEntry(TSDOCollection &sdos, int index, int subIndex, const QString &name, TElementaryDataType type,
               const char *access)
{
    TSDO *sdo = sdos.Add();
    sdo->Index = index;
    sdo->SubIndex = subIndex;
    sdo->Name = name;
    sdo->DataType = type;
    sdo->AccessType = QLatin1String(access);
    return sdo;
}

// The objects a CompactPDO file declares without describing them: the
// communication object with the sub-entries its bits name (bit n for
// sub-index n + 1) and a mapping object.
void DeclareImplicitPdo(TSDOCollection &sdos, int comm, int mapping, int compactPdo)
{
    AddEntry(sdos, comm, 0, QStringLiteral("Highest sub-index supported"), edtByte, "CONST");
    // Types and names run in parallel with the bit as position, so both need six elements. The
    // reserved one holds the place of bit 3 and keeps the event timer on bit 4, sub-index 5.
    static const TElementaryDataType types[] = {edtUDInt, edtByte, edtUint, edtByte, edtUint, edtByte};
    static const char *const names[] = {"COB-ID",   "Transmission type", "Inhibit time",
                                        "Reserved", "Event timer",       "SYNC start value"};
    // A CompactPDO of 0x13 has bits 0, 1 and 4 set and declares sub-indexes 1, 2 and 5, next to
    // sub-index 0, which is declared whatever the bits are. Bits 6 and 7 declare nothing.
    for (int bit = 0; bit < 6; ++bit)
        if (compactPdo & (1 << bit))
            AddEntry(sdos, comm, bit + 1, QLatin1String(names[bit]), types[bit], "RW");
    AddEntry(sdos, mapping, 0, QStringLiteral("Number of mapped objects"), edtByte, "RW");
    for (int k = 1; k <= ImplicitMappings; ++k)
        AddEntry(sdos, mapping, k, QStringLiteral("Mapped object %1").arg(k), edtUDInt, "RW");
}

// The indexes of the basic data types, which a mapping names to fill its
// PDO with an entry of that type that no object stands behind.
bool IsDummyIndex(int index)
{
    // These are the CiA 301 codes from BOOLEAN to UNSIGNED32. Index 0 lies outside, and
    // ReadDefaultMappings has refused it before asking.
    return index >= 0x0001 && index <= 0x0007;
}

// A dummy entry has the type its index defines; files describe no object
// for it, and [DummyUsage] names it "Dummy" and its index.
void TakeDummy(TPDOMapping &mapping)
{
    mapping.Name = QStringLiteral("Dummy") + Eds::SectionName(quint32(mapping.Index));
    // The index itself is the data type code here: a mapping of index 0x0005 is a filler of type
    // UNSIGNED8.
    mapping.DataType = EdsDataTypeToElementary(mapping.Index);
    mapping.AccessType = QStringLiteral("RW");
}

// Every object of the three object lists, by index.
std::vector<TListedObject> SortedObjects(const TEdsObjects &objects)
{
    std::vector<TListedObject> all;
    for (const QString &list : ObjectLists)
        for (const TListedObject &object : objects.Listed(list))
            all.push_back(object);
    // The sort is stable, so an index named by two lists keeps the order of ObjectLists; both
    // entries stay in the result.
    std::stable_sort(all.begin(), all.end(),
                     [](const TListedObject &a, const TListedObject &b) { return a.Index < b.Index; });
    return all;
}

} // namespace

TIniFile TEdsParser::ReadFile(const QString &fileName)
{
    QFile file(fileName);
    // A file that cannot be opened gives empty bytes rather than an error, so the caller cannot
    // tell it from an empty file.
    return ReadText(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
}

TIniFile TEdsParser::ReadText(const QByteArray &bytes)
{
    TIniFile ini;
    ini.LoadFromText(FromUtf8OrCp1252(bytes));
    return ini;
}

std::unique_ptr<TEdsMap> TEdsParser::parse(const QString &fileName)
{
    return parse(fileName, ReadFile(fileName));
}

std::unique_ptr<TEdsMap> TEdsParser::parse(const QString &fileName, const TIniFile &ini)
{
    // Set before the passes run, since Warn puts it in front of its messages. It stays set after
    // parse and later leads ReadXmlSpecs to the document.
    FFileName = fileName;
    auto map = std::make_unique<TEdsMap>();
    // TEdsObjects keeps a reference to `ini`, so it must not outlive this call. The overload above
    // passes a temporary, which lives until the call returns.
    const TEdsObjects objects(fileName, ini);
    parseGeneral(objects, *map);
    // This pass may add implicit PDO objects to the SDO collection, so they stand ahead of the
    // listed objects that parseSdo appends.
    parsePdo(objects, *map);
    parseSdo(objects, *map);
    parseEnabledPDOs(objects, *map);
    return map;
}

// Reports and lets the parse go on, unlike Refuse, which throws.
void TEdsParser::Warn(const QString &text) const
{
    ShowMessageLine(FFileName + QStringLiteral(": ") + text);
}

void TEdsParser::parseGeneral(const TEdsObjects &objects, TEdsMap &map) const
{
    const TIniFile &ini = objects.Ini();
    const QString defaultValue = QStringLiteral("DefaultValue");
    const QString emergency = QStringLiteral("1014");
    const QString consumers = QStringLiteral("1016sub0");
    // A missing section gives 0, and values are held to 16 bits: 70000 becomes 65535 and -5
    // becomes 0. Text that is no number is refused by Number.
    auto number = [&](const QString &section) {
        return ini.SectionExists(section) ? int(std::clamp<qint64>(objects.Number(section, defaultValue, 0), 0, 0xFFFF))
                                          : 0;
    };
    // The presence of the section alone decides; its value is not looked at.
    map.EnableSyncProducer = ini.SectionExists(QStringLiteral("1006"));
    map.GuardTimeDefault = number(QStringLiteral("100C"));
    map.LifeTimeFactorDefault = number(QStringLiteral("100D"));
    map.EnableNodeGuarding = map.GuardTimeDefault != 0 || map.LifeTimeFactorDefault != 0;
    // These two values stand for a file without object 1014: emergency off, and the COB-ID at its
    // CiA 301 default of 0x80 plus the node id.
    map.EnableEmergencyCobId = false;
    map.EmergencyCobId = QStringLiteral("$NODEID+16#80");
    if (ini.SectionExists(emergency)) {
        // Only an object declared writable enables the setting. A missing access type reads as RO,
        // and lower-case "rw" is accepted.
        map.EnableEmergencyCobId =
            ini.ReadString(emergency, QStringLiteral("AccessType"), QStringLiteral("RO")).toUpper() == "RW";
        map.EmergencyCobId = EmergencyCobIdText(objects);
    }
    // The count of consumer entries: "1016sub0", or what the compact form
    // of 0x1016 declares.
    qint64 quantity = 1;
    // A section of its own for the count wins over the entries TEdsObjects derives. When neither
    // gives a count, 1 remains.
    if (ini.SectionExists(consumers))
        quantity = objects.Number(consumers, defaultValue, 1);
    else if (const std::vector<TEdsEntry> entries = objects.SubEntries(0x1016);
             !entries.empty() && entries.front().SubIndex == 0)
        quantity = objects.DefaultNumber(entries.front(), 1);
    // Sub-index 0 holds the count, and 0xFE is the highest sub-index for an entry, so a count of
    // 300 becomes 254 and a negative one 0.
    map.HeartbeatConsumerQty = int(std::clamp<qint64>(quantity, 0, 0xFE));
}

// The emergency COB-ID as the node keeps it: "$NODEID+16#" and the
// hexadecimal offset when it is the node's id plus a number, else "16#"
// and the number, whatever base and order the EDS wrote it in.
QString TEdsParser::EmergencyCobIdText(const TEdsObjects &objects)
{
    const QString section = QStringLiteral("1014");
    const QString key = QStringLiteral("DefaultValue");
    const QString text = objects.Ini().ReadString(section, key, QString());
    if (text.trimmed().isEmpty())
        return QStringLiteral("$NODEID+16#80");
    qint64 value = 0;
    bool relative = false;
    // A relative value of 128 gives "$NODEID+16#80", and a plain 385 gives "16#181". Negative
    // numbers and those beyond 32 bits are refused, and as Refuse does not return, the line below
    // sees checked values only.
    if (!Eds::ParseNodeRelative(text, value, relative) || value < 0 || value > 0xFFFFFFFFll)
        objects.Refuse(section, key, Format(_("%s=%s is no COB-ID."), {key, text}));
    return (relative ? QStringLiteral("$NODEID+16#") : QStringLiteral("16#")) + QString::number(value, 16).toUpper();
}

void TEdsParser::parsePdo(const TEdsObjects &objects, TEdsMap &map) const
{
    // A count of 100 is warned about and becomes 64; a negative one becomes 0 without a warning.
    // The warning shows the count as the file gives it, before the clamp.
    auto pdoCount = [&](const char *key) {
        const qint64 count = objects.Number(DeviceInfo, QLatin1String(key), 0);
        if (count > MaxPdos)
            Warn(Format(_("%s is %d; a device has at most %d, the others are ignored."), {key, count, MaxPdos}));
        return int(std::clamp<qint64>(count, 0, MaxPdos));
    };
    // Only the low byte counts, and 0 means that the file declares no implicit PDOs.
    const int compactPdo = int(objects.Number(DeviceInfo, QStringLiteral("CompactPDO"), 0) & 0xFF);
    TPdoLists lists;
    for (const TListedObject &object : objects.Listed(ObjectLists[1]))
        lists.Add(object.Index);
    if (lists.Overflow)
        Warn(Format(_("more than %d PDO objects of one kind are listed; the others are ignored."), {MaxPdos}));

    TPDOCollection &pdos = *map.PDOCollection();
    auto add = [&](bool receive, int count, TPdoObjects &list) {
        // Mapping objects lie 0x200 above their communication objects: 0x1600 for receive and
        // 0x1A00 for transmit.
        const int base = receive ? 0x1400 : 0x1800;
        // With a count of 4 and 0x1400 and 0x1401 listed, this declares 0x1402 and 0x1403. Each
        // turn adds to both lists, which keeps the pairs in step and lets FirstFree move on.
        if (count > int(list.Comm.size()) && compactPdo != 0)
            while (int(list.Comm.size()) < count) {
                const int comm = FirstFree(list.Comm, base);
                const int mapping = FirstFree(list.Mapping, base + 0x200);
                list.Comm.push_back(comm);
                list.Mapping.push_back(mapping);
                DeclareImplicitPdo(*map.SDOCollection(), comm, mapping, compactPdo);
            }
        // Still true only when CompactPDO is 0, as the loop above fills the list otherwise.
        // Lowering the count keeps the indexing of list.Comm below in range.
        if (count > int(list.Comm.size())) {
            Warn(Format(receive ? _("NrOfRXPDO is %d, but the object lists hold %d receive PDO communication objects "
                                    "and CompactPDO is not set; the receive PDOs without one are left out.")
                                : _("NrOfTXPDO is %d, but the object lists hold %d transmit PDO communication objects "
                                    "and CompactPDO is not set; the transmit PDOs without one are left out."),
                        {count, int(list.Comm.size())}));
            count = int(list.Comm.size());
        }
        QStringList unmapped;
        // The count decides, not the list: communication objects listed beyond it make no PDO.
        for (int k = 0; k < count; ++k) {
            const int comm = list.Comm[size_t(k)];
            // Implicit objects have no section to take a name from, so the third receive PDO
            // becomes "Receive PDO 3 parameter".
            const QString name = objects.Exists(comm) ? objects.Object(comm).Name
                                                      : QStringLiteral("%1 PDO %2 parameter")
                                                            .arg(QLatin1String(receive ? "Receive" : "Transmit"))
                                                            .arg(k + 1);
            TPDO *pdo = receive ? pdos.AddPdoRec(name, comm) : pdos.AddPdoSend(name, comm);
            const int mapping = At(list.Mapping, k);
            // The PDO is kept even so; ReadDefaultMappings takes the 0 and leaves it disabled
            // without mappings.
            if (mapping == 0)
                unmapped << Eds::SectionName(quint32(comm));
            ReadDefaultMappings(objects, mapping, *pdo);
        }
        if (!unmapped.isEmpty())
            Warn(Format(_("the PDOs of the objects %s have no mapping object listed; they cannot be mapped."),
                        {unmapped.join(QStringLiteral(", "))}));
    };
    add(true, pdoCount("NrOfRXPDO"), lists.Receive);
    add(false, pdoCount("NrOfTXPDO"), lists.Transmit);
}

void TEdsParser::ReadDefaultMappings(const TEdsObjects &objects, int mappingIndex, TPDO &pdo) const
{
    // Set first so that the early return, for no mapping object or no count entry, leaves the PDO
    // disabled.
    pdo.Enabled = false;
    const std::optional<TEdsEntry> countEntry = mappingIndex ? objects.Find(mappingIndex, 0) : std::nullopt;
    if (!countEntry)
        return;
    qint64 count = objects.DefaultNumber(*countEntry, 0);
    // A count of 0 is valid: the PDO exists but is disabled and has no mappings.
    pdo.Enabled = count > 0;
    const QString object = Eds::SectionName(quint32(mappingIndex));
    if (count > MaxMappings) {
        Warn(Format(_("the mapping object %s maps %d objects; a PDO maps at most %d."), {object, count, MaxMappings}));
        count = MaxMappings;
    }
    // Sub-index 0 holds the count, so mappings start at 1. A missing entry has no line of its own,
    // so the refusal points at the count that promised it.
    for (int i = 1; i <= count; ++i) {
        const std::optional<TEdsEntry> entry = objects.Find(mappingIndex, i);
        if (!entry || !entry->HasDefault)
            objects.Refuse(countEntry->DefaultSection, countEntry->DefaultKey,
                           Format(_("the mapping object %s maps %d objects, but its entry %d gives no mapping."),
                                  {object, count, i}));
        // The mapping joins the PDO before its value is read. That leaves no half-filled PDO
        // behind, because a refusal ends parse and the whole map goes with it.
        TPDOMapping *mapping = pdo.AddPdoMapping(QString(), 0, 0, 0);
        // 0x60410010, for example, reads as index 0x6041, sub-index 0 and 16 bits.
        if (!ParseMappingValue(entry->Default, *mapping) || mapping->Index == 0)
            objects.Refuse(entry->DefaultSection, entry->DefaultKey,
                           Format(_("%s=%s is not a PDO mapping (0xIIIISSLL: index, sub-index, bit length)."),
                                  {entry->DefaultKey, entry->Default}));
        // A described object comes first, and the dummy types are tried only without one. A
        // mapping that matches neither is kept with the numbers from its value and no name.
        if (const std::optional<TEdsEntry> mapped = objects.Find(mapping->Index, mapping->SubIndex))
            ReadObject(objects, *mapped, *mapping);
        else if (IsDummyIndex(mapping->Index))
            TakeDummy(*mapping);
    }
}

int TEdsParser::GetSubIndex(const QString &section)
{
    // The search is case-sensitive: "1A00SUB1F" gives 31, while "1A00sub1F" gives 0, as does a
    // suffix that is no hexadecimal number.
    const qsizetype sub = section.indexOf(QLatin1String("SUB"));
    quint32 value = 0;
    return sub >= 0 && Eds::ParseDigits(section.mid(sub + 3), 16, value) ? int(value) : 0;
}

void TEdsParser::parseSdo(const TEdsObjects &objects, TEdsMap &map) const
{
    auto add = [&](int index, const TEdsEntry &entry) {
        TSDO *sdo = map.SDOCollection()->Add();
        sdo->AbortIfError = false;
        sdo->Index = index;
        sdo->SubIndex = entry.SubIndex;
        ReadObject(objects, entry, *sdo);
    };
    for (const TListedObject &listed : SortedObjects(objects)) {
        // A list may name an object that the file does not describe; it is skipped without a
        // warning.
        if (!objects.Exists(listed.Index))
            continue;
        // The object's own entry comes before its sub-entries. An object with a "sub0" thus
        // appears twice with sub-index 0, first as the object and then as its count.
        add(listed.Index, objects.Object(listed.Index));
        for (const TEdsEntry &entry : objects.SubEntries(listed.Index))
            add(listed.Index, entry);
    }
}

void TEdsParser::parseEnabledPDOs(const TEdsObjects &objects, TEdsMap &map) const
{
    // This TPDO serves as a catalogue of what may be mapped, not as a PDO of the device.
    TPDO &mappable = *map.EnabledPDO();
    mappable.Clear();
    // The sub-index is passed apart from the entry because an object without sub-entries is stored
    // with -1 instead of its 0.
    auto add = [&](int index, const TEdsEntry &entry, int subIndex) {
        TPDOMapping *mapping = mappable.AddPdoMapping(entry.Name, index, 0, subIndex);
        mapping->DataType = EdsDataTypeToElementary(entry.DataType);
        // The length follows from the data type, as an object's description is not a mapping value
        // that carries one.
        mapping->BitLength = ElementaryBitLength(mapping->DataType);
        mapping->AccessType = AccessOrReadOnly(entry);
        mapping->DefaultValue = DefaultOf(objects, entry);
    };
    for (const TListedObject &listed : SortedObjects(objects)) {
        if (!objects.Exists(listed.Index))
            continue;
        const TEdsEntry object = objects.Object(listed.Index);
        const std::vector<TEdsEntry> entries = objects.SubEntries(listed.Index);
        if (entries.empty()) {
            if (IsMappable(object))
                add(listed.Index, object, -1);
            continue;
        }
        bool heading = false;
        for (const TEdsEntry &entry : entries) {
            if (!IsMappable(entry))
                continue;
            // The heading, marked by sub-index -2, is added just before the first mappable entry,
            // so an object with none leaves no empty heading. With sub-indexes 1 and 2 mappable,
            // the rows are -2, 1 and 2.
            if (!heading)
                mappable.AddPdoMapping(object.Name, listed.Index, 0, -2);
            heading = true;
            add(listed.Index, entry, entry.SubIndex);
        }
    }
}

std::unique_ptr<TEdsInfo> TEdsParser::parseInfo(const QString &fileName)
{
    return parseInfo(fileName, ReadFile(fileName));
}

// Reads the texts directly, without TEdsObjects and its refusals, and being static leaves the file
// name of any parser untouched.
std::unique_ptr<TEdsInfo> TEdsParser::parseInfo(const QString &fileName, const TIniFile &ini)
{
    const QString fileInfo = QStringLiteral("FileInfo");
    auto info = std::make_unique<TEdsInfo>();
    info->Name = ini.ReadString(DeviceInfo, QStringLiteral("ProductName"), QString());
    info->Path = fileName;
    info->Vendor = ini.ReadString(DeviceInfo, QStringLiteral("VendorName"), QString());
    info->Description = ini.ReadString(fileInfo, QStringLiteral("Description"), QString());
    const QString zero = QStringLiteral("0");
    // The first three values are copied as the file writes them, "0" when missing. The revision
    // number goes through EdsStrToInt and so is shown in decimal.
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
    // Reads and decodes each catalogue file in full, so the cost grows with the catalogue; the
    // order of EdsCatalogFiles is kept.
    for (const QString &path : EdsCatalogFiles())
        all->Add(parseInfo(path));
    return all;
}

void TEdsParser::loadDefaultsInRemoteCan(TNetRemoteCan &node, const TEdsMap &map) const
{
    // The document is found through FFileName, so this parser must not have parsed another EDS
    // since it returned `map`.
    loadDefaultsInRemoteCan(node, map, ReadXmlSpecs());
}

void TEdsParser::loadDefaultsInRemoteCan(TNetRemoteCan &node, const TEdsMap &map,
                                         const std::optional<QByteArray> &specification) const
{
    node.HasEmergency = map.EnableEmergencyCobId;
    node.SetHeartbeatConsumerQty(map.HeartbeatConsumerQty);
    // The PDOs are copied and the map stays unchanged, so one map can serve several nodes. The
    // copy comes before LoadXmlSpecs because the document may enable PDOs of the node.
    map.ClonePDOsTo(node, false);
    LoadXmlSpecs(node, specification);
    // Built after the document, so that the writes carry the node id,
    // guarding, heartbeat and enabled PDOs it sets, as the CANopen dialog
    // would store them.
    node.CreateConfigSdos(*map.SDOCollection());
    // Takes the node id from the node only now, after the document may have set it.
    node.CreateCommSdos(*map.SDOCollection(), node.NodeId);
    node.CreateVariables(nullptr);
}
