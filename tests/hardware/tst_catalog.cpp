/*
 * Tests the hardware catalog against two SQLite databases: a small one that initTestCase builds
 * from an SQL script, and the one shipped in the program directory. Nearly all lookups go through
 * Load, which installs the option check, runs the family, profile and temperature builders and
 * hands back an owned catalog to query. The fixture file is shared by the tests, so a test that
 * needs other rows inserts them into a copy. Failure tests record the dialogs shown and compare
 * them with the catalog's own error text. The sqlite3 command-line tool has to be installed,
 * because the fixture and the statement checks run it as a process.
 */
#include "hardware/catalog/CatalogTreeModel.h"
#include "hardware/catalog/GlobalHardware.h"
#include "hardware/catalog/GlobalHardwareRead.h"
#include "hardware/catalog/Metadata.h"
#include "platform/Dialogs.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// K7_PROGRAM_DIR_BUILD has to be a string literal supplied by the build, since it is joined to the
// path by literal concatenation.
QString ShippedCatalog()
{
    return QStringLiteral(K7_PROGRAM_DIR_BUILD "/catalog/brun.abs");
}

// Runs sqlite3 on a database; the statement's rows, one per line.
QString Sqlite(const QString &db, const QString &input)
{
    QProcess p;
    // With -bail the tool stops at the first failing statement, so the rest of a script does not
    // run on a half-built database.
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), db});
    p.write(input.toUtf8());
    // The tool reads statements until its input ends; without closing the channel it would go on
    // waiting and waitForFinished would run into its timeout.
    p.closeWriteChannel();
    p.waitForFinished();
    // An error comes back as text, so a comparison with the expected rows fails and prints what
    // sqlite3 said.
    if (p.exitCode() != 0)
        return QStringLiteral("ERROR: ") + QString::fromUtf8(p.readAllStandardError());
    // Trimming drops the last newline, so expected values are written without one; a script that
    // prints nothing gives an empty string, which callers take as success.
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Builds a catalog the way the tests need it, with options as a semicolon-separated list. A file
// that cannot be opened still gives an object, so callers check Active where it matters.
std::unique_ptr<TGlobalHardware> Load(const QString &file, const QString &options = QString())
{
    auto hw = std::make_unique<TGlobalHardware>(file);
    // Set before the builders run, because the options decide which families and profiles exist
    // afterwards. The list is captured by value since the callback stays in the returned catalog
    // after this function ends.
    hw->HasAdditionalOption = [options](const QString &entry) { return OptionsHoldEntry(options, entry); };
    hw->BuildControllerFamilies();
    hw->BuildDevicesProfiles();
    hw->BuildTemperature();
    return hw;
}

// Captions of the direct children only, in row order; the default parent is the invalid index,
// which stands for the top level.
QStringList Captions(const TCatalogTreeModel &model, const QModelIndex &parent = {})
{
    QStringList out;
    for (int r = 0; r < model.rowCount(parent); ++r)
        out << model.index(r, 0, parent).data().toString();
    return out;
}

} // namespace

class TestCatalog : public QObject {
    Q_OBJECT

    QTemporaryDir FDir;
    // Path of the small database, set once in initTestCase. The file lies in FDir and is deleted
    // with it.
    QString FFixture;

private slots:
    // Qt Test runs this once before the other tests and skips them all if a check in it fails.
    void initTestCase()
    {
        FFixture = FDir.filePath(QStringLiteral("small.abs"));
        QFile sql(K7Test::Fixture(QStringLiteral("hardware/small_catalog.sql")));
        QVERIFY(sql.open(QIODevice::ReadOnly));
        // The script must print nothing: a stray result row would fail here just as an error text
        // does.
        QCOMPARE(Sqlite(FFixture, QString::fromUtf8(sql.readAll())), QString());
    }

    void metadataLookup_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        // The first matching line wins: "Rows=2" is met before "rows=4", so the result is 2.
        QTest::newRow("case ignored") << "Rows=2\nrows=4"
                                      << "ROWS"
                                      << "2";
        // A key that is present with nothing after the equals sign gives an empty string; only an
        // absent key gives the default.
        QTest::newRow("empty value is not the default") << "columns="
                                                        << "columns"
                                                        << "";
        QTest::newRow("missing gives default") << "rows=2"
                                               << "columns"
                                               << "dflt";
        // The bare "columns" is passed over and the search goes on to "columns=9".
        QTest::newRow("line without equals has no name") << "columns\ncolumns=9"
                                                         << "columns"
                                                         << "9";
        // Only the first equals sign splits the line, and a semicolon does not end it, so all of
        // "0;a=b" is the value.
        QTest::newRow("value keeps later equals") << "forceDataType=0;a=b"
                                                  << "forceDataType"
                                                  << "0;a=b";
    }
    void metadataLookup()
    {
        QFETCH(QString, lines);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        // The default "dflt" differs from each value in the rows, so a missing key cannot be
        // mistaken for an empty one.
        QCOMPARE(MetadataValue(SplitLines(lines), key, QStringLiteral("dflt")), expected);
    }

    // Whole entries of the option list are compared, ignoring case. The last two rows differ from
    // the wanted entry by one character at the end, so a prefix or substring comparison would fail
    // one of them.
    void clientFilter_data()
    {
        QTest::addColumn<QString>("options");
        QTest::addColumn<bool>("loaded");
        QTest::newRow("no options") << "" << false;
        QTest::newRow("exact") << "client=acme" << true;
        QTest::newRow("other case, among others") << "debug;CLIENT=ACME;x=1" << true;
        QTest::newRow("longer entry") << "client=acme2" << false;
        QTest::newRow("prefix only") << "client=acm" << false;
    }
    void clientFilter()
    {
        QFETCH(QString, options);
        QFETCH(bool, loaded);
        auto hw = Load(FFixture, options);
        // Family FB and profile 12 are tied to the client entry and must appear or vanish
        // together.
        QCOMPARE(hw->Families.Find(QStringLiteral("FB")) != nullptr, loaded);
        QCOMPARE(hw->DevicesProfiles.FindProfile(12) != nullptr, loaded);
        // FA carries no such condition; finding it shows that a missing FB is the filter at work
        // and not a failed load.
        QVERIFY(hw->Families.Find(QStringLiteral("FA")));
    }

    void fixtureRecords()
    {
        auto hw = Load(FFixture);
        QVERIFY(hw->Active());
        QVERIFY(!hw->Families.Find(QStringLiteral("FA"))->IsIEC); // "true" in lower case
        QVERIFY(hw->Families.Find(QStringLiteral("FC"))->IsIEC);
        QVERIFY(!hw->Families.Find(QStringLiteral("fa"))); // names compare exactly
        TDeviceProfile *in = hw->DevicesProfiles.FindProfile(10);
        QVERIFY(in);
        // The profile has "columns" with an empty value, so the default of 20 must not come back.
        QCOMPARE(in->GetProperty(QStringLiteral("columns"), QStringLiteral("20")), QString());
        // Groups ordered by ORDER then DIRECTION.
        QCOMPARE(int(in->IOs.size()), 2);
        QCOMPARE(in->IOs[0]->Prefix, QStringLiteral("%I"));
        QCOMPARE(in->GetIOPointsQty(1, iodOutput), 4);
        QCOMPARE(in->GetIOPointsQty(2, iodOutput), 0);
        QCOMPARE(in->Comms.front()->Description(), QStringLiteral("Unknown"));
        // The model is padded before the description. Catalog tree captions use one space less, so
        // the two texts are not interchangeable.
        QCOMPARE(in->ToString(), QStringLiteral("IN8          Input module"));
        // The family narrows this lookup: family 1 gives the device and family 3 gives nothing,
        // while a null family leaves that condition out.
        QCOMPARE(hw->DevicesProfiles.FindProfile(3, 1, hw->Families.Find(1)), in);
        QVERIFY(!hw->DevicesProfiles.FindProfile(3, 1, hw->Families.Find(3)));
        QCOMPARE(hw->DevicesProfiles.FindProfile(3, 1, nullptr), in);
    }

    // The rows of the device tables are read a table at a time: rows of
    // several devices, mixed in the table, each stay with their device in
    // the order of the table.
    void rowsOfMixedDevicesStayWithTheirDevice()
    {
        const QString file = FDir.filePath(QStringLiteral("mixed.abs"));
        // Works on a copy so that the added rows do not reach the other tests. QFile::copy refuses
        // to overwrite, so the name must not be in use yet.
        QVERIFY(QFile::copy(FFixture, file));
        // The port rows alternate between devices 3, 10 and 3 again. A reader that took the rows
        // of a device to be contiguous would lose or misplace "Third".
        QCOMPARE(
            Sqlite(file, QStringLiteral("INSERT INTO DEVICES_COMM VALUES (3, 'First', 0, ''), (10, 'Second', 0, ''),"
                                        " (3, 'Third', 0, '');"
                                        "INSERT INTO RELATION_DEVICES_FAMILIES VALUES (10, 3);")),
            QString());
        auto hw = Load(file);
        // Port names of one device in the order they were loaded; the code must exist, as the
        // profile is not checked for null.
        const auto names = [&hw](int code) {
            QStringList out;
            for (const auto &comm : hw->DevicesProfiles.FindProfile(code)->Comms)
                out << comm->Name;
            return out;
        };
        QCOMPARE(names(3), QStringList({QStringLiteral("First"), QStringLiteral("Third")}));
        // "Port" comes from the fixture itself, and the inserted row has to follow it.
        QCOMPARE(names(10), QStringList({QStringLiteral("Port"), QStringLiteral("Second")}));
        // The inserted relation adds family 3 behind the existing family 1 without replacing it.
        QCOMPARE(hw->DevicesProfiles.FindProfile(10)->FamilyIds, std::vector<int>({1, 3}));
        // Two added ports must not multiply the device's I/O groups, as a careless join of the
        // tables would.
        QCOMPARE(int(hw->DevicesProfiles.FindProfile(3)->IOs.size()), 1);
    }

    // The search takes the smallest rack that holds the wanted number of slots, but not one that
    // is far too large. In family 1 a request for 3 or 4 gives the 4-slot rack, 8 passes on to
    // code 4, and 9 finds nothing.
    void findChassis()
    {
        auto hw = Load(FFixture);
        const TControllerFamily *a = hw->Families.Find(1);
        const TControllerFamily *c = hw->Families.Find(3);
        QCOMPARE(hw->DevicesProfiles.FindChassis(3, a)->Code, 2); // first of the two 4-slot racks
        QCOMPARE(hw->DevicesProfiles.FindChassis(4, a)->Code, 2);
        QCOMPARE(hw->DevicesProfiles.FindChassis(8, a)->Code, 4);
        QVERIFY(!hw->DevicesProfiles.FindChassis(9, a));
        QVERIFY(!hw->DevicesProfiles.FindChassis(3, c)); // racks of 2 and 200: surplus too large
        QCOMPARE(hw->DevicesProfiles.FindChassis(200)->Code, 5);
        // An explicit null family finds nothing for 3 slots, although family 1 has a rack that
        // would serve.
        QVERIFY(!hw->DevicesProfiles.FindChassis(3, nullptr));
    }

    void temperatureLookups()
    {
        auto hw = Load(FFixture);
        const QString tc = QStringLiteral("thermocouple");
        // A sensor without a row of its own gets fixed fallback values: 64536 as minimum, 65535 as
        // type and 6000 as maximum.
        QCOMPARE(hw->GetTemperatureMin(tc, QStringLiteral("T"), false), 64536);
        QCOMPARE(hw->GetTemperatureType(tc, QStringLiteral("T"), true), 65535);
        QCOMPARE(hw->GetTemperatureMax(tc, QStringLiteral("T"), false), 6000);
        // The last argument chooses between two sets of limits for the same sensor: the minimum of
        // J is -2100 with false and -2000 with true.
        QCOMPARE(hw->GetTemperatureMin(tc, QStringLiteral("J"), false), -2100);
        QCOMPARE(hw->GetTemperatureMin(tc, QStringLiteral("J"), true), -2000);
        QCOMPARE(hw->GetTemperatureMin(tc, QStringLiteral("j"), true), 64536); // exact comparison
        // The pt100 takes the cold-junction columns of the first type-0 row.
        QCOMPARE(hw->GetTemperatureMax(QStringLiteral("pt100"), QStringLiteral("J"), false), 8499);
        // The sensor name plays no part for pt100: it was "J" in the check above and is empty
        // here.
        QCOMPARE(hw->GetTemperatureType(QStringLiteral("pt100"), QString(), false), 17);
    }

    void catalogTree()
    {
        auto hw = Load(FFixture);
        TCatalogTreeModel model;
        // The tree is built for one family, so it shows only what family 1 can use.
        hw->BuildCatalogTree(model, hw->Families.Find(1));
        // Classes by ORDER; the analog class has no device and disappears.
        QCOMPARE(Captions(model), QStringList({"Digital modules", "Racks"}));
        const QModelIndex digital = model.index(0, 0);
        // "Digital outputs" holds only an unavailable device; the loose
        // module follows the subclass nodes.
        QCOMPARE(Captions(model, digital), QStringList({"Digital inputs", "LOOSE       Loose module"}));
        const QModelIndex inputs = model.index(0, 0, digital);
        QCOMPARE(Captions(model, inputs), QStringList({"IN8         Input module"}));
        const QModelIndex leaf = model.index(0, 0, inputs);
        // Compared as pointers: a leaf refers to the catalog's own profile object, so the catalog
        // must outlive any use of ProfileAt.
        QCOMPARE(model.ProfileAt(leaf), hw->DevicesProfiles.FindProfile(10));
        // A device carries no image, shown as -1, while its subclass node has one.
        QCOMPARE(leaf.data(TCatalogTreeModel::ImageRole).toInt(), -1);
        QCOMPARE(inputs.data(TCatalogTreeModel::ImageRole).toInt(), 3);
        // Row, column and internal pointer must all survive the way down and back up, or views
        // would lose their place in the tree.
        QCOMPARE(model.parent(leaf), inputs);
        QCOMPARE(Captions(model, model.index(1, 0)).size(), 4);
    }

    void compatibleDevice()
    {
        auto hw = Load(FFixture);
        const TDeviceProfile *r4 = hw->DevicesProfiles.FindProfile(2);
        // Compatibility has a direction. Device 2 of family 1 maps to device 5 in family 3, while
        // the same device asked for from family 3 to family 1 gives nothing.
        QCOMPARE(hw->GetCompatibleDevice(hw->Families.Find(1), hw->Families.Find(3), r4)->Code, 5);
        QVERIFY(!hw->GetCompatibleDevice(hw->Families.Find(3), hw->Families.Find(1), r4));
    }

    void openFailure_data()
    {
        QTest::addColumn<QByteArray>("content");
        // Empty content means that no file is written at all.
        QTest::newRow("missing file") << QByteArray();
        // 38 bytes repeated 200 times make 7600, well beyond the 100-byte SQLite header, so the
        // file is refused for its content and not for being too short.
        QTest::newRow("not a database") << QByteArray("this is not a catalog, just some text\n").repeated(200);
    }
    void openFailure()
    {
        QFETCH(QByteArray, content);
        const QString file = FDir.filePath(QStringLiteral("bad.abs"));
        // Both rows use the same name, and the first needs the file to be absent.
        QFile::remove(file);
        if (!content.isEmpty()) {
            // The inner scope closes and flushes the file before the catalog tries to open it.
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        // Declared before the catalog and so destroyed after it, which keeps the recorder alive
        // for as long as the catalog may report to it.
        TScriptedDialogs dialogs;
        TDialogsScope scope(dialogs);
        // Load is not used here because the result of Open itself is under test.
        TGlobalHardware hw;
        hw.SetFileName(file);
        QVERIFY(!hw.Open());
        QVERIFY(!hw.Active());
        // The message names the file the workbench looked for.
        QVERIFY2(hw.ErrorMsg().contains(QDir::toNativeSeparators(file)), qPrintable(hw.ErrorMsg()));
        QCOMPARE(int(dialogs.Shown.size()), 1);
        QCOMPARE(dialogs.Shown[0].text, hw.ErrorMsg());
        // The builders must cope with a catalog that is not open and leave their lists empty.
        hw.BuildControllerFamilies();
        hw.BuildDevicesProfiles();
        hw.BuildTemperature();
        QCOMPARE(hw.Families.Count(), 0);
        QCOMPARE(hw.DevicesProfiles.Count(), 0);
        // With no open catalog the query answers null, even for null arguments.
        QVERIFY(!hw.GetCompatibleDevice(nullptr, nullptr, nullptr));
        // The tree keeps what it showed.
        auto good = Load(FFixture);
        TCatalogTreeModel model;
        good->BuildCatalogTree(model, good->Families.Find(1));
        // The captions stay readable after the catalog is gone, because the model holds the texts
        // itself.
        good.reset();
        const QStringList before = Captions(model);
        hw.BuildCatalogTree(model, nullptr);
        QCOMPARE(Captions(model), before);
        // SQLite by default creates a missing file when it opens one. For the first row this check
        // fails if that happened; for the second the content is not empty and the file is meant to
        // be there.
        QVERIFY(!QFile::exists(file) || !content.isEmpty()); // never created
    }

    // The catalog read on a thread of its own: the same families, profiles
    // and temperatures as one read here, its later queries (the catalog
    // tree, a compatible device) answered on this thread, and a catalog
    // that cannot be opened told once, when it is taken.
    void readAsideAnswersOnTheWindowsThread()
    {
        TGlobalHardwareRead read(FFixture);
        std::unique_ptr<TGlobalHardware> aside = read.Take();
        QVERIFY(aside->Active());
        TCatalogTreeModel model;
        aside->BuildCatalogTree(model, aside->Families.Find(1));
        QCOMPARE(Captions(model), QStringList({"Digital modules", "Racks"}));
        const TDeviceProfile *r4 = aside->DevicesProfiles.FindProfile(2);
        QCOMPARE(aside->GetCompatibleDevice(aside->Families.Find(1), aside->Families.Find(3), r4)->Code, 5);
        // The counts are kept in locals because this catalog has to be released before the one to
        // compare with is opened.
        const int families = aside->Families.Count();
        const int profiles = aside->DevicesProfiles.Count();
        const size_t temperatures = aside->Temperatures.size();
        aside.reset(); // one connection of that name at a time
        auto here = Load(FFixture);
        QCOMPARE(families, here->Families.Count());
        QCOMPARE(profiles, here->DevicesProfiles.Count());
        QCOMPARE(temperatures, here->Temperatures.size());
        here.reset();

        TScriptedDialogs dialogs;
        TDialogsScope scope(dialogs);
        const QString missing = FDir.filePath(QStringLiteral("missing.abs"));
        TGlobalHardwareRead failing(missing);
        QCOMPARE(int(dialogs.Shown.size()), 0);
        // A failed read still hands over a catalog object, closed and empty, so the caller asks
        // Active and does not test for null.
        const std::unique_ptr<TGlobalHardware> none = failing.Take();
        QVERIFY(!none->Active());
        QCOMPARE(none->Families.Count(), 0);
        QCOMPARE(int(dialogs.Shown.size()), 1);
        QCOMPARE(dialogs.Shown[0].text, none->ErrorMsg());
        QVERIFY(none->ErrorMsg().contains(QDir::toNativeSeparators(missing)));
    }

    void shippedFamilies()
    {
        auto hw = Load(ShippedCatalog());
        QVERIFY2(hw->Active(), qPrintable(hw->ErrorMsg()));
        QStringList names;
        for (int i = 0; i < hw->Families.Count(); ++i)
            names << hw->Families[i]->Name;
        // K7C is left out because it needs the client=oem1 option, although its row is in the
        // table, as the "families" statement further down shows.
        QCOMPARE(names, QStringList({"K7M", "K7S", "K7R", "K7H"}));
        auto withClient = Load(ShippedCatalog(), QStringLiteral("client=oem1"));
        QVERIFY(withClient->Families.Find(QStringLiteral("K7C")));
        QVERIFY(withClient->DevicesProfiles.FindProfile(1103));
        QVERIFY(!hw->DevicesProfiles.FindProfile(1103));

        const TControllerFamily *m = hw->Families.Find(QStringLiteral("K7M"));
        const TControllerFamily *s = hw->Families.Find(QStringLiteral("K7S"));
        const TControllerFamily *r = hw->Families.Find(QStringLiteral("K7R"));
        // K7M passes whether it states 1 or leaves the key out, as the default is also 1. For the
        // other families the expected value differs from the default, so the key must really be
        // there.
        QCOMPARE(m->GetProperty(QStringLiteral("build_config"), QStringLiteral("1")), QStringLiteral("1"));
        QCOMPARE(s->GetProperty(QStringLiteral("build_config"), QStringLiteral("1")), QStringLiteral("2"));
        QCOMPARE(r->GetProperty(QStringLiteral("auto_recognize"), QStringLiteral("false")), QStringLiteral("true"));
        QCOMPARE(hw->Families.Find(QStringLiteral("K7H"))->GetProperty(QStringLiteral("hmi_split"), QString()),
                 QStringLiteral("true"));
        QVERIFY(m->IsIEC);
        QVERIFY(!hw->Families.Find(QStringLiteral("K7H"))->IsIEC);
    }

    void shippedProfiles()
    {
        auto hw = Load(ShippedCatalog());
        const TDevicesProfiles &p = hw->DevicesProfiles;
        const TControllerFamily *m = hw->Families.Find(QStringLiteral("K7M"));
        const TControllerFamily *s = hw->Families.Find(QStringLiteral("K7S"));
        // Targets of the old profile codes 802..807.
        for (int code : {108, 109, 706, 410, 411, 412})
            QVERIFY2(p.FindProfile(code), qPrintable(QString::number(code)));
        // The old codes must have no profile of their own.
        for (int code = 802; code <= 807; ++code)
            QVERIFY(!p.FindProfile(code));
        // The same smallest-fit rule on real racks: 3 and 4 slots share code 201, 9 moves up to
        // 203, and in K7S 12 is still served while 13 is not.
        QCOMPARE(p.FindChassis(4, m)->Code, 201);
        QCOMPARE(p.FindChassis(3, m)->Code, 201);
        QCOMPARE(p.FindChassis(9, m)->Code, 203);
        QCOMPARE(p.FindChassis(1, s)->Code, 211);
        QCOMPARE(p.FindChassis(12, s)->Code, 215);
        QVERIFY(!p.FindChassis(13, s));
        for (const char *model : {"8250.15", "8250.15P", "7130.15R", "7130.15M", "8250.15C"}) {
            bool found = false;
            // Model and class must match on the same profile; the model number under another class
            // does not count.
            for (int i = 0; i < p.Count(); ++i)
                found = found || (p[i]->Model == QLatin1String(model) && p[i]->DeviceClass == DC_COMM);
            QVERIFY2(found, model);
        }
        QVERIFY(p.FindProfile(605)->IsCanopenMaster());
        // Index 1 relies on the ports keeping the order of their table.
        QCOMPARE(p.FindProfile(101)->Comms[1]->Description(), QStringLiteral("RS485"));
        QCOMPARE(p.FindProfile(102)->Comms[1]->GetProperty(QStringLiteral("frames_modbus"), "false"),
                 QStringLiteral("true"));
        QCOMPARE(p.FindProfile(901)->Supply24V, 800);
        QCOMPARE(p.FindProfile(402)->CurrentM12V, 60);
        QVERIFY(p.FindProfile(401)->HasAnalogIO());
        QCOMPARE(p.FindProfile(809)->GetProperty(QStringLiteral("columns"), QStringLiteral("20")),
                 QStringLiteral("40"));
        // Pointers can be compared because both profiles come from the same loaded catalog.
        QCOMPARE(hw->GetCompatibleDevice(m, s, p.FindProfile(101)), p.FindProfile(103));
        const QString tc = QStringLiteral("thermocouple");
        // The shipped table has rows for PT100, J and K only, so T gives the fallback minimum.
        QCOMPARE(hw->GetTemperatureMin(tc, QStringLiteral("T"), false), 64536);
        QCOMPARE(hw->GetTemperatureMax(tc, QStringLiteral("K"), false), 13720);
        QCOMPARE(hw->GetTemperatureMax(QStringLiteral("pt100"), QString(), false), 8500);
    }

    void shippedTree()
    {
        auto hw = Load(ShippedCatalog());
        TCatalogTreeModel model;
        hw->BuildCatalogTree(model, hw->Families.Find(QStringLiteral("K7M")));
        const QStringList classes = Captions(model);
        QCOMPARE(classes.first(), QStringLiteral("CPUs"));
        QVERIFY(!classes.contains(QStringLiteral("CPUs with panel")));
        QVERIFY(!classes.contains(QStringLiteral("Expansion modules")));
        // If the class were missing, indexOf would give -1 and an invalid index. The next lookup
        // would then land on the top level, where the caption check stops the test.
        const QModelIndex digital = model.index(int(classes.indexOf(QStringLiteral("Digital modules"))), 0);
        const QModelIndex inputs = model.index(0, 0, digital);
        QCOMPARE(inputs.data().toString(), QStringLiteral("Digital inputs"));
        // Captions hold the description after the model number, so they are joined and searched as
        // text; QStringList::contains would want the whole caption.
        const QString all = Captions(model, inputs).join('|');
        QVERIFY(all.contains(QStringLiteral("7010.08")));
        QVERIFY(!all.contains(QStringLiteral("7010.32"))); // not available
    }

    // The catalog's own statements run on the shipped file with the real tool.
    void sqliteRunsTheStatements_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("expected");
        QTest::newRow("families") << "select NAME from FAMILIES;"
                                  << "K7M\nK7S\nK7R\nK7H\nK7C";
        // ORDER is an SQL keyword and has to be quoted when it names a column.
        QTest::newRow("groups in order")
            << "select PREFIX, QUANTITY from DEVICES_IO where DEVICE_CODE = 101 order by \"ORDER\", DIRECTION;"
            << "%I|8\n%Q|6\n%ID|2";
        QTest::newRow("ports") << "select NAME, COMM_CLASS_CODE from DEVICES_COMM where DEVICE_CODE = 601;"
                               << "Port A|5\nPort B|6";
        QTest::newRow("classes") << "select CODE from DEVICES_CLASSES order by \"ORDER\" limit 3;"
                                 << "1\n11\n2";
        QTest::newRow("subclasses")
            << "select CODE from DEVICES_SUBCLASSES where DEVICE_CLASS_CODE = 3 order by \"ORDER\";"
            << "3\n4\n5\n8";
        // The order column decides and not the code, which is why 204 comes before 201.
        QTest::newRow("tree devices") << "select d.CODE from DEVICES d, RELATION_DEVICES_FAMILIES r where CLASS = 2 "
                                         "and SUBCLASS = 0 and d.CODE = "
                                         "r.DEVICE_CODE and r.FAMILY_CODE = 1 order by d.\"ORDER\";"
                                      << "204\n201\n202\n203";
        QTest::newRow("compatibility")
            << "select target_device from compatibility where origin_family = 1 and origin_device = 202 and "
               "target_family = 2;"
            << "214";
        QTest::newRow("temperature") << "select SENSOR_SUB, MIN from TEMPERATURE;"
                                     << "PT100|-2000\nJ|-2100\nK|-2700";
        QTest::newRow("every class has a device") << "select count(distinct CLASS) from DEVICES;"
                                                  << "12";
        // The keys the hardware and CPU I/O tables read, on devices of a
        // family of each build configuration.
        const auto families = [](const char *condition) {
            return QStringLiteral("select f.NAME from FAMILIES f where f.CODE in (1, 2) and exists (select 1 from "
                                  "DEVICES d join RELATION_DEVICES_FAMILIES r on r.DEVICE_CODE = d.CODE where "
                                  "r.FAMILY_CODE = f.CODE and %1) order by f.CODE;")
                .arg(QLatin1String(condition));
        };
        const QString both = QStringLiteral("K7M\nK7S");
        QTest::newRow("CPU I/O table") << families("d.CLASS = 1 and d.METADATA like '%digital_schema=1%'") << both;
        QTest::newRow("low-pass filter") << families("d.METADATA like '%special_build=fir_low_pass%'") << both;
        QTest::newRow("hot swap") << families("d.METADATA like '%hotswap=1%'") << both;
        QTest::newRow("analog input types") << families("d.METADATA like '%analog_input_INT_type=%'") << both;
        QTest::newRow("analog output types") << families("d.METADATA like '%analog_output_UINT_type=%'") << both;
        QTest::newRow("analog scales") << families("d.METADATA like '%in_max_scale=%'") << both;
        QTest::newRow("counter analog output") << families("d.METADATA like '%has_analog_output=true%'") << both;
        QTest::newRow("generic slave")
            << families("d.CLASS = 6 and d.METADATA like '%generic=true%' and d.METADATA like '%generic_config=%'")
            << both;
        // The chassis line alone addresses a group through another slot.
        QTest::newRow("slot index") << families("exists (select 1 from DEVICES_IO i where i.DEVICE_CODE = d.CODE and "
                                                "i.METADATA like '%slot_index=3%')")
                                    << "K7S";
    }
    void sqliteRunsTheStatements()
    {
        QFETCH(QString, statement);
        QFETCH(QString, expected);
        // The tool works on the shipped file itself and not on a copy, so the statements in the
        // table must only read.
        QCOMPARE(Sqlite(ShippedCatalog(), statement), expected);
    }
};

// A core application without a GUI is enough, because the tree is checked through its model and
// dialogs are recorded. The moc include below is needed as the Q_OBJECT class is declared in a
// source file.
QTEST_GUILESS_MAIN(TestCatalog)
#include "tst_catalog.moc"
