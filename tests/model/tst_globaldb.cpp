// Memory areas and the global data block on the shipped families.
#include "model/globals/FamilySpec.h"
#include "model/globals/GlobalDBEditor.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/globals/GlobalDataBlockHost.h"
#include "model/globals/UnnamedVariables.h"
#include "model/iec/ElementaryTypes.h"
#include "model/iec/IECDataTypes.h"
#include "model/library/LibraryReader.h"
#include "model/library/SystemLibraries.h"
#include "model/log/LogManager.h"
#include "model/settings/Settings.h"
#include "platform/K7Exception.h"
#include "project/controller/Controller.h"
#include "project/controller/IOAreaAdapter.h"
#include "support/IECTypes.h"

#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Checks the memory areas and the global data block: how a family's documents become groups, how
// names and addresses are looked up, and how checks, length changes and saved documents behave.
// Before each test init reloads the K7M libraries, empties the log and builds a new block on the
// host stub, which answers what a project would. Tests then add variables to the block's groups
// and compare what look-ups return and what the recording sink received. Others work on a bare
// memory area or on small documents written to a temporary folder. The host outlives the single
// tests, so one that turns its switches turns them back.
class THostStub : public IGlobalDataBlockHost {
public:
    TController FController;
    bool Unused = true, ConfigOne = false;
    // Filled by the block once RecordUses is given this list; init empties it between tests.
    std::vector<TIECReference *> UsedList;
    int Unsaved = 0;
    std::vector<const TIECGlobalVariables *> DeviceGroups;
    // The group that counts as the CPU's. DeviceClassOf answers 1 for it and 5 for the others, so
    // a test turns a group into CPU inputs by pointing here.
    const TIECGlobalVariables *CpuGroup = nullptr;

    const TController *Controller() const override { return &FController; }
    QString ControllerName() const override { return FController.Name(); }
    bool BuildConfigurationIsOne() const override { return ConfigOne; }
    bool UnusedVariablesWarning() const override { return Unused; }
    void SetUnsaved() override { ++Unsaved; }
    // A slot number is taken as the device's index, so tests need no device list behind the block.
    int DeviceIndexBySlot(int slot) const override { return slot; }
    int DeviceClassOf(const TIECGlobalVariables *group) const override { return group == CpuGroup ? 1 : 5; }
    std::vector<const TIECGlobalVariables *> DeviceIOGroups() const override { return DeviceGroups; }
};

// Records the calls that steer the editor as text, in the order they arrive, so that one list
// comparison covers both the calls and their sequence.
class TEditorStub : public IGlobalDBEditor {
public:
    QStringList Calls;
    void ShowController(const TController *) override { Calls << QStringLiteral("show"); }
    void SelectArea(int index) override { Calls << QStringLiteral("area %1").arg(index); }
    // The three combo questions answer 7, 8 and 9, so the number passed on to SelectGroup tells
    // which of them the block asked.
    int GetDeviceComboIndex(const TIECGlobalVariables *) const override { return 7; }
    int GetNetRemoteComboIndex(const TIECGlobalVariables *) const override { return 8; }
    int GetGroupComboIndex(const TIECGlobalVariables *) const override { return 9; }
    int SelectedArea() const override { return -1; }
    void RefreshGrid() override {}
    void RefreshInfo(const TDevice *) override {}
    bool IsActivePage() const override { return false; }
    void SelectGroup(int index) override { Calls << QStringLiteral("group %1").arg(index); }
    void GotoNode(int index, const QString &name) override
    {
        Calls << QStringLiteral("node %1 %2").arg(index).arg(name);
    }
};

// Turns a textual declaration such as ARRAY [1..3] OF INT into the properties of a variable and
// adds it to the group. The group owns the result; the returned pointer is for further settings.
TIECGlobalVariable *AddFree(TIECGlobalVariables &group, const QString &name, const QString &declaration)
{
    return group.Add(K7Test::GlobalDeclaration(group, name, declaration));
}

// The result is dereferenced without a check, so the prefix must belong to a group that the area
// has.
TIECGlobalVariables &Group(TMemoryArea &area, const char *prefix)
{
    return *area.FindGlobalVariables(QString::fromLatin1(prefix));
}

// The data-type names the family's layout lists, set after set: a name the
// libraries do not know would be dropped without a word.
QList<int> ListedTypeCounts(const QString &family)
{
    // A document that cannot be opened or parsed gives an empty list, which then fails the
    // comparison with the counts of the loaded groups.
    QFile file(SystemLibraryFolder() + QStringLiteral("/families/") + family + QStringLiteral("/spec.xml"));
    QDomDocument document;
    if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file))
        return {};
    QList<int> counts;
    // The sets come in document order, and the comparison relies on that being the order of the
    // loaded groups, system area before user area. QDom drops text that is blank by default, so
    // the spaces between the type elements do not count as nodes.
    const QDomNodeList sets = document.elementsByTagName(QStringLiteral("set"));
    for (int i = 0; i < sets.size(); ++i)
        counts << sets.at(i).firstChildElement(QStringLiteral("dataTypes")).childNodes().size();
    return counts;
}

// The controller memory an area may take: from its address up to its largest size.
struct TFrame {
    // Borrowed from the block being checked and kept for the area's name in a failure text.
    const TMemoryArea *Area;
    // The end is exclusive, so two areas may touch. The 64-bit type keeps address plus size from
    // wrapping at 32 bits.
    qint64 Begin, End;
};

} // namespace

// Members are destroyed in reverse order: the block goes before the host it was given, and the log
// before the sink it writes to. A new member that refers to one of these belongs after it.
class TestGlobalDB : public QObject {
    Q_OBJECT

    TRecordingMessageSink FSink;
    TLogManager FLog{&FSink};
    THostStub FHost;
    std::unique_ptr<TGlobalDataBlock> FBlock;

    // A K7M block whose data block %MA holds one variable of every shape.
    void Populate(TGlobalDataBlock &block)
    {
        // The variables get the addresses %MA1 to %MA5 in the order they are added, and other
        // tests name them that way, for instance %MA2[9] or Path (%MA5). A new shape therefore
        // belongs at the end.
        TIECGlobalVariables &ma = Group(block.UserArea, "%MA");
        AddFree(ma, QStringLiteral("Count"), QStringLiteral("INT"));
        AddFree(ma, QStringLiteral("Table"), QStringLiteral("ARRAY [1..3] OF INT"))->GetMember(1)->Description =
            QStringLiteral("middle");
        AddFree(ma, QStringLiteral("Label"), QStringLiteral("STRING[5]"))->SetInitialValue(QStringLiteral("abc"));
        AddFree(ma, QStringLiteral("Pos"), QStringLiteral("POINT"));
        AddFree(ma, QStringLiteral("Path"), QStringLiteral("ARRAY [0..1] OF POINT"));
        // The places are assigned once the variables are in, starting at the group's own address
        // and following their sizes.
        ma.SetVariablesAddresses(ma.InitialAddress);
        // %MW is a group of fixed addresses: looking one up is enough to get a variable there,
        // which is then named and given a value. FindVariable returns the general reference type,
        // hence the cast.
        TIECGlobalVariable *word = static_cast<TIECGlobalVariable *>(block.FindVariable(QStringLiteral("%MW5")));
        word->SetName(QStringLiteral("Speed"));
        word->SetInitialValue(QStringLiteral("12"));
    }

private slots:
    void initTestCase()
    {
        // The log manager is a global pointer to a member of this object, so cleanupTestCase has
        // to take it back before the object is gone.
        SetLogManager(&FLog);
        FLog.SetLogMode(lmBuild);
    }
    void cleanupTestCase()
    {
        FreeSystemLibraries();
        SetLogManager(nullptr);
    }
    // Runs before each test and each data row. Of the host it resets the list of uses alone, so
    // tests that change ConfigOne, Unused or CpuGroup restore them themselves.
    void init()
    {
        // Loading libraries frees every type: the application's structure
        // comes back each time.
        LoadSystemLibraries(QStringLiteral("K7M"));
        TIECDataType *point = IECDataTypes().Add(QStringLiteral("POINT"), dtkUserDefined, QStringLiteral("Application"),
                                                 scApplication, nullptr, QString(), 0);
        point->AddMember(QStringLiteral("X"), IECDataTypes().Find(QStringLiteral("INT")), 0);
        point->AddMember(QStringLiteral("Flag"), IECDataTypes().Find(QStringLiteral("BOOL")), 0);
        // The size follows from the members, so it is worked out after both have been added;
        // variables of type POINT take their length from it.
        point->RefreshSize();
        // Both lists are emptied because findings of the build checks arrive in Build and a
        // corrupted document is reported in Messages. Clearing the log puts its counters back to
        // zero, which lets tests compare totals.
        FSink.Messages.clear();
        FSink.Build.clear();
        FLog.Clear();
        FHost.UsedList.clear();
        // The block is built after the libraries are loaded because its groups refer to the data
        // types by name and find them during InitializeDB.
        FBlock = std::make_unique<TGlobalDataBlock>(&FHost);
        FBlock->InitializeDB(QStringLiteral("K7M"));
    }

    // The one table of elementary sizes agrees with the library the
    // workbench ships, which the build reads the sizes from.
    void elementarySizesMatchTheShippedLibrary()
    {
        // The loop relies on the enumeration running without a gap from edtBool to edtByte, with a
        // row of names for each value. edtNone lies outside it and has size 0.
        for (int type = edtBool; type <= edtByte; ++type) {
            const TElementaryTypeNames *row = ElementaryTypeNames(type);
            const TIECDataType *declared = IECDataTypes().Find(QLatin1String(row->IecName));
            QVERIFY2(declared, row->IecName);
            QCOMPARE(ElementaryTypeSize(type), declared->Size);
        }
        QCOMPARE(ElementaryTypeSize(edtNone), 0);
    }

    // A family's layout and system-variable documents as read: areas found
    // wherever the layout puts them, sets taking their defaults, the
    // descriptions stopping at the first element of another name, and a
    // document that does not parse stopping with its path and the reason.
    // The outcome lists each area's address and size, then its groups
    // (prefix, address, length, type count, variable count).
    void familyDocumentsAsRead_data()
    {
        QTest::addColumn<QByteArray>("spec");
        QTest::addColumn<QByteArray>("system");
        QTest::addColumn<QString>("outcome");
        const QByteArray systemArea = "<area><global_variables_list><global_variables><prefix>%SX</prefix><slot>0"
                                      "</slot><variables><var><name>ONE</name><offset>0</offset><iec_name>%SX1"
                                      "</iec_name><data_type>BOOL</data_type></var></variables></global_variables>"
                                      "</global_variables_list></area>";
        // NOSUCH is no known type and is dropped, so the first group ends with one type out of
        // two. The element called other still becomes a group, as the children of sets are taken
        // whatever their name, and it starts at 100 + 8 = 108 because groups follow one another.
        const QByteArray systemSets = "<area><type>system</type><address>100</address><max_length>64</max_length>"
                                      "<sets><set><prefix>%SX</prefix><length>8</length><dataTypes><t>BOOL</t>"
                                      "<t>NOSUCH</t></dataTypes></set><other><length>4</length></other></sets></area>";
        // Reading the outcome: R, S and U are the first letters of the area names. %SX@100+8/1/1
        // is a group at address 100, 8 bytes long, with one type and one variable. The remote and
        // user areas do not appear in the layout and stay at 0 0.
        QTest::newRow("areas in a wrapper")
            << "<specification><recipes/><layout><memoryAreas>" + systemSets + "</memoryAreas></layout></specification>"
            << systemArea << "R 0 0; S 100 64 %SX@100+8/1/1 %@108+4/0/0; U 0 0";
        // An empty set shows the defaults: the prefix is a bare percent sign and the length 256,
        // which the area's maximum of 10 does not limit. An area without an address starts at 0,
        // and one of type other fills none of the three.
        QTest::newRow("memory areas as the root")
            << QByteArray("<memoryAreas><area><type>user</type><max_length>10</max_length><sets><set/></sets></area>"
                          "<area><type>other</type><address>5</address></area></memoryAreas>")
            << QByteArray() << "R 0 0; S 0 0; U 0 10 %@0+256/0/0";
        QTest::newRow("descriptions stop at another element")
            << "<specification><memoryAreas>" + systemSets + "</memoryAreas></specification>"
            << QByteArray("<area><global_variables_list><other/><global_variables><prefix>%SX</prefix><slot>0</slot>"
                          "</global_variables></global_variables_list></area>")
            << "R 0 0; S 100 64 %SX@100+8/1/0 %@108+4/0/0; U 0 0";
        // The document ends after 15 + 13 = 28 characters, which is the column reported. The
        // descriptions are well-formed here, so the error can come from the layout alone.
        QTest::newRow("truncated layout")
            << QByteArray("<specification><memoryAreas>") << systemArea
            << "Error reading the library document %1/families/FAM/spec (line 1, column 28): Premature end of "
               "document.";
        // The layout is complete this time, and the descriptions break off after 6 + 23 = 29
        // characters. The message has to name the second document, without its extension.
        QTest::newRow("truncated descriptions")
            << "<specification><memoryAreas>" + systemSets + "</memoryAreas></specification>"
            << QByteArray("<area><global_variables_list>")
            << "Error reading the library document %1/families/FAM/db_global_system_area (line 1, column 29): "
               "Premature end of document.";
    }

    void familyDocumentsAsRead()
    {
        QFETCH(QByteArray, spec);
        QFETCH(QByteArray, system);
        QFETCH(QString, outcome);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("families/FAM"));
        QVERIFY(QDir().mkpath(folder));
        // A row with an empty text writes no file, which is how a missing description document is
        // tested: it is no error. Each file is closed at the end of its loop step, so its content
        // is on disk before the block reads it.
        for (const auto &[name, text] : {std::pair{"/spec.xml", spec}, std::pair{"/db_global_system_area.xml", system}})
            if (!text.isEmpty()) {
                QFile file(folder + QLatin1String(name));
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write(text);
            }
        TGlobalDataBlock block(&FHost);
        QString found;
        try {
            // The second argument makes the block read below the temporary folder instead of the
            // installed libraries.
            block.InitializeDB(QStringLiteral("FAM"), dir.path());
            QStringList areas;
            // The order of the three areas is the order of the outcome column.
            for (const TMemoryArea *area : {&block.RemoteIOArea, &block.SystemArea, &block.UserArea}) {
                QString text =
                    QStringLiteral("%1 %2 %3").arg(area->Name.left(1)).arg(area->Address).arg(area->MaxLength);
                for (int g = 0; g < area->Count(); ++g) {
                    const TIECGlobalVariables &group = *area->GetItem(g);
                    text += QStringLiteral(" %1@%2+%3/%4/%5")
                                .arg(group.Prefix)
                                .arg(group.InitialAddress)
                                .arg(group.Length)
                                .arg(group.DataTypes.size())
                                .arg(group.Count());
                }
                areas << text;
            }
            found = areas.join(QStringLiteral("; "));
        } catch (const K7Exception &e) {
            // The message takes the place of the area list, so one column describes both good and
            // failing documents.
            found = e.Message();
        }
        // The temporary folder is known at run time only, so rows mark it with %1. A plain replace
        // does nothing in rows that do not contain the mark.
        QCOMPARE(found, QString(outcome).replace(QStringLiteral("%1"), dir.path()));
    }

    // The spec read once for the global data block and the controller gives
    // each what a DOM finds: the children of the first memoryAreas (the root
    // itself when so named, else depth first) and the root's first recipes
    // child, wherever they stand and however they nest.
    void familySpecAsADomFindsIt_data()
    {
        QTest::addColumn<QByteArray>("spec");
        const QByteArray areas = "<memoryAreas><area><type>system</type></area><area><type>user</type></area>"
                                 "</memoryAreas>";
        const QByteArray recipes = "<recipes><maxFrames>4</maxFrames><maxRecipes>32</maxRecipes></recipes>";
        QTest::newRow("recipes first") << "<specification>" + recipes + areas + "</specification>";
        QTest::newRow("recipes last") << "<specification>" + areas + recipes + "</specification>";
        // The recipes inside the first element are no child of the root and do not count. Of the
        // two that are, the first wins, so the limit is 4 and the 9 at the end is ignored. The
        // areas are found two levels down.
        QTest::newRow("areas deeper, later recipes ignored")
            << "<specification><a><b/>" + recipes + "</a>" + recipes + "<c><d>" + areas + "</d></c>" +
                   "<recipes><maxFrames>9</maxFrames></recipes></specification>";
        // One element encloses the other, and both must be found: the types system and user, then
        // the limit 2.
        QTest::newRow("areas inside the recipes") << QByteArray("<specification><recipes><maxFrames>2</maxFrames><x>") +
                                                         areas + "</x></recipes></specification>";
        // Here the recipes elements are children of memoryAreas and also of the root, so they
        // serve in both roles. The expected list is user, system, an empty type for the last
        // child, and then 3 from the first recipes.
        QTest::newRow("areas as the root, a recipes area")
            << QByteArray("<memoryAreas><area><type>user</type></area><recipes><type>system</type><maxFrames>3"
                          "</maxFrames></recipes><recipes><maxFrames>5</maxFrames></recipes></memoryAreas>");
        QTest::newRow("neither") << QByteArray("<specification><other/></specification>");
    }

    void familySpecAsADomFindsIt()
    {
        QFETCH(QByteArray, spec);
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("spec.xml")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(spec);
        // The file object lives on to the end of the test, so it is closed by hand; otherwise the
        // text could still sit in its buffer when the spec is read.
        file.close();
        const auto read = ReadFamilySpec(dir.filePath(QStringLiteral("spec")));
        QVERIFY(read);
        // The reading is flattened to a list of strings, the type of each area followed by the
        // recipe limit or none, so that it can be compared with the same list taken from a DOM.
        QStringList found;
        for (const TAreaSpec &area : read->Areas)
            found << area.Fields.Text(QLatin1StringView("type")).toString();
        found << (read->HasRecipes ? read->Recipes.Text(QLatin1StringView("maxFrames")).toString()
                                   : QStringLiteral("none"));
        QDomDocument document;
        QVERIFY(document.setContent(spec));
        const QDomElement root = document.documentElement();
        // elementsByTagName searches depth first and does not include the root itself, hence the
        // separate case for a root of that name. If nothing is found the element is null and the
        // loop below adds no area.
        const QDomElement layout = root.tagName() == QLatin1String("memoryAreas")
                                       ? root
                                       : root.elementsByTagName(QStringLiteral("memoryAreas")).item(0).toElement();
        QStringList expected;
        for (QDomElement area = layout.firstChildElement(); !area.isNull(); area = area.nextSiblingElement())
            expected << area.firstChildElement(QStringLiteral("type")).text();
        // firstChildElement looks at direct children and not deeper, unlike the search for the
        // areas.
        const QDomElement limits = root.firstChildElement(QStringLiteral("recipes"));
        expected << (limits.isNull() ? QStringLiteral("none")
                                     : limits.firstChildElement(QStringLiteral("maxFrames")).text());
        QCOMPARE(found, expected);
    }

    // Within shared reads the spec is read once, even when it changes
    // meanwhile; after them a read sees the file as it is.
    void familySpecReadOnceWhileShared()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("spec"));
        // The file is closed when the lambda returns, so the next read can see the new number.
        const auto write = [&](const QByteArray &frames) {
            QFile file(path + QStringLiteral(".xml"));
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("<specification><recipes><maxFrames>" + frames + "</maxFrames></recipes></specification>");
        };
        const auto frames = [&] {
            return ReadFamilySpec(path)->Recipes.Text(QLatin1StringView("maxFrames")).toString();
        };
        write("1");
        {
            // Sharing lasts as long as this object lives. The block around it matters: its closing
            // brace is what ends the shared reads before the last comparison.
            const TLibraryReader::TSharedReads shared;
            const auto first = ReadFamilySpec(path);
            write("2");
            {
                const TLibraryReader::TSharedReads nested;
                // Comparing pointers shows that the very same reading is returned, not an equal
                // one, although the file now says 2. An inner guard joins the outer one.
                QCOMPARE(ReadFamilySpec(path).get(), first.get());
            }
            // Still 1 after the inner guard is gone: ending a nested share must not end the outer
            // one.
            QCOMPARE(frames(), QStringLiteral("1"));
        }
        QCOMPARE(frames(), QStringLiteral("2"));
    }

    void shippedFamilies_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("canopen"); // the catalog lets it take a CANopen master
        QTest::newRow("K7M") << "K7M" << true;
        QTest::newRow("K7S") << "K7S" << true;
        QTest::newRow("K7R") << "K7R" << true;
        QTest::newRow("K7H") << "K7H" << false;
        QTest::newRow("K7C") << "K7C" << false;
    }

    void shippedFamilies()
    {
        QFETCH(QString, family);
        QFETCH(bool, canopen);
        // Replaces the K7M libraries that init loaded. This has to happen before the block is
        // initialized, since the layout names types of its own family.
        LoadSystemLibraries(family);
        TGlobalDataBlock block(&FHost);
        block.InitializeDB(family);
        QVERIFY(block.SystemArea.FindGlobalVariables(QStringLiteral("%SA")));
        QVERIFY(block.UserArea.Count() > 0);
        bool hasFree = false;
        for (TMemoryArea *area : {&block.SystemArea, &block.UserArea})
            for (int g = 0; g < area->Count(); ++g) {
                const TIECGlobalVariables &group = *area->GetItem(g);
                QVERIFY2(!group.DataTypes.empty(), qPrintable(group.Prefix));
                QVERIFY(group.VarLength > 0 && group.Length > 0);
                hasFree |= group.IsFree;
                if (g > 0) // the groups follow one another
                    QCOMPARE(group.InitialAddress,
                             area->GetItem(g - 1)->InitialAddress + uint32_t(area->GetItem(g - 1)->Length));
            }
        QVERIFY(hasFree);
        // Every listed type exists, and the areas' frames hold their groups
        // without overlapping one another.
        QList<int> loaded;
        // One count per group, system area first, to be set against the counts in the layout
        // document. A type name that was dropped while loading makes its group's count smaller.
        for (TMemoryArea *area : {&block.SystemArea, &block.UserArea})
            for (int g = 0; g < area->Count(); ++g)
                loaded << int(area->GetItem(g)->DataTypes.size());
        QCOMPARE(loaded, ListedTypeCounts(family));
        // A family that cannot take a CANopen master reserves no remote memory.
        QCOMPARE(block.RemoteIOArea.MaxLength > 0, canopen);
        QList<TFrame> frames;
        for (const TMemoryArea *area : {&block.RemoteIOArea, &block.SystemArea, &block.UserArea}) {
            // An area without a largest size takes no memory and cannot overlap, as with the
            // remote area of K7H and K7C.
            if (area->MaxLength <= 0)
                continue;
            QVERIFY2(area->GetSize() <= area->MaxLength, qPrintable(area->Name));
            frames.append({area, area->Address, qint64(area->Address) + area->MaxLength});
        }
        // Two ranges are apart when one ends at or before the start of the other. Each pair is
        // tested once, in both directions, and a failure names the two areas.
        for (int a = 0; a < frames.size(); ++a)
            for (int b = a + 1; b < frames.size(); ++b)
                QVERIFY2(frames[a].End <= frames[b].Begin || frames[b].End <= frames[a].Begin,
                         qPrintable(frames[a].Area->Name + QLatin1Char('/') + frames[b].Area->Name));
        QCOMPARE(Group(block.UserArea, "%MW").VarLength, 2);
        // The family's system variables are named and typed as their group.
        const TIECGlobalVariables &sx = Group(block.SystemArea, "%SX");
        QVERIFY(sx.Count() > 0);
        // Name and direct address have to lead to the same object, and the type must be one that
        // the group accepts.
        for (int i = 0; i < sx.Count(); ++i) {
            QVERIFY(!sx.GetItem(i)->Name().isEmpty());
            QVERIFY(sx.SupportsDataType(sx.GetItem(i)->DataType()));
            QCOMPARE(block.FindVariable(sx.GetItem(i)->Name()), sx.GetItem(i));
            QCOMPARE(block.FindVariable(sx.GetItem(i)->IECName), sx.GetItem(i));
        }
        // Besides passing the checks, an untouched family must produce no warning: both lists of
        // the sink stay empty.
        QVERIFY(block.SystemArea.CheckGlobalVars(FHost.FController.Name(), true));
        QVERIFY(block.UserArea.CheckGlobalVars(FHost.FController.Name(), true));
        QVERIFY(FSink.Messages.isEmpty());
        QVERIFY(FSink.Build.isEmpty());
    }

    void everyNameOfADataBlockResolves()
    {
        TGlobalDataBlock &block = *FBlock;
        Populate(block);
        const TIECGlobalVariables &ma = Group(block.UserArea, "%MA");
        int checked = 0;
        for (int i = 0; i < ma.Count(); ++i) {
            TIECGlobalVariable *variable = ma.GetItem(i);
            QCOMPARE(block.FindVariable(variable->IECName), variable);
            QCOMPARE(block.FindVariable(variable->Name().toLower()), variable);
            for (int m = 0; m < variable->Members().Count(); ++m) {
                TIECReference *member = variable->GetMember(m);
                // An element's name already contains that of its array, so Table[2] is cut down to
                // [2] before it is appended to %MA2 or Table. The member of a structure has its
                // bare name and needs the dot.
                const bool element = variable->VarType() == ivtArray;
                const QString suffix =
                    element ? member->Name().mid(variable->Name().size()) : QLatin1Char('.') + member->Name();
                QCOMPARE(block.FindVariable(variable->IECName + suffix), member);
                QCOMPARE(block.FindVariable(variable->Name() + suffix), member);
                ++checked;
                // A second level exists for the array of structures, giving paths such as
                // %MA5[0].X and Path[0].X.
                for (int s = 0; s < member->Members().Count(); ++s) {
                    const QString leaf = suffix + QLatin1Char('.') + member->GetMember(s)->Name();
                    QCOMPARE(block.FindVariable(variable->IECName + leaf), member->GetMember(s));
                    QCOMPARE(block.FindVariable(variable->Name() + leaf), member->GetMember(s));
                    ++checked;
                }
            }
        }
        // Three elements of Table, two members of Pos, two elements of Path and two members in
        // each of these: 11 in all. The count guards against loops that pass because they had
        // nothing to check.
        QCOMPARE(checked, 3 + 2 + 2 + 4);
        // Four ways to fail, all answered with null: an index outside the array, an unknown
        // member, an unknown group and an empty name.
        QVERIFY(!block.FindVariable(QStringLiteral("%MA2[9]")));
        QVERIFY(!block.FindVariable(QStringLiteral("%MA4.Nope")));
        QVERIFY(!block.FindVariable(QStringLiteral("%XX1")));
        QVERIFY(!block.FindVariable(QString()));
        QCOMPARE(block.FindVariable(QStringLiteral("speed")), block.FindVariable(QStringLiteral("%MW5")));
    }

    void fixedGroupRange()
    {
        TGlobalDataBlock &block = *FBlock;
        TIECGlobalVariables &mw = Group(block.UserArea, "%MW");
        // The length is in bytes, and a word takes two, so the valid addresses are %MW1 to %MW10.
        mw.Length = 20;
        TIECReference *third = block.FindVariable(QStringLiteral("%mw3"));
        QVERIFY(third);
        // Numbers start at 1, so the third word lies (3 - 1) * 2 = 4 bytes past the group's start.
        QCOMPARE(third->IOAddress(), mw.InitialAddress + 4);
        QCOMPARE(third->DataType(), mw.DefaultDataType());
        QVERIFY(block.FindVariable(QStringLiteral("%MW10")));
        QVERIFY(!block.FindVariable(QStringLiteral("%MW11")));
        QVERIFY(!block.FindVariable(QStringLiteral("%MW0")));
        TMemoryArea *area = nullptr;
        TIECGlobalVariables *group = nullptr;
        int variableIndex = 0, groupIndex = 0;
        QVERIFY(!block.FindVariable(QStringLiteral("%MW11"), area, group, variableIndex, groupIndex));
        // This overload also reports where the variable is. The index is the number in the address
        // less one, hence 9 for %MW10.
        QCOMPARE(block.FindVariable(QStringLiteral("%MW10"), area, group, variableIndex, groupIndex),
                 block.FindVariable(QStringLiteral("%MW10")));
        QCOMPARE(area, &block.UserArea);
        QCOMPARE(group, &mw);
        QCOMPARE(variableIndex, 9);
        QCOMPARE(groupIndex, block.UserArea.IndexOf(&mw));
    }

    // While a build holds them, the direct addresses no variable names yet
    // are answered at their place in the group, once each, and the group
    // (so the saved document) stays as it was; a declared one is the
    // group's own, and after the build a look-up adds to the group again.
    void unnamedAddressesDuringABuildLeaveTheGroup()
    {
        TGlobalDataBlock &block = *FBlock;
        TIECGlobalVariables &mw = Group(block.UserArea, "%MW");
        mw.Length = 20;
        // Looked up before the store is in place, so this word becomes a member of the group, and
        // the count taken next includes it.
        TIECReference *declared = block.FindVariable(QStringLiteral("%MW2"));
        const int count = mw.Count();
        TUnnamedVariables store;
        // From here on, look-ups of addresses without a variable are answered from the store,
        // which is declared in this test and so dies before the block.
        block.HoldUnnamedIn(&store);
        TIECReference *fourth = block.FindVariable(QStringLiteral("%MW4"));
        QVERIFY(fourth);
        QCOMPARE(fourth->IOAddress(), mw.InitialAddress + 6);
        QCOMPARE(fourth->DataType(), mw.DefaultDataType());
        // The variable knows its group although the group does not list it, so code that asks for
        // the group's properties works as usual.
        QCOMPARE(static_cast<TIECGlobalVariable *>(fourth)->GlobalVariables(), &mw);
        // A second look-up returns the same object, whatever the case of the letters, and so does
        // the overload that reports the position.
        QCOMPARE(block.FindVariable(QStringLiteral("%mw4")), fourth);
        TMemoryArea *area = nullptr;
        TIECGlobalVariables *group = nullptr;
        int variableIndex = 0, groupIndex = 0;
        QCOMPARE(block.FindVariable(QStringLiteral("%MW4"), area, group, variableIndex, groupIndex), fourth);
        QCOMPARE(block.FindVariable(QStringLiteral("%MW2")), declared);
        // The store does not widen the range: with 20 bytes, %MW11 is still not an address.
        QVERIFY(!block.FindVariable(QStringLiteral("%MW11")));
        QCOMPARE(mw.Count(), count);
        // The block outlives the store, so the store has to be detached before the test returns.
        block.HoldUnnamedIn(nullptr);
        TIECReference *added = block.FindVariable(QStringLiteral("%MW4"));
        // The held variable is not moved into the group; a new one is made. The old one is still
        // alive in the store, so the two pointers cannot be equal by reuse of the memory.
        QVERIFY(added && added != fourth);
        QCOMPARE(mw.Count(), count + 1);
    }

    void systemNameWinsAndUsedVariables()
    {
        TGlobalDataBlock &block = *FBlock;
        TIECGlobalVariables &ma = Group(block.UserArea, "%MA");
        // Repeats the name of a system variable. Looked up by name, the system's %SX1 is found, so
        // the user's variable cannot be reached that way.
        AddFree(ma, QStringLiteral("FIRST_SCAN"), QStringLiteral("BOOL"));
        AddFree(ma, QStringLiteral("Unused"), QStringLiteral("INT"));
        AddFree(ma, QStringLiteral("Table"), QStringLiteral("ARRAY [1..2] OF INT"));
        TIECReference *system = block.FindVariable(QStringLiteral("first_scan"));
        QVERIFY(system);
        QCOMPARE(static_cast<TIECGlobalVariable *>(system)->IECName, QStringLiteral("%SX1"));
        // Uses are recorded from this call on, and the list belongs to the host, where the warning
        // looks for it.
        block.RecordUses(&FHost.UsedList);
        block.FindVariable(QStringLiteral("Table[2]"));
        QCOMPARE(FHost.UsedList.size(), size_t(2)); // the element and its array
        // Table was used through its element and is not reported. FIRST_SCAN is, because the
        // look-up of that name went to the system variable.
        block.GenerateNotUsedVariablesWarning();
        const QStringList expected{QStringLiteral("Global variable %MA1:FIRST_SCAN was declared but never used"),
                                   QStringLiteral("Global variable %MA2:Unused was declared but never used")};
        for (const QString &text : expected)
            QVERIFY2(FSink.Build.filter(text).size() == 1, qPrintable(FSink.Build.join(QLatin1Char('\n'))));
        QCOMPARE(FLog.Warnings, 2);
        // With the host's switch off a second run adds nothing, and the count stays at 2.
        FHost.Unused = false;
        block.GenerateNotUsedVariablesWarning();
        FHost.Unused = true;
        QCOMPARE(FLog.Warnings, 2);
    }

    void checkGlobalVars()
    {
        TGlobalDataBlock &block = *FBlock;
        TIECGlobalVariables &mw = Group(block.UserArea, "%MW");
        mw.MaxModbusAddress = mw.ModbusAddress + 10; // 2048 words do not fit
        TIECGlobalVariable *untyped = static_cast<TIECGlobalVariable *>(block.FindVariable(QStringLiteral("%MW1")));
        // The three words get one fault apiece: no type, a type that %MW does not accept, and a
        // constant without an initial value. These are the three errors counted below.
        untyped->SetDataType(nullptr);
        TIECGlobalVariable *real = static_cast<TIECGlobalVariable *>(block.FindVariable(QStringLiteral("%MW2")));
        real->SetDataType(IECDataTypes().Find(QStringLiteral("REAL")));
        TIECGlobalVariable *constant = static_cast<TIECGlobalVariable *>(block.FindVariable(QStringLiteral("%MW3")));
        constant->SetAttribute(atbConstant);
        TIECGlobalVariables &mb = Group(block.UserArea, "%MB");
        // This string is a constant without an initial value as well, but no message is expected
        // for it.
        AddFree(mb, QStringLiteral("Text"), QStringLiteral("STRING[4]"))->SetAttribute(atbConstant);
        // Two variables lie past the group's last Modbus address, yet the group warns once.
        // Together with the warning for %MW this makes the two warnings.
        AddFree(mb, QStringLiteral("Far"), QStringLiteral("STRING[4]"))->SetModbusAddress(mb.MaxModbusAddress + 1);
        AddFree(mb, QStringLiteral("Farther"), QStringLiteral("STRING[4]"))->SetModbusAddress(mb.MaxModbusAddress + 2);
        QVERIFY(!block.UserArea.CheckGlobalVars(FHost.FController.Name(), true));
        const QStringList expected{
            QStringLiteral("Not all variables at %MW have modbus address to communicate."),
            QStringLiteral("Variable %MW1 does not have a defined data type"),
            QStringLiteral("Variable %MW2 has a defined data type that is not supported inside its group."),
            QStringLiteral("Variable %MW3 has a constant attribute but no initial value defined."),
            QStringLiteral("Not all variables at DataBlock have modbus address to communicate.")};
        QCOMPARE(FSink.Build.size(), expected.size());
        // The messages must come in this order: the group's range first, then its variables by
        // address, then the next group.
        for (int i = 0; i < expected.size(); ++i)
            QVERIFY2(FSink.Build.at(i).contains(expected.at(i)), qPrintable(FSink.Build.at(i)));
        QCOMPARE(FLog.Errors, 3);
        QCOMPARE(FLog.Warnings, 2);
        FSink.Build.clear();
        untyped->SetDataType(mw.DefaultDataType());
        real->SetDataType(mw.DefaultDataType());
        constant->SetInitialValue(QStringLiteral("1"));
        // The range is as short as before, but with false as the second argument it is not
        // reported. The three errors have been repaired, so nothing is left to say.
        QVERIFY(block.UserArea.CheckGlobalVars(FHost.FController.Name(), false));
        QVERIFY(FSink.Build.isEmpty());
    }

    void fixedModbusRange_data()
    {
        QTest::addColumn<int>("maxModbus");
        QTest::addColumn<bool>("warns");
        QTest::newRow("needs 20 registers") << 15 << true;
        QTest::newRow("fits") << 20 << false;
    }

    void fixedModbusRange()
    {
        QFETCH(int, maxModbus);
        QFETCH(bool, warns);
        TMemoryArea area(QStringLiteral("User"), mgUser);
        // 40 bytes in variables of 4 make ten double words. A Modbus register holds two bytes, so
        // 20 registers are needed: 15 are too few and 20 are just enough.
        TIECGlobalVariables *group = area.AddVariables(40, 0, 1, 0, QStringLiteral("%MD"), false, 4);
        group->MaxModbusAddress = maxModbus;
        QVERIFY(area.CheckGlobalVars(QString())); // the configuration's switch is on
        QCOMPARE(FLog.Warnings, warns ? 1 : 0);
        // The settings are shared by the whole program, so the switch is turned on again right
        // after the check. With it off, the number of warnings must not grow.
        Settings().compilerWarnings.modbusRange = false;
        QVERIFY(area.CheckGlobalVars(QString()));
        Settings().compilerWarnings.modbusRange = true;
        QCOMPARE(FLog.Warnings, warns ? 1 : 0);
    }

    void validateChange_data()
    {
        QTest::addColumn<int>("varLength");
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<int>("working");
        QTest::addColumn<int>("areaMax");
        QTest::addColumn<QString>("message");
        // 104 / 4 asks for 26 variables where 100 / 4 = 25 are allowed.
        QTest::newRow("too many") << 4 << 100 << 104 << 0 << "Max. quantity of variables for %MD is 25";
        QTest::newRow("no variable length") << 0 << 100 << 104 << 0 << "Invalid quantity of variables for %MD";
        // The other group asks for 100 bytes too, so the area would take 200 of its 150. A maximum
        // of 0 in the next row means that the area has no limit, and a group's maximum of -1 means
        // the same for the group.
        QTest::newRow("area too big") << 4 << 100 << 100 << 150 << "Max. area size is 150";
        QTest::newRow("no area limit") << 4 << 100 << 100 << 0 << QString();
        QTest::newRow("no group limit") << 4 << -1 << 4000 << 0 << QString();
    }

    void validateChange()
    {
        QFETCH(int, varLength);
        QFETCH(int, maxLength);
        QFETCH(int, working);
        QFETCH(int, areaMax);
        QFETCH(QString, message);
        TMemoryArea area(QStringLiteral("User"), mgUser);
        area.MaxLength = areaMax;
        TIECGlobalVariables *first = area.AddVariables(16, 1000, 1, 0, QStringLiteral("%MD"), false, varLength);
        first->MaxLength = maxLength;
        // ChangingLength is the length asked for, while Length stays at 16 until MakeChange has
        // accepted it.
        first->ChangingLength = working;
        TIECGlobalVariables *second = area.AddVariables(16, 1016, 1, 0, QStringLiteral("%MR"), false, 4);
        second->MaxLength = 100;
        second->ChangingLength = 100;
        QCOMPARE(area.ValidateChange(), message.isEmpty());
        QCOMPARE(area.Msg, message);
        // MakeChange has to refuse by itself what ValidateChange refuses, and leave the length
        // alone when it does.
        QCOMPARE(area.MakeChange(), message.isEmpty());
        QCOMPARE(first->Length, message.isEmpty() ? working : 16); // a refusal changes nothing
    }

    void makeChange()
    {
        TMemoryArea area(QStringLiteral("User"), mgUser);
        TIECGlobalVariables *first = area.AddVariables(8, 1000, 1, 0, QStringLiteral("%MW"), false, 2);
        TIECGlobalVariables *second = area.AddVariables(8, 1008, 1, 0, QStringLiteral("%MD"), false, 4);
        first->MaxLength = second->MaxLength = -1;
        first->ChangingLength = 16;
        first->RetentiveLength = 4;
        first->RetentiveChangingLength = 8;
        second->ChangingLength = 32;
        second->RetentiveChangingLength = 8;
        QVERIFY(area.MakeChange());
        QCOMPARE(first->InitialAddress, 1000u);
        // The first group grows from 8 to 16 bytes, so the second moves from 1008 to 1000 + 16 =
        // 1016.
        QCOMPARE(second->InitialAddress, 1016u);
        QCOMPARE(second->Length, 32);
        // The first group takes over the retentive length of 8 that was asked for, while the
        // second ends at 0 in spite of the same request.
        QCOMPARE(first->RetentiveLength, 8);
        QCOMPARE(second->RetentiveLength, 0);
        // An area without groups has nothing to refuse, so the change succeeds.
        QVERIFY(TMemoryArea(QStringLiteral("Empty"), mgUser).MakeChange());
    }

    void changeKeepsTheDeclaredVariables_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("touched");
        QTest::addColumn<int>("cut"); // bytes less than the group's variables take
        QTest::addColumn<QString>("message");
        const QString beyond = QStringLiteral("Variable %1 lies beyond the new quantity of variables for %2");
        // Speed (%MW5) is the last declared word: the group may end with it.
        QTest::newRow("ends at the last name") << "%MW" << QString() << 0 << QString();
        // Five words take 10 bytes. Two bytes less leave room for %MW1 to %MW4, and Speed at %MW5
        // would fall outside.
        QTest::newRow("cuts the last name") << "%MW" << QString() << 2 << beyond.arg("Speed (%MW5)", "%MW");
        // %MW9 lies past eight words.
        QTest::newRow("a word looked up only") << "%MW" << QString() << -6 << QString();
        // A description makes %MW9 count as declared, even without a name. The message then gives
        // its address alone, where Speed is shown by name and address.
        QTest::newRow("a description alone")
            << "%MW" << QStringLiteral("description") << -6 << beyond.arg("%MW9", "%MW");
        QTest::newRow("a type of its own") << "%MW" << QStringLiteral("type") << -6 << beyond.arg("%MW9", "%MW");
        // A group that does not shrink is left as the file gave it.
        QTest::newRow("unchanged, beyond already") << "%MW" << QStringLiteral("description") << 4 << QString();
        QTest::newRow("data block whole") << "%MA" << QString() << 0 << QString();
        QTest::newRow("data block cut") << "%MA" << QString() << 1 << beyond.arg("Path (%MA5)", "%MA");
    }

    // A group may not become shorter than the variables the user declared
    // in it: they would drop out of the grid while the programs that name
    // them still reach their places, now in the next group.
    void changeKeepsTheDeclaredVariables()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, touched);
        QFETCH(int, cut);
        QFETCH(QString, message);
        TGlobalDataBlock &block = *FBlock;
        Populate(block);
        TMemoryArea &area = block.UserArea;
        // Each group starts by asking for the length it has, so the one changed below is the only
        // reason for a refusal.
        for (int g = 0; g < area.Count(); ++g)
            area.GetItem(g)->ChangingLength = area.GetItem(g)->Length;
        TIECGlobalVariables &group = Group(area, prefix.toLatin1().constData());
        // The look-up itself puts %MW9 into the group in each row, and what the row touches then
        // decides whether it counts as declared.
        auto *word = static_cast<TIECGlobalVariable *>(block.FindVariable(QStringLiteral("%MW9")));
        if (touched == QLatin1String("description"))
            word->Description = QStringLiteral("spare");
        else if (touched == QLatin1String("type"))
            word->SetDataType(Group(area, "%MW").DataTypes.back());
        // A free group needs the size of its data block; the fixed one needs its words up to %MW5,
        // which is 5 * 2 = 10 bytes. A negative cut adds to this: 10 + 6 = 16 bytes are eight
        // words.
        const int used = group.IsFree ? int(group.DataBlockSize()) : 5 * group.VarLength;
        // The current length is lowered as well, to 10 - 4 = 6 bytes, so old and new length are
        // equal although declared words already lie beyond them.
        if (QByteArray(QTest::currentDataTag()).startsWith("unchanged"))
            group.Length = used - cut;
        group.ChangingLength = used - cut;
        // Read after the step above, as this is the length that a refused change has to leave in
        // place.
        const int length = group.Length;
        QCOMPARE(area.ValidateChange(), message.isEmpty());
        QCOMPARE(area.Msg, message);
        QCOMPARE(area.MakeChange(), message.isEmpty());
        QCOMPARE(group.Length, message.isEmpty() ? used - cut : length);
    }

    void groupIds()
    {
        TMemoryArea area(QStringLiteral("I/O"), mgIO);
        area.AddVariables(1, 0, 1, 0, QStringLiteral("%I"), false, 1);
        TIECGlobalVariables *second = area.AddVariables(1, 0, 1, 0, QStringLiteral("%I"), false, 1);
        area.AddVariables(1, 0, 1, 0, QStringLiteral("%Q"), false, 1);
        // Leaves a gap in the numbering, and the next id has to fill it with 3 instead of going on
        // to 5.
        area.GetItem(2)->Id = 4;
        QCOMPARE(area.GenerateGlobalVariablesId(), 3);
        area.DeleteGlobalVariables(second);
        // Deleting a group frees its id for the next one. The groups behind it move up, so %Q is
        // now at position 1, and the pointer to the deleted group may no longer be used.
        QCOMPARE(area.GenerateGlobalVariablesId(), 2);
        QCOMPARE(area.FindGlobalVariables(QStringLiteral("%Q")), area.GetItem(1));
    }

    void areaDocumentRoundTrip()
    {
        Populate(*FBlock);
        // The Modbus addresses of the data block are worked out before saving here and again after
        // loading the copy, so both texts are written from the same state.
        FBlock->AdjustDataBlockModbus();
        const QByteArray first = FBlock->UserArea.GetAsXmlText();
        // Producing the document counts as saving and clears the mark on the group.
        QVERIFY(!FBlock->UserArea.GetItem(0)->Modified());
        TGlobalDataBlock copy(&FHost);
        // The copy gets its groups from the family before the document fills them.
        copy.InitializeDB(QStringLiteral("K7M"));
        copy.UserArea.SetFromXmlDocument(first, true, false, QStringLiteral("C1.global_db"));
        copy.AdjustDataBlockModbus();
        // Loading is no change by the user, so the copy must not look unsaved.
        QVERIFY(!copy.UserArea.Modified());
        const QByteArray second = copy.UserArea.GetAsXmlText();
        // Comparing the two texts covers what the document holds. The next two checks pick details
        // that could be lost on both sides alike: the description of an array element and an
        // initial value.
        QCOMPARE(QString::fromUtf8(second), QString::fromUtf8(first));
        QCOMPARE(copy.FindVariable(QStringLiteral("Table[2]"))->Description, QStringLiteral("middle"));
        QCOMPARE(copy.FindVariable(QStringLiteral("speed"))->InitialValue(), QStringLiteral("12"));
    }

    void areaDocumentErrors()
    {
        TMemoryArea area(QStringLiteral("User"), mgUser);
        area.AddVariables(8, 0, 1, 0, QStringLiteral("%MW"), false, 2);
        // A root of the wrong name is reported under the given title and the area's name. The area
        // keeps its group and does not count as modified.
        area.SetFromXmlDocument("<wrong/>", true, false, QStringLiteral("C1.global_db"));
        QCOMPARE(FSink.Messages, QStringList{QStringLiteral("C1.global_db.User data corrupted")});
        QCOMPARE(area.Count(), 1);
        QVERIFY(!area.Modified());
        // The list ends at the first child of another name.
        area.SetFromXmlDocument("<area><global_variables_list><other/><global_variables><prefix>%MD</prefix>"
                                "<slot>0</slot></global_variables></global_variables_list></area>",
                                false, false, QStringLiteral("C1"));
        QCOMPARE(area.Count(), 1);
        QVERIFY(!area.FindGlobalVariables(QStringLiteral("%MD")));
    }

    void modbusToPhysical()
    {
        TGlobalDataBlock &block = *FBlock;
        Populate(block);
        const TIECGlobalVariables &ma = Group(block.UserArea, "%MA");
        const TIECGlobalVariable *second = ma.GetItem(1);
        // A register covers two bytes, so half the variable's distance from the group's start in
        // bytes is its distance in registers.
        const int modbus = ma.ModbusAddress + int(second->IOAddress() - ma.InitialAddress) / 2;
        QCOMPARE(block.ModbusToPhisicalAdd(modbus), int(second->IOAddress()));
        const TIECGlobalVariables &sw = Group(block.SystemArea, "%SW");
        // Three registers on means six bytes on. For %MD below, four registers are eight bytes,
        // the place of the third double word.
        QCOMPARE(block.ModbusToPhisicalAdd(sw.ModbusAddress + 3), int(sw.InitialAddress) + 6);
        const TIECGlobalVariables &md = Group(block.UserArea, "%MD");
        QCOMPARE(block.ModbusToPhisicalAdd(md.ModbusAddress + 4), int(md.InitialAddress) + 8);
        // An address that belongs to no group gives -1.
        QCOMPARE(block.ModbusToPhisicalAdd(-5), -1);
    }

    void sequencesAndRanges()
    {
        TGlobalDataBlock &block = *FBlock;
        TIECReference *first = block.FindVariable(QStringLiteral("%MW7"));
        QList<TIECReference *> list;
        // The number counts the variables after the first, so 2 yields three entries, %MW7 to
        // %MW9.
        block.GetListOfSequences(first, 2, true, list);
        QCOMPARE(list.size(), 3);
        QCOMPARE(static_cast<TIECGlobalVariable *>(list.at(2))->IECName, QStringLiteral("%MW9"));
        QString message;
        QVERIFY(block.CheckRangeOfVariables(first, 3, message, edtInt));
        // The words exist in sufficient number but have another type, and the message names the
        // one required.
        QVERIFY(!block.CheckRangeOfVariables(first, 3, message, edtReal));
        QCOMPARE(message, QStringLiteral("Must have 3 consecutive variables of type REAL"));
        TIECGlobalVariables &mb = Group(block.UserArea, "%MB");
        TIECReference *text = AddFree(mb, QStringLiteral("Text"), QStringLiteral("STRING[4]"));
        // For a string the number is compared with its size and not with the variables that
        // follow: 5 is too long for STRING[4], and 4 just fits.
        QVERIFY(!block.CheckRangeOfVariables(text, 5, message, edtString));
        QCOMPARE(message, QStringLiteral("Variable is a string of size 4"));
        QVERIFY(block.CheckRangeOfVariables(text, 4, message, edtString));
        // Without a variable a single value passes, while a range of two has nowhere to continue
        // and fails.
        QVERIFY(block.CheckRangeOfVariables(nullptr, 1, message, edtInt));
        QVERIFY(!block.CheckRangeOfVariables(nullptr, 2, message, edtInt));
    }

    void incrementVarName()
    {
        TGlobalDataBlock &block = *FBlock;
        TIECGlobalVariables &ma = Group(block.UserArea, "%MA");
        // The name gets a number even though Pump itself is free. Once Pump1 is declared, the same
        // question gives Pump2.
        QCOMPARE(block.IncrementVarName(QStringLiteral("Pump")), QStringLiteral("Pump1"));
        AddFree(ma, QStringLiteral("Pump1"), QStringLiteral("INT"));
        QCOMPARE(block.IncrementVarName(QStringLiteral("Pump")), QStringLiteral("Pump2"));
        // A number at the end is counted up as a whole, from 9 to 10, and not by changing its last
        // digit. An empty name stays empty.
        QCOMPARE(block.IncrementVarName(QStringLiteral("Motor9")), QStringLiteral("Motor10"));
        QCOMPARE(block.IncrementVarName(QString()), QString());
    }

    void cpuQuestions()
    {
        TGlobalDataBlock &block = *FBlock;
        // 20 bytes in variables of 4 give room for the five inputs %ID0.0 to %ID0.4 added below.
        TIECGlobalVariables *id = block.IOArea.AddVariables(20, 0, 1, 0, QStringLiteral("%ID"), false, 4);
        for (int i = 0; i < 5; ++i) {
            TGlobalVariableProperties p;
            p.IECName = QStringLiteral("%ID0.%1").arg(i);
            p.Offset = i;
            id->Add(p);
        }
        FHost.CpuGroup = id;
        // The answer depends on three things: which variable it is, the direction asked for, and
        // whether the group belongs to the CPU. The checks after this one vary them in turn, and
        // -1 stands for no counter.
        QCOMPARE(block.GetCpuCounterIndex(id->GetItem(2), dirIn), 6);
        QCOMPARE(block.GetCpuCounterIndex(id->GetItem(4), dirIn), -1);
        QCOMPARE(block.GetCpuCounterIndex(id->GetItem(2), dirOut), -1);
        QVERIFY(!block.IsCpuOutput(id->GetItem(0)));
        FHost.CpuGroup = nullptr;
        QCOMPARE(block.GetCpuCounterIndex(id->GetItem(2), dirIn), -1);
    }

    void gotoDeclaration()
    {
        TEditorStub editor;
        // The editor is a global pointer to a local object. It is taken back before the first
        // comparison, because a failing QCOMPARE returns at once and would leave the pointer
        // dangling.
        SetGlobalDBEditor(&editor);
        FBlock->GotoDeclaration(QStringLiteral("FIRST_SCAN"));
        SetGlobalDBEditor(nullptr);
        // The group's entry of the editor's list, not the group's position.
        QCOMPARE(editor.Calls, (QStringList{QStringLiteral("show"), QStringLiteral("area 2"), QStringLiteral("group 9"),
                                            QStringLiteral("node 0 FIRST_SCAN")}));
    }

    void fixedAddressCheck_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("word") << "%MW12" << true;
        QTest::newRow("lower case") << "%mw12" << true;
        QTest::newRow("only %M") << "%M12" << false;
        QTest::newRow("other letter") << "%MQ12" << false;
        // Variables of a free group have no fixed address, so %MA1 is refused although the group
        // exists.
        QTest::newRow("free group") << "%MA1" << false;
        // The family's %MW has 2048 words, which makes 2049 the first number outside. Numbers
        // start at 1, so 0 is refused too.
        QTest::newRow("beyond group") << "%MW2049" << false;
        QTest::newRow("zero") << "%MW0" << false;
        QTest::newRow("system") << "%SW3" << true;
    }

    void fixedAddressCheck()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(FBlock->IsValidFixedAddress(name), valid);
    }

    void devicesReachTheIOArea()
    {
        TIOAreaAdapter adapter(FBlock->IOArea);
        // The adapter lets device code fill the block's I/O area through an interface, without
        // knowing the group behind the set. Group(set) leads back to it for the comparisons.
        IIOVariableSet *set = adapter.AddVariables(2, 600, 1, 0, QStringLiteral("%I"), 1);
        adapter.AddDataType(set, QStringLiteral("BOOL"));
        for (int i = 0; i < 2; ++i) {
            TIOPoint point;
            point.DataType = QStringLiteral("BOOL");
            point.IECName = QStringLiteral("%I0.%1").arg(i);
            point.Offset = i;
            point.IOAddress = 600 + i;
            adapter.AddVariable(set, point);
        }
        // The name is set through the interface by index, and the block finds it at once, so both
        // sides work on the same variable.
        set->SetName(1, QStringLiteral("Door"));
        QCOMPARE(FBlock->FindVariable(QStringLiteral("door")), adapter.Group(set)->GetItem(1));
        FHost.ConfigOne = true; // slots counted from 0, as this set's
        QCOMPARE(FBlock->FindVariable(QStringLiteral("%I0.1")), adapter.Group(set)->GetItem(1));
        FHost.ConfigOne = false;
        // The same text no longer matches once slots are counted differently, although the
        // variable is still there.
        QVERIFY(!FBlock->FindVariable(QStringLiteral("%I0.1")));
        // The set may not be used after this call, as its group is removed from the block's area.
        adapter.DeleteGlobalVariables(set);
        QCOMPARE(FBlock->IOArea.Count(), 0);
    }

    void newFreeVariableName()
    {
        TIECGlobalVariables &mb = Group(FBlock->UserArea, "%MB");
        AddFree(mb, QStringLiteral("A"), QStringLiteral("STRING[4]"));
        // The new address follows from what the group already holds: one string is in it, so the
        // next is the second.
        QCOMPARE(mb.NewIECName(), QStringLiteral("%MB2"));
    }
};

// Runs without a display. The generated moc source is included below, as the test class is
// declared in this source itself.
QTEST_GUILESS_MAIN(TestGlobalDB)
#include "tst_globaldb.moc"
