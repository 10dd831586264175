/*
 * Reads the hardware catalog from a read-only SQLite database into memory: controller families,
 * device profiles and temperature rows. Catalog statements go through Run, which reopens the
 * connection if Release has dropped it. Device profiles must be built before the tree, the
 * compatibility lookup or a retranslation, as these find profiles by code in that list. On a
 * closed catalog the builds leave empty lists, while a failing statement raises K7Exception.
 * Temperature lookups work from memory alone.
 */
#include "hardware/catalog/GlobalHardware.h"

#include "hardware/catalog/CatalogTreeModel.h"
#include "hardware/catalog/Metadata.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <unordered_map>
#include <vector>

// The connection's name in Qt's process-wide registry; opening, running and disconnecting all
// reach the database through it.
const QString TGlobalHardware::DatabaseName = QStringLiteral("brun_catalog");

namespace {

// Values fixed by the temperature lookups when no sensor row matches.
constexpr int NO_TEMPERATURE_TYPE = 65535;
constexpr int NO_TEMPERATURE_MIN = 64536; // the 16-bit pattern of -1000
constexpr int NO_TEMPERATURE_MAX = 6000;

// A query's columns, each looked up by name once: asked by name, a query
// or a record searches its columns again for every value.
class TColumns {
public:
    explicit TColumns(const QSqlRecord &columns) : FColumns(columns) {}

    int IndexOf(QLatin1String column) const
    {
        // The key is the address of the column literal, not its text, so a repeated call from the
        // same place compares no characters. The same name at another address merely gets an entry
        // of its own. Callers must therefore pass literals, whose addresses stay valid and unique.
        const auto [found, added] = FIndexes.try_emplace(column.data(), 0);
        if (added)
            found->second = FColumns.indexOf(column);
        // A column the query lacks is remembered as -1, like any other index.
        return found->second;
    }

private:
    QSqlRecord FColumns;
    mutable std::unordered_map<const char *, int> FIndexes; // by the column's literal
};

// The current row of a query.
class TQueryRow {
public:
    // Refers to the query rather than copying it, so the query must outlive the row. Stepping the
    // query moves the row along with it, and the column indexes stay valid.
    explicit TQueryRow(const QSqlQuery &query) : FQuery(query), FColumns(query.record()) {}

    QVariant value(QLatin1String column) const { return FQuery.value(FColumns.IndexOf(column)); }

private:
    const QSqlQuery &FQuery;
    TColumns FColumns;
};

// A row's values kept from a query, in the order of its columns.
class TKeptRow {
public:
    TKeptRow(const std::vector<QVariant> &values, const TColumns &columns) : FValues(values), FColumns(columns) {}

    QVariant value(QLatin1String column) const
    {
        const int index = FColumns.IndexOf(column);
        // An unknown column gives an invalid QVariant, which Int turns into 0 and Text into an
        // empty string.
        return index >= 0 && std::size_t(index) < FValues.size() ? FValues[std::size_t(index)] : QVariant();
    }

private:
    const std::vector<QVariant> &FValues;
    const TColumns &FColumns;
};

// A row: the query's current one or one kept from it.
template <class TRow> int Int(const TRow &row, const char *column)
{
    return row.value(QLatin1String(column)).toInt();
}

template <class TRow> QString Text(const TRow &row, const char *column)
{
    return row.value(QLatin1String(column)).toString();
}

// The catalog's own texts are English; the catalog is translated through
// the workbench's translation function like any other text.
template <class TRow> QString Translated(const TRow &row, const char *column)
{
    // An empty text is returned as it is, without asking for a translation.
    const QString text = Text(row, column);
    return text.isEmpty() ? text : _(text);
}

// The rows of a query, by their DEVICE_CODE.
class TDeviceRows {
public:
    // Reads the whole query at once, since a forward-only query cannot be walked again for each
    // device. Rows of one device keep their relative order from the query.
    explicit TDeviceRows(QSqlQuery query) : FColumns(query.record())
    {
        const TQueryRow row(query);
        const int count = query.record().count();
        while (query.next()) {
            // The first row of a device creates its list; each further one is appended to it.
            std::vector<QVariant> &values = FRows[Int(row, "DEVICE_CODE")].emplace_back();
            values.reserve(std::size_t(count));
            for (int i = 0; i < count; ++i)
                values.push_back(query.value(i));
        }
    }

    // Calls `each` with every row of the device, in the query's order.
    template <class TEach> void ForEachOf(int device, const TEach &each) const
    {
        // A device without rows is normal and results in no call. The row passed on only refers to
        // the stored values, so the callback must not keep it.
        const auto found = FRows.find(device);
        if (found != FRows.end())
            for (const std::vector<QVariant> &values : found->second)
                each(TKeptRow(values, FColumns));
    }

private:
    TColumns FColumns;
    std::unordered_map<int, std::vector<std::vector<QVariant>>> FRows;
};

} // namespace

TGlobalHardware::TGlobalHardware() = default;

// Opens at once. A failure is shown to the user and leaves the catalog inactive, which the build
// methods check before they query.
TGlobalHardware::TGlobalHardware(const QString &fileName) : FFileName(fileName)
{
    Open();
}

TGlobalHardware::~TGlobalHardware()
{
    Close();
    DevicesProfiles.Clear();
    Families.Clear();
    ClearTemperatures();
}

bool TGlobalHardware::Open()
{
    if (OpenQuietly())
        return true;
    Dialogs().ShowMessage(FErrorMsg);
    return false;
}

// Opens without a message box and leaves the error in FErrorMsg, so that Run can raise it as an
// exception instead. Does nothing when the catalog is already active.
bool TGlobalHardware::OpenQuietly()
{
    if (FActive)
        return true;
    QString error;
    {
        // The inner block destroys db and probe before removeDatabase runs below, as Qt requires
        // that no object still uses a connection being removed. The false argument fetches an
        // existing connection without opening it, because file name and options only take effect
        // on opening.
        QSqlDatabase db = QSqlDatabase::contains(DatabaseName) ? QSqlDatabase::database(DatabaseName, false)
                                                               : QSqlDatabase::addDatabase("QSQLITE", DatabaseName);
        db.setDatabaseName(FFileName);
        // Read-only: a missing file must fail rather than be created empty.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            error = db.lastError().text();
        } else {
            // SQLite opens any file lazily; a first read tells a database
            // from a damaged or foreign file.
            QSqlQuery probe(db);
            if (!probe.exec(QStringLiteral("select count(*) from sqlite_master")))
                error = probe.lastError().text();
            // Ends the statement before the connection is closed, as an active one would still
            // hold the database.
            probe.finish();
            if (!error.isEmpty())
                db.close();
        }
    }
    if (!error.isEmpty()) {
        // The engine's own text rarely names the file: the user must learn
        // which file the workbench looked for.
        FErrorMsg = Format(_("The hardware catalog %s could not be opened: %s"),
                           {QDir::toNativeSeparators(FFileName), error.trimmed()});
        // Unregisters the failed connection, so that the next attempt starts with a new one.
        QSqlDatabase::removeDatabase(DatabaseName);
        return false;
    }
    FErrorMsg.clear();
    FActive = true;
    FReleased = false;
    return true;
}

// After Release the connection is already gone, so only the flags are reset. Loaded families and
// profiles stay in memory.
bool TGlobalHardware::Close()
{
    if (FActive) {
        if (!FReleased)
            Disconnect();
        FActive = false;
        FReleased = false;
    }
    return true;
}

// Drops the connection but leaves FActive set: the catalog still counts as open, and the next Run
// reconnects by itself.
void TGlobalHardware::Release()
{
    if (FActive && !FReleased) {
        Disconnect();
        FReleased = true;
    }
}

void TGlobalHardware::Disconnect()
{
    // The handle is a temporary that is gone at the end of this statement, so none is left when
    // the connection is removed. The false argument keeps it from reopening the database just to
    // close it.
    QSqlDatabase::database(DatabaseName, false).close();
    QSqlDatabase::removeDatabase(DatabaseName);
}

// Executes a statement and returns its query, placed before the first row: callers must call
// next() before reading values.
QSqlQuery TGlobalHardware::Run(const QString &statement)
{
    if (FReleased) {
        // OpenQuietly returns at once while FActive is set, so the flag is cleared to force a real
        // reopening. If that fails, FReleased stays set and a later Run tries again.
        FActive = false;
        if (!OpenQuietly())
            throw K7Exception(FErrorMsg);
    }
    QSqlQuery q(QSqlDatabase::database(DatabaseName, false));
    // Spares the driver from caching rows that were passed; callers can therefore only step
    // forward with next().
    q.setForwardOnly(true);
    if (!q.exec(statement))
        throw K7Exception(q.lastError().text());
    return q;
}

// Rows without a "client" entry pass. A row with client=abc passes only if the callback is set and
// accepts the entry "client=abc"; without a callback, reserved rows stay out.
bool TGlobalHardware::PassesClientFilter(const QStringList &metadata) const
{
    if (IndexOfName(metadata, QStringLiteral("client")) < 0)
        return true;
    const QString entry = QStringLiteral("client=") + MetadataValue(metadata, QStringLiteral("client"), QString());
    return HasAdditionalOption && HasAdditionalOption(entry);
}

void TGlobalHardware::BuildControllerFamilies()
{
    // Cleared before the check, so that a rebuild on a closed catalog leaves no old entries.
    // Pointers to families from an earlier build become invalid here.
    Families.Clear();
    if (!FActive)
        return;
    QSqlQuery q = Run(QStringLiteral("select * from FAMILIES"));
    while (q.next()) {
        const QStringList metadata = SplitLines(Text(q, "METADATA"));
        if (!PassesClientFilter(metadata))
            continue;
        TControllerFamily *f = Families.Add();
        f->Code = Int(q, "CODE");
        f->Name = Text(q, "NAME");
        f->ShowName = Text(q, "SHOW_NAME");
        f->Features = Translated(q, "FEATURES");
        f->Metadata = metadata;
        // Only the exact upper-case "TRUE" counts; a missing entry or another spelling gives
        // false.
        f->IsIEC = MetadataValue(metadata, QStringLiteral("IEC"), QString()) == QLatin1String("TRUE");
    }
}

void TGlobalHardware::BuildDevicesProfiles()
{
    // Frees the old profiles, so catalog trees and other holders of profile pointers must be
    // rebuilt or dropped along with them.
    DevicesProfiles.Clear();
    if (!FActive)
        return;
    // The devices' rows of the other tables, each table read once, in the
    // order a lookup of one device gives them: three queries for every
    // device were most of the time the catalog took to open.
    const TDeviceRows ios(
        Run(QStringLiteral("select * from DEVICES_IO order by DEVICE_CODE, \"ORDER\", DIRECTION, rowid")));
    const TDeviceRows comms(Run(QStringLiteral("select * from DEVICES_COMM order by DEVICE_CODE, rowid")));
    const TDeviceRows families(
        Run(QStringLiteral("select * from RELATION_DEVICES_FAMILIES order by DEVICE_CODE, FAMILY_CODE")));
    QSqlQuery devices = Run(QStringLiteral("select * from DEVICES"));
    // Made once for the whole loop, so that the column names are looked up for the first device
    // only.
    const TQueryRow q(devices);
    while (devices.next()) {
        const QStringList metadata = SplitLines(Text(q, "METADATA"));
        // A device left out here has no profile at all, so later lookups by its code return
        // nullptr and must be checked.
        if (!PassesClientFilter(metadata))
            continue;
        TDeviceProfile *p = DevicesProfiles.Add();
        p->Code = Int(q, "CODE");
        p->Name = Translated(q, "NAME");
        // The narrowing keeps the low 8 bits: 255 stays 255, 256 would become 0.
        p->DeviceClass = uint8_t(Int(q, "CLASS"));
        p->DeviceSubClass = uint8_t(Int(q, "SUBCLASS"));
        p->Model = Text(q, "MODEL");
        p->Features = Translated(q, "FEATURES");
        p->TypeByte = uint8_t(Int(q, "TYPE_BYTE"));
        p->VarByte = uint8_t(Int(q, "VAR_BYTE"));
        p->Metadata = metadata;
        p->ImageIndex = Int(q, "IMAGE_INDEX");
        p->Supply33V = Int(q, "SUPPLY_33V");
        p->Supply5V = Int(q, "SUPPLY_5V");
        p->Supply12V = Int(q, "SUPPLY_12V");
        p->SupplyM12V = Int(q, "SUPPLY_M12V");
        p->Supply15V = Int(q, "SUPPLY_15V");
        p->Supply24V = Int(q, "SUPPLY_24V");
        p->Current33V = Int(q, "CONS_33V");
        p->Current5V = Int(q, "CONS_5V");
        p->Current12V = Int(q, "CONS_12V");
        p->CurrentM12V = Int(q, "CONS_M12V");
        p->Current15V = Int(q, "CONS_15V");
        p->Current24V = Int(q, "CONS_24V");

        // The callback runs during this call only, which makes capturing the raw pointer p
        // sufficient.
        ios.ForEachOf(p->Code, [p](const TKeptRow &io) {
            p->AddIO(Int(io, "DIRECTION"), Int(io, "IO_CLASS_CODE"), Text(io, "METADATA"), Text(io, "LABELS"),
                     Text(io, "DESCRIPTIONS"), Text(io, "DATA_TYPES"), Text(io, "PREFIX"), Int(io, "QUANTITY"));
        });
        comms.ForEachOf(p->Code, [p](const TKeptRow &comm) {
            p->AddComm(Int(comm, "COMM_CLASS_CODE"), Translated(comm, "NAME"), Text(comm, "METADATA"));
        });
        p->FamilyIds.clear();
        families.ForEachOf(p->Code,
                           [p](const TKeptRow &family) { p->FamilyIds.push_back(Int(family, "FAMILY_CODE")); });
    }
}

void TGlobalHardware::BuildTemperature()
{
    // Frees the rows that FindTemperature hands out pointers to, so none of those may be kept
    // across a rebuild.
    ClearTemperatures();
    if (!FActive)
        return;
    QSqlQuery q = Run(QStringLiteral("select * from TEMPERATURE"));
    while (q.next()) {
        auto t = std::make_unique<TTemperatureConfig>();
        t->SensorType = Int(q, "SENSOR_TYPE");
        t->SensorSub = Text(q, "SENSOR_SUB");
        t->_Type = Int(q, "TYPE");
        t->Min = Int(q, "MIN");
        t->Max = Int(q, "MAX");
        t->TypeCj = Int(q, "TYPE_CJ");
        t->MinCj = Int(q, "MIN_CJ");
        t->MaxCj = Int(q, "MAX_CJ");
        Temperatures.push_back(std::move(t));
    }
}

// Renews names and features in place after a change of language. The profiles themselves stay, so
// pointers to them remain valid, which a full rebuild would not allow.
void TGlobalHardware::TranslateDevicesProfiles()
{
    if (!FActive)
        return;
    QSqlQuery q = Run(QStringLiteral("select * from DEVICES"));
    while (q.next()) {
        TDeviceProfile *p = DevicesProfiles.FindProfile(Int(q, "CODE"));
        // The row was left out when the profiles were built, for example because it is reserved
        // for a client.
        if (!p)
            continue;
        p->Name = Translated(q, "NAME");
        p->Features = Translated(q, "FEATURES");
    }
}

// Consumes the query and appends its devices to the parent in query order. A device without an
// "available" entry counts as available; any value other than "true" hides it from the tree, while
// its profile can still be found.
void TGlobalHardware::AddTreeDevices(QSqlQuery &query, TCatalogNode *parent)
{
    while (query.next()) {
        TDeviceProfile *p = DevicesProfiles.FindProfile(Int(query, "CODE"));
        if (!p || p->GetProperty(QStringLiteral("available"), QStringLiteral("true")) != QLatin1String("true"))
            continue;
        // The model fills exactly 12 characters: "AB12" is followed by 8 spaces and then the name.
        // Devices get -1 as image index.
        parent->AddChild(Format(QStringLiteral("%-12.12s%s"), {Text(query, "MODEL"), Translated(query, "NAME")}), -1,
                         p);
    }
}

// Fills the tree with the classes, subclasses and devices of one family. Without a family or an
// open catalog the tree keeps its present content.
void TGlobalHardware::BuildCatalogTree(TCatalogTreeModel &tree, const TControllerFamily *family)
{
    if (!FActive || !family)
        return;
    // The nodes are built apart from the model and handed over at the end, so an exception from
    // Run leaves the shown tree unchanged.
    auto root = std::make_unique<TCatalogNode>();
    const QString familyCode = QString::number(family->Code);
    const QString devices = QStringLiteral("select * from DEVICES d, RELATION_DEVICES_FAMILIES r where CLASS = %1 and "
                                           "SUBCLASS = %2 and d.CODE = r.DEVICE_CODE and r.FAMILY_CODE = %3");
    // ORDER is an SQL keyword, so the column name has to stand in quotes.
    QSqlQuery classes = Run(QStringLiteral("select * from DEVICES_CLASSES order by \"ORDER\""));
    while (classes.next()) {
        const QString classCode = Text(classes, "CODE");
        const int image = Int(classes, "IMAGE_INDEX");
        TCatalogNode *classNode = root->AddChild(Translated(classes, "NAME"), image);
        classNode->Code = classCode;
        // Runs while the classes query is still being stepped; SQLite allows several open
        // statements on one connection.
        QSqlQuery subclasses =
            Run(QStringLiteral("select * from DEVICES_SUBCLASSES where DEVICE_CLASS_CODE = %1 order by \"ORDER\"")
                    .arg(classCode));
        while (subclasses.next()) {
            TCatalogNode *subNode = classNode->AddChild(Translated(subclasses, "NAME"), image);
            subNode->Code = Text(subclasses, "CODE");
            QSqlQuery rows = Run(devices.arg(classCode, Text(subclasses, "CODE"), familyCode));
            AddTreeDevices(rows, subNode);
            // Destroys the node, so subNode must not be used after this point.
            if (subNode->Children.empty())
                classNode->DeleteChild(subNode);
        }
        // Devices with subclass 0 hang directly below their class, after its subclasses.
        QSqlQuery direct = Run(devices.arg(classCode, QStringLiteral("0"), familyCode) + " order by d.\"ORDER\"");
        AddTreeDevices(direct, classNode);
        // Checked only now, because a class without any subclass left may still have devices of
        // its own.
        if (classNode->Children.empty())
            root->DeleteChild(classNode);
    }
    tree.SetRoot(std::move(root));
}

// Looks up the device that replaces the origin device when hardware moves to the target family.
// The result is nullptr when the table has no such row, and also when the target device has no
// profile in memory.
TDeviceProfile *TGlobalHardware::GetCompatibleDevice(const TControllerFamily *originFamily,
                                                     const TControllerFamily *targetFamily,
                                                     const TDeviceProfile *originProfile)
{
    if (!FActive || !originFamily || !targetFamily || !originProfile)
        return nullptr;
    QSqlQuery q = Run(QStringLiteral("select target_device from compatibility where origin_family = %1 and "
                                     "origin_device = %2 and target_family = %3")
                          .arg(originFamily->Code)
                          .arg(originProfile->Code)
                          .arg(targetFamily->Code));
    // Only the first matching row is used.
    if (!q.next())
        return nullptr;
    return DevicesProfiles.FindProfile(Int(q, "target_device"));
}

// Any sensor type other than "pt100" is taken for a thermocouple. For "pt100" the first row of
// sensor type 0 is returned and the thermocouple type is ignored; otherwise the row needs sensor
// type 1 and an exactly equal SensorSub.
const TTemperatureConfig *TGlobalHardware::FindTemperature(const QString &sensorType,
                                                           const QString &thermocoupleType) const
{
    const bool thermocouple = sensorType != QLatin1String("pt100");
    for (const auto &t : Temperatures) {
        if (t->SensorType != (thermocouple ? 1 : 0))
            continue;
        if (!thermocouple || t->SensorSub == thermocoupleType)
            return t.get();
    }
    return nullptr;
}

int TGlobalHardware::GetTemperatureType(const QString &sensorType, const QString &thermocoupleType,
                                        bool coldJunction) const
{
    const TTemperatureConfig *t = FindTemperature(sensorType, thermocoupleType);
    if (!t)
        return NO_TEMPERATURE_TYPE;
    // A pt100 reads the Cj columns whatever coldJunction says; the minimum and maximum follow the
    // same rule, so the three values come from matching columns.
    return coldJunction || sensorType == QLatin1String("pt100") ? t->TypeCj : t->_Type;
}

int TGlobalHardware::GetTemperatureMin(const QString &sensorType, const QString &thermocoupleType,
                                       bool coldJunction) const
{
    const TTemperatureConfig *t = FindTemperature(sensorType, thermocoupleType);
    // The caller gets no error for an unknown sensor, only this fixed value.
    if (!t)
        return NO_TEMPERATURE_MIN;
    return coldJunction || sensorType == QLatin1String("pt100") ? t->MinCj : t->Min;
}

int TGlobalHardware::GetTemperatureMax(const QString &sensorType, const QString &thermocoupleType,
                                       bool coldJunction) const
{
    const TTemperatureConfig *t = FindTemperature(sensorType, thermocoupleType);
    if (!t)
        return NO_TEMPERATURE_MAX;
    // With coldJunction false, a thermocouple gives Max and a pt100 gives MaxCj.
    return coldJunction || sensorType == QLatin1String("pt100") ? t->MaxCj : t->Max;
}
