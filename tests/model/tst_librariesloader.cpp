// The system library loader: folder scan, the document grammar with its
// defaults, client filtering, `.kli` documents and packing a whole tree.

#include "model/archive/KliContainer.h"
#include "model/archive/SaveState.h"
#include "model/iec/IECDataTypes.h"
#include "model/iec/Identifier.h"
#include "model/library/AvailableBlocks.h"
#include "model/library/ClientFilter.h"
#include "model/library/FunctionGroups.h"
#include "model/library/LibFormat.h"
#include "model/library/Libraries.h"
#include "model/library/LibraryReader.h"
#include "model/library/SystemLibraries.h"
#include "model/settings/Settings.h"
#include "platform/K7Exception.h"
#include "support/TestSupport.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <future>
#include <map>

namespace {

// The macro has to expand to a string literal, since it is joined with the path behind it at
// compile time.
const QString Shipped = QStringLiteral(K7_PROGRAM_DIR_BUILD "/lib/system");

// The small fixture tree is read in place, so tests that change files work on a copy made with
// CopyTree or on a tree of their own.
QString Tree()
{
    return K7Test::Fixture(QStringLiteral("libraries/tree"));
}

// Copies files only, so an empty folder is not carried over. QFile::copy does not overwrite, so a
// file that already exists in the target fails the check. A failed QVERIFY leaves this helper and
// not the calling test, but the failure is still recorded.
void CopyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // The path relative to the source keeps the subfolders, which the loader depends on to
        // tell libraries and families apart.
        const QString target = to + "/" + QDir(from).relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).path());
        QVERIFY(QFile::copy(file, target));
    }
}

// Every file under the folder, by relative path, with its bytes.
std::map<QString, QByteArray> Contents(const QString &folder)
{
    // The map is sorted by path, so two snapshots compare equal exactly when the same files hold
    // the same bytes, whatever order the iterator returned. A file that cannot be opened is left
    // out.
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            files[QDir(folder).relativeFilePath(file.fileName())] = file.readAll();
    }
    return files;
}

// Creates missing folders and replaces an existing file completely, because WriteOnly truncates.
// The data is flushed when the QFile goes out of scope, so a load right after the call sees it.
void WriteFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// The smallest useful block document: one named block without parameters. The name is inserted
// without escaping, so it must not contain markup characters. Tests also compare these bytes
// directly with what a container returns.
QByteArray Interfaces(const QString &name)
{
    return "<interfaces><interface><name>" + name.toUtf8() + "</name><parameters/></interface></interfaces>";
}

// A ZIP file without any entry: just the end of the central directory.
const QByteArray EmptyZip = QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0');

// Returns the names in collection order, so comparing two lists also checks the order of loading.
// The libraries must be loaded, as the collection pointer is null after FreeSystemLibraries.
QStringList BlockNames()
{
    QStringList names;
    for (int i = 0; i < AvailableBlocks()->Count(); ++i)
        names << AvailableBlocks()->Items(i)->Name;
    return names;
}

QStringList LibraryNames()
{
    QStringList names;
    for (int i = 0; i < Libraries()->Count(); ++i)
        names << Libraries()->Items(i)->Name;
    return names;
}

// For blocks that a test expects to exist: many callers use the result at once, and the warning
// names the block that was not found. Checks that a block is absent call Find directly, which
// avoids the warning.
TAvailableBlock *Block(const QString &name)
{
    TAvailableBlock *block = AvailableBlocks()->Find(name);
    if (!block)
        qWarning("no block %s", qPrintable(name));
    return block;
}

using TBlockValue = std::function<QVariant(const TAvailableBlock &)>;
using TDefinitionValue = std::function<QVariant(const TParameterDefinition &)>;

} // namespace

// Lets the function types be stored in test data columns. The macro specializes a Qt template and
// therefore has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(TBlockValue)
Q_DECLARE_METATYPE(TDefinitionValue)

class TestLibrariesLoader : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test and every data row. The options are cleared before loading because
    // clientFilter sets them and they decide which blocks are loaded.
    void init()
    {
        Settings().environmentOptions.additionalOptions.clear();
        LoadSystemLibraries(QStringLiteral("FAM"), Tree());
    }

    // Runs once after the last test; between tests the next load replaces the collections.
    void cleanupTestCase() { FreeSystemLibraries(); }

    void mandatoryAndBaseFoldersAreLoaded()
    {
        // IEC61131 appears once although both the commons and the family have such a folder. The
        // list begins with it, and Lib2, which comes from the family, stands last.
        QCOMPARE(LibraryNames(), QStringList({"IEC61131", "EXTRA", "Lib2"}));
        const TLibrary *base = Libraries()->Find(QStringLiteral("IEC61131"), QStringLiteral("FAM"));
        QVERIFY(base);
        // The path is that of the family's folder and not that of the commons, even though blocks
        // from both are in the library.
        QCOMPARE(base->Path, Tree() + "/families/FAM/IEC61131");
        QCOMPARE(base->Owner, loSystem);
        QVERIFY(base->IsMandatory);
        // The family's base folder adds to the commons one under one name.
        QCOMPARE(Block("FAM_ADD")->LocationName, QStringLiteral("IEC61131"));
        QCOMPARE(Block("MINIMAL")->LocationName, QStringLiteral("IEC61131"));
        QVERIFY(FunctionGroups()->Find(QStringLiteral("famgroup")));
        QCOMPARE(Block("EXTRA_FN")->LocationName, QStringLiteral("EXTRA"));
        QCOMPARE(Block("LIB2_FN")->LocationName, QStringLiteral("Lib2"));
        // Without spec, without mandatory, or with another root: not loaded.
        QVERIFY(!FunctionGroups()->Find(QStringLiteral("lost")));
        QVERIFY(!Libraries()->Find(QStringLiteral("NOTMANDATORY"), QString()));
        QVERIFY(!Libraries()->Find(QStringLiteral("WRONGROOT"), QString()));
        QVERIFY(!Libraries()->Find(QStringLiteral("OTHERLIB"), QString()));
        // With one argument the search is by family and not by library name, and it returns the
        // first library of FAM.
        QCOMPARE(Libraries()->Find(QStringLiteral("FAM")), base);
    }

    // The folder FAM is found for "fam", while the library keeps the family name as the caller
    // spelled it.
    void familyFolderMatchesWithoutCase()
    {
        LoadSystemLibraries(QStringLiteral("fam"), Tree());
        QCOMPARE(LibraryNames(), QStringList({"IEC61131", "EXTRA", "Lib2"}));
        QCOMPARE(Libraries()->Items(0)->FamilyName, QStringLiteral("fam"));
    }

    // An unknown family is not an error. Lib2 is missing because it belongs to FAM, and the base
    // path falls back to the folder in the commons.
    void unknownFamilyLoadsTheCommons()
    {
        LoadSystemLibraries(QStringLiteral("NOSUCH"), Tree());
        QCOMPARE(LibraryNames(), QStringList({"IEC61131", "EXTRA"}));
        QCOMPARE(Libraries()->Items(0)->Path, Tree() + "/commons/IEC61131");
    }

    void groups()
    {
        QCOMPARE(FunctionGroups()->Count(), 3);
        QCOMPARE(FunctionGroups()->Find(QStringLiteral("timers"))->Caption, QStringLiteral("Timers"));
        // A group without a caption is not loaded. The next check shows that the search goes by
        // name and respects case: "timers" exists, "Timers" is only its caption.
        QVERIFY(!FunctionGroups()->Find(QStringLiteral("nocaption")));
        QVERIFY(!FunctionGroups()->Find(QStringLiteral("Timers")));
    }

    // Parents are links to objects in the same collection, so the pointers themselves are
    // compared: INT leads to ANY_NUM and on to ANY, while STRING hangs directly below ANY.
    void dataTypes()
    {
        TIECDataTypes &types = IECDataTypes();
        TIECDataType *any = types.Find(QStringLiteral("ANY"));
        TIECDataType *anyNum = types.Find(QStringLiteral("ANY_NUM"));
        TIECDataType *integer = types.Find(QStringLiteral("INT"));
        // Stops the test here if one of the types is missing, since the lines below dereference
        // all three.
        QVERIFY(any && anyNum && integer);
        QVERIFY(!any->ParentData);
        QCOMPARE(anyNum->ParentData, any);
        QCOMPARE(integer->ParentData, anyNum);
        QCOMPARE(types.Find(QStringLiteral("STRING"))->ParentData, any);
        QCOMPARE(integer->Kind, dtkElementary);
        QCOMPARE(integer->Size, 2);
        QCOMPARE(integer->Identifier, QStringLiteral("W"));
        QCOMPARE(integer->Scope, scLibrary);
        QCOMPARE(integer->LocationName, QStringLiteral("IEC61131"));
        QCOMPARE(types.Find(QStringLiteral("STRING"))->Identifier, QStringLiteral("?"));
        QCOMPARE(types.Find(QStringLiteral("STRING"))->Size, 0);
        // HIDDEN and NOKIND are left out altogether, whereas ODD is loaded with the kind
        // dtkUnknown, so code that switches on the kind has to expect that value.
        QVERIFY(!types.Find(QStringLiteral("HIDDEN")));
        QVERIFY(!types.Find(QStringLiteral("NOKIND")));
        QCOMPARE(types.Find(QStringLiteral("SHOWN"))->Size, 0);
        QCOMPARE(types.Find(QStringLiteral("ODD"))->Kind, dtkUnknown);

        TIECDataType *point = types.Find(QStringLiteral("POINT"));
        QCOMPARE(point->Kind, dtkUserDefined);
        QVERIFY(!point->ParentData);
        QCOMPARE(point->MemberCount(), 3);
        QCOMPARE(point->Member(0)->DataType, integer);
        QCOMPARE(point->Member(1)->VarLength, 8);
        // A member whose type cannot be resolved still takes its place, with a null DataType. Code
        // that walks the members of a structure has to check for that.
        QCOMPARE(point->Member(2)->Name, QStringLiteral("UNKNOWN"));
        QVERIFY(!point->Member(2)->DataType);
    }

    // Each row names a document element, a function that reads the matching field, and the values
    // expected for two blocks: MINIMAL, which shows the defaults, and FULL, which sets the
    // elements. A new field needs one more row and no new test code.
    void blockDefaults_data()
    {
        QTest::addColumn<TBlockValue>("value");
        QTest::addColumn<QVariant>("minimal");
        QTest::addColumn<QVariant>("full");
        // Converts the arguments to the column types, so a row can pass a plain lambda and plain
        // values. Enum values are cast to int on both sides so that the QVariants compare as
        // numbers.
        auto row = [](const char *element, TBlockValue value, QVariant minimal, QVariant full) {
            QTest::newRow(element) << value << minimal << full;
        };
        row(
            "name", [](const TAvailableBlock &b) { return b.Name; }, "MINIMAL", "FULL");
        row(
            "kind", [](const TAvailableBlock &b) { return int(b.Kind); }, int(bkFunction), int(bkFunction));
        row(
            "group", [](const TAvailableBlock &b) { return b.Group ? b.Group->Name : "none"; }, "none", "timers");
        row(
            "help", [](const TAvailableBlock &b) { return b.FHelp; }, "", "Full help");
        row(
            "description", [](const TAvailableBlock &b) { return b.Description; }, "", "Full description");
        row(
            "acceptConstant", [](const TAvailableBlock &b) { return b.FAcceptConstant; }, false, true);
        row(
            "constantBytes", [](const TAvailableBlock &b) { return b.FConstantBytes; }, 2, 6);
        // This flag is true unless the document turns it off, unlike the other Boolean fields in
        // this table.
        row(
            "hasENOVar", [](const TAvailableBlock &b) { return b.FHasENOVariable; }, true, false);
        row(
            "autoEnable", [](const TAvailableBlock &b) { return int(b.FAutoEnable); }, int(laeAuto),
            int(laeUserChoice));
        row(
            "enableIn", [](const TAvailableBlock &b) { return b.FEnableIn; }, "", "EI");
        row(
            "enableOut", [](const TAvailableBlock &b) { return b.FEnableOut; }, "", "EO");
        // Without the element the value is -1.
        row(
            "maximum", [](const TAvailableBlock &b) { return b.FMaximum; }, -1, 4);
        row(
            "maximum_id", [](const TAvailableBlock &b) { return b.FMaximumId; }, -1, 9);
        row(
            "specialBuild", [](const TAvailableBlock &b) { return b.FSpecialBuild; }, false, true);
        // "none" stands for a null list. An empty list would join to an empty text, so the two
        // cases stay apart.
        row(
            "specialBuildTags",
            [](const TAvailableBlock &b) { return b.FSpecialBuildTags ? b.FSpecialBuildTags->join('|') : "none"; },
            "none", "precision1=2|contraintName=X");
        row(
            "exclusive_list",
            [](const TAvailableBlock &b) { return b.FExclusiveList ? b.FExclusiveList->join('|') : "none"; }, "none",
            "MINIMAL");
        // Neither block names a client, so the list pointer is null in both. clientFilter covers
        // blocks that do have a list.
        row(
            "clients", [](const TAvailableBlock &b) { return b.FClientList ? b.FClientList->join('|') : "none"; },
            "none", "none");
        row(
            "scope", [](const TAvailableBlock &b) { return int(b.Scope); }, int(scLibrary), int(scLibrary));
        row(
            "owner", [](const TAvailableBlock &b) { return int(b.Owner); }, int(loSystem), int(loSystem));
        // These are counts of what was kept after loading; variants() shows which entries of FULL
        // were skipped.
        row(
            "definitions", [](const TAvailableBlock &b) { return b.Params->DefinitionCount(); }, 1, 2);
        row(
            "variants", [](const TAvailableBlock &b) { return b.Params->ParametersSetCount(); }, 1, 2);
    }

    void blockDefaults()
    {
        QFETCH(TBlockValue, value);
        QFETCH(QVariant, minimal);
        QFETCH(QVariant, full);
        QCOMPARE(value(*Block("MINIMAL")), minimal);
        QCOMPARE(value(*Block("FULL")), full);
    }

    // Works like blockDefaults_data, for the first parameter definition of a block. The third
    // column, read from the block OTHER, covers further enum values that FULL cannot show at the
    // same time.
    void definitionDefaults_data()
    {
        QTest::addColumn<TDefinitionValue>("value");
        QTest::addColumn<QVariant>("minimal");
        QTest::addColumn<QVariant>("full");
        QTest::addColumn<QVariant>("other");
        auto row = [](const char *element, TDefinitionValue value, QVariant minimal, QVariant full, QVariant other) {
            QTest::newRow(element) << value << minimal << full << other;
        };
        row(
            "name", [](const TParameterDefinition &d) { return d.FName; }, "P", "FULLP", "OTHERP");
        row(
            "attribute", [](const TParameterDefinition &d) { return int(d.FAttribute); }, int(atbNone), int(atbRetain),
            int(atbConstant));
        // A definition without a direction counts as an output.
        row(
            "direction", [](const TParameterDefinition &d) { return int(d.FDirection); }, int(dirOut), int(dirIn),
            int(dirOut));
        row(
            "help", [](const TParameterDefinition &d) { return d.FDescription; }, "", "Pin help", "");
        row(
            "multiple", [](const TParameterDefinition &d) { return d.FMultiple; }, false, true, false);
        row(
            "min", [](const TParameterDefinition &d) { return d.FMin; }, 0, 2, 0);
        // The default is 1, so FULL uses 0 to show that the document's value is taken.
        row(
            "initialIndex", [](const TParameterDefinition &d) { return d.FInitialIndex; }, 1, 0, 1);
        row(
            "max", [](const TParameterDefinition &d) { return d.FMax; }, 0, 8, 0);
        row(
            "null", [](const TParameterDefinition &d) { return d.FAcceptNull; }, false, true, false);
        row(
            "buildType", [](const TParameterDefinition &d) { return int(d.FBuildType); }, int(pbtAddress),
            int(pbtLengthAndAddress), int(pbtOtherElementLengthAndAddress));
        row(
            "paramType", [](const TParameterDefinition &d) { return int(d.FParamType); }, int(bptBoth),
            int(bptVariable), int(bptConstant));
        // -1 means that nothing is copied, which leaves 0 free as a valid position; variants() has
        // a case that uses 0.
        row(
            "dataTypeCopy", [](const TParameterDefinition &d) { return d.FCopyIndex; }, -1, 1, -1);
        row(
            "membersQtyCopy", [](const TParameterDefinition &d) { return d.FQtyCopyIndex; }, -1, 2, -1);
        row(
            "arrayMin", [](const TParameterDefinition &d) { return d.FArrayMin; }, 0, 3, 0);
        row(
            "arrayMax", [](const TParameterDefinition &d) { return d.FArrayMax; }, 0, 7, 0);
        row(
            "elementLengthCopy", [](const TParameterDefinition &d) { return d.FCopyElementLengthIndex; }, -1, 1, -1);
        row(
            "systemObject", [](const TParameterDefinition &d) { return int(d.FSystemObjectType); }, int(sobjNone),
            int(sobjCanNetwork), int(sobjCanDevice));
    }

    void definitionDefaults()
    {
        QFETCH(TDefinitionValue, value);
        QFETCH(QVariant, minimal);
        QFETCH(QVariant, full);
        QFETCH(QVariant, other);
        QCOMPARE(value(*Block("MINIMAL")->Params->Definition(0)), minimal);
        QCOMPARE(value(*Block("FULL")->Params->Definition(0)), full);
        QCOMPARE(value(*Block("OTHER")->Params->Definition(0)), other);
        // This does not depend on the row and is repeated for each one. Together with
        // blockDefaults it covers a third value of the automatic enable setting.
        QCOMPARE(int(Block("OTHER")->FAutoEnable), int(laeDefined));
    }

    // A variant is a set of parameter types under one opcode. The test follows how a value missing
    // in the variant is filled from the definition at the same position, or from a fixed default.
    void variants()
    {
        const TParameterTypeSet *minimal = Block("MINIMAL")->Params->ParametersSet(0);
        QCOMPARE(minimal->FOpcode, 7);
        QCOMPARE(minimal->Count(), 1);
        const TParameterType *plain = minimal->Items(0);
        QCOMPARE(plain->FDataType, IECDataTypes().Find(QStringLiteral("INT")));
        QCOMPARE(plain->FDefaultValue, QString());
        QCOMPARE(plain->FVarType, ivtSingle);
        // No limit is given, which is stored as -1 and not as 0.
        QCOMPARE(plain->FMaxArraySize, -1);
        // MINIMAL gives no build type, and its definition already has pbtAddress, so the same
        // value appears here.
        QCOMPARE(plain->FBuildType, pbtAddress);
        QCOMPARE(plain->FCopyElementLengthIndex, -1);

        const TInterfaceParameters &full = *Block("FULL")->Params;
        const TParameterTypeSet *first = full.ParametersSet(0);
        QCOMPARE(first->FOpcode, 11);
        QCOMPARE(first->Count(), 2);
        const TParameterType *set = first->Items(0);
        QCOMPARE(set->FDataType, IECDataTypes().Find(QStringLiteral("ANY_NUM")));
        QCOMPARE(set->FDefaultValue, QStringLiteral("5"));
        QCOMPARE(set->FVarType, ivtArray);
        QCOMPARE(set->FMaxArraySize, 10);
        // The variant's own values win: definition 0 of FULL has pbtLengthAndAddress and copy
        // index 1, but this parameter states pbtLength and 3.
        QCOMPARE(set->FBuildType, pbtLength);
        QCOMPARE(set->FCopyElementLengthIndex, 3);
        // Unknown type name: kept without a type; the definition's build
        // type and element length copy at the same position.
        const TParameterType *inherited = first->Items(1);
        QVERIFY(!inherited->FDataType);
        QCOMPARE(inherited->FBuildType, pbtAddressAndLength);
        QCOMPARE(inherited->FCopyElementLengthIndex, 0);
        // The variant without opcode is skipped; an opcode that is not a
        // number is -1; a parameter without data type is skipped.
        const TParameterTypeSet *second = full.ParametersSet(1);
        QCOMPARE(second->FOpcode, -1);
        QCOMPARE(second->Count(), 1);
        QCOMPARE(second->Items(0)->FDataType, IECDataTypes().Find(QStringLiteral("BOOL")));
        // Nothing is stated in the variant, so the build type is the one of definition 0 of FULL.
        QCOMPARE(second->Items(0)->FBuildType, pbtLengthAndAddress);
    }

    // PWM and PTO draw their instance numbers from one list. Taking 1 through PWM therefore makes
    // 2 the next free number for PTO.
    void functionBlocksShareTheirMaximumId()
    {
        TAvailableBlock *pwm = Block("PWM");
        TAvailableBlock *pto = Block("PTO");
        QCOMPARE(pwm->Kind, bkFunctionBlock);
        QVERIFY(pto->FListIsInOtherBlock);
        pwm->AddInstanceIndex(1);
        QCOMPARE(pto->GetFreeIndex(), 2);
        QCOMPARE(AvailableBlocks()->FBPrototypesCounter, 4);
        // Plain functions have no instances, so the list pointer stays null and must be checked
        // before use.
        QVERIFY(!Block("MINIMAL")->FIndexList);
    }

    // FOR_ANYONE has no client list and is loaded in every row. The other two are loaded only if
    // the options name one of their clients.
    void clientFilter_data()
    {
        QTest::addColumn<QString>("options");
        QTest::addColumn<QStringList>("loaded");
        QTest::newRow("none") << "" << QStringList{"FOR_ANYONE"};
        QTest::newRow("abc") << "client=abc" << QStringList{"FOR_ABC", "FOR_ABC_XYZ", "FOR_ANYONE"};
        QTest::newRow("xyz") << "client=xyz" << QStringList{"FOR_ABC_XYZ", "FOR_ANYONE"};
        // Case is ignored in the keyword and in the client name: the block's own entry is spelled
        // "Xyz".
        QTest::newRow("upper case entry") << "CLIENT=XYZ" << QStringList{"FOR_ABC_XYZ", "FOR_ANYONE"};
        // The blank before the second entry keeps it from being recognised, so client abc is not
        // active and FOR_ABC stays out.
        QTest::newRow("blank after separator") << "client=def; client=abc" << QStringList{"FOR_ANYONE"};
        QTest::newRow("other") << "client=def" << QStringList{"FOR_ANYONE"};
    }

    void clientFilter()
    {
        QFETCH(QString, options);
        QFETCH(QStringList, loaded);
        // init has already loaded the libraries without options, so the load has to be repeated
        // after setting them. The next init clears them again.
        Settings().environmentOptions.additionalOptions = options;
        LoadSystemLibraries(QStringLiteral("FAM"), Tree());
        QStringList found;
        // The names are tried in a fixed order, so the result does not depend on the order in the
        // collection.
        for (const char *name : {"FOR_ABC", "FOR_ABC_XYZ", "FOR_ANYONE"})
            if (AvailableBlocks()->Find(QString::fromLatin1(name)))
                found << QString::fromLatin1(name);
        QCOMPARE(found, loaded);
        // The block keeps its client names as written in the document; only the comparison with
        // the options ignores case.
        if (TAvailableBlock *both = AvailableBlocks()->Find(QStringLiteral("FOR_ABC_XYZ")))
            QCOMPARE(*both->FClientList, QStringList({"ABC", "Xyz"}));
        if (TAvailableBlock *anyone = AvailableBlocks()->Find(QStringLiteral("FOR_ANYONE")))
            QVERIFY(!anyone->FClientList);
    }

    void freeEmptiesTheFourCollections()
    {
        QVERIFY(IECDataTypes().Count() > 0);
        // Names of loaded blocks are reserved, regardless of case, so "minimal" is refused as an
        // identifier because of the block MINIMAL. After the libraries are freed it is accepted
        // again.
        QVERIFY(!IsValidIdentifier(QStringLiteral("minimal")));
        // Set by hand to show that a load resets the flag.
        SetFamilyChanged(true);
        LoadSystemLibraries(QStringLiteral("FAM"), Tree());
        QVERIFY(!FamilyChanged());
        FreeSystemLibraries();
        QVERIFY(!FunctionGroups());
        QVERIFY(!AvailableBlocks());
        QVERIFY(!Libraries());
        // The data types are reached through a reference and not a pointer, so this collection
        // remains as an object and is merely emptied, while the other three become null.
        QCOMPARE(IECDataTypes().Count(), 0);
        QVERIFY(IsValidIdentifier(QStringLiteral("minimal")));
        FreeSystemLibraries(); // twice is harmless
    }

    // The folder holds nothing but a document that breaks off inside an element. The load raises
    // instead of skipping the document and going on.
    void damagedDocumentStopsTheLoading()
    {
        QTemporaryDir dir;
        WriteFile(dir.filePath("commons/IEC61131/functions/bad.xml"), "<interfaces><interface>");
        QVERIFY_THROWS_EXCEPTION(K7Exception, LoadSystemLibraries(QStringLiteral("FAM"), dir.path()));
    }

    // The start reads the shared libraries on a thread while it builds its
    // window: the load that follows gets what it would have read itself.
    void readAheadLoadsTheSame()
    {
        // These lists come from the load in init, which had no read-ahead, and serve as the
        // reference for the one below.
        const QStringList blocks = BlockNames();
        const QStringList libraries = LibraryNames();
        ReadSharedLibrariesAhead(Tree());
        LoadSystemLibraries(QStringLiteral("FAM"), Tree());
        // The read-ahead is ended after the load that was to use it. Documents still held would
        // otherwise be handed to later loads, as the next test shows.
        TLibraryReader::EndReadAhead();
        QCOMPARE(BlockNames(), blocks);
        QCOMPARE(LibraryNames(), libraries);
        QCOMPARE(FunctionGroups()->Count(), 3);
    }

    // A document read ahead serves the first read of it alone: a later
    // load reads the file again, and so does every load once the read-ahead
    // ended.
    void readAheadServesOneRead()
    {
        // A copy is needed because the test rewrites one of the library documents.
        QTemporaryDir dir;
        CopyTree(Tree(), dir.path());
        const QString extra = dir.filePath("commons/EXTRA/functions/extra.xml");
        std::promise<void> read;
        // The work captures dir and the promise by reference, so both have to live until the
        // read-ahead has ended.
        TLibraryReader::StartReadAhead([&] {
            TLibraryReader::ReadDocuments(dir.filePath("commons/EXTRA"));
            read.set_value();
        });
        // Waits until the documents have been read. Without this the file could be rewritten
        // before the thread gets to it, and the result would depend on timing.
        read.get_future().wait();
        WriteFile(extra, Interfaces("CHANGED_FN"));
        LoadSystemLibraries(QStringLiteral("FAM"), dir.path());
        // The file already says CHANGED_FN, but this load uses the text read earlier and therefore
        // still finds EXTRA_FN.
        QVERIFY(Block("EXTRA_FN"));
        QVERIFY(!AvailableBlocks()->Find(QStringLiteral("CHANGED_FN")));
        // The stored text was used up by the first load, so this one goes back to the file.
        LoadSystemLibraries(QStringLiteral("FAM"), dir.path());
        QVERIFY(Block("CHANGED_FN"));
        TLibraryReader::EndReadAhead();
        WriteFile(extra, Interfaces("AGAIN_FN"));
        LoadSystemLibraries(QStringLiteral("FAM"), dir.path());
        QVERIFY(Block("AGAIN_FN"));
    }

    // A damaged document read ahead is reported by the load as without it.
    void readAheadLeavesAFailureToTheLoad()
    {
        QTemporaryDir dir;
        CopyTree(Tree(), dir.path());
        WriteFile(dir.filePath("commons/IEC61131/functions/bad.xml"), "<interfaces><interface>");
        // The message of a plain load is recorded first. The same folder is used for both loads,
        // so the paths in the two messages agree.
        QString without;
        try {
            LoadSystemLibraries(QStringLiteral("FAM"), dir.path());
        } catch (const K7Exception &error) {
            without = error.Message();
        }
        // Makes sure that an error was reported at all; otherwise two empty texts would compare
        // equal at the end.
        QVERIFY(without.contains(QStringLiteral("bad")));
        ReadSharedLibrariesAhead(dir.path());
        QString with;
        try {
            LoadSystemLibraries(QStringLiteral("FAM"), dir.path());
        } catch (const K7Exception &error) {
            with = error.Message();
        }
        // Stands behind the try block so that the read-ahead ends whether or not the load raised.
        TLibraryReader::EndReadAhead();
        QCOMPARE(with, without);
    }

    // A document that does not parse stops the loading with its path and
    // the parser's reason and position. Elements are found wherever they
    // stand below the root, whatever its name; missing parts take their
    // defaults. The outcome lists each block with its definition and variant
    // counts, then the groups.
    void documentsAsRead_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("outcome");
        // %1 stands for the temporary folder, which does not exist yet when the rows are built;
        // the test fills it in. The document is named without its extension.
        const QString error = "Error reading the library document %1/commons/IEC61131/";
        // The column is the number of characters read on the line: 12 + 11 for the two opening
        // tags, 6 + 1 + 7 for the name element, which makes 37.
        QTest::newRow("truncated interfaces")
            << "functions/a.xml" << QByteArray("<interfaces><interface><name>A</name>")
            << error + "functions/a (line 1, column 37): Premature end of document.";
        QTest::newRow("empty groups") << "groups.xml" << QByteArray()
                                      << error + "groups (line 1, column 0): Premature end of document.";
        QTest::newRow("declaration alone") << "dataTypes.xml" << QByteArray("<?xml version=\"1.0\"?>\n")
                                           << error + "dataTypes (line 2, column 0): Premature end of document.";
        // The second root is complete when the error is raised: its nine characters give column 9.
        QTest::newRow("second root") << "groups.xml" << QByteArray("<groups/>\n<groups/>")
                                     << error + "groups (line 2, column 9): Extra content at end of document.";
        // The position is just behind the wrong end tag: 2 blanks, 11 for the interface tag, 6 for
        // the name tag, 1 for A and 6 for the end tag make 26.
        QTest::newRow("mismatched end tag")
            << "functions/a.xml" << QByteArray("<interfaces>\n  <interface><name>A</nom></interface>\n</interfaces>")
            << error + "functions/a (line 2, column 26): Opening and ending tag mismatch.";
        QTest::newRow("interfaces under another root")
            << "functions/a.xml" << QByteArray("<main><interface><name>ELSEWHERE</name></interface></main>")
            << "ELSEWHERE 0 0 |";
        QTest::newRow("interface nested in a wrapper")
            << "functions/a.xml"
            << QByteArray("<interfaces><more><interface><name>DEEP</name><parameters><definition><parameter>"
                          "<name>P</name></parameter></definition></parameters></interface></more></interfaces>")
            << "DEEP 1 0 |";
        // The interface without a name is skipped on its own and does not affect the one behind
        // it.
        QTest::newRow("interface without name") << "functions/a.xml"
                                                << QByteArray("<interfaces><interface><group>x</group></interface>"
                                                              "<interface><name>NAMED</name></interface></interfaces>")
                                                << "NAMED 0 0 |";
        // Variants are dropped when the block has no definitions, since there is nothing they
        // could refer to, so the count is 0 and not 1.
        QTest::newRow("variants without definition")
            << "functions/a.xml"
            << QByteArray("<interfaces><interface><name>NODEF</name><parameters><types><type><opcode>3</opcode>"
                          "<parameter><dataType>INT</dataType></parameter></type></types></parameters></interface>"
                          "</interfaces>")
            << "NODEF 0 0 |";
        // Of the two definitions only Q has a name, which leaves 1. The variant with opcode 4 is
        // kept even though its parameter has no data type, and the one without an opcode is
        // dropped, which leaves 1 as well.
        QTest::newRow("parameter without name or data type")
            << "functions/a.xml"
            << QByteArray("<interfaces><interface><name>HALF</name><parameters><definition><parameter>"
                          "<direction>in</direction></parameter><parameter><name>Q</name></parameter></definition>"
                          "<types><type><opcode>4</opcode><parameter><varType>array</varType></parameter></type>"
                          "<type><parameter><dataType>INT</dataType></parameter></type></types></parameters>"
                          "</interface></interfaces>")
            << "HALF 1 1 |";
        // A group needs both a name and a caption. The nested one has both and is the only one
        // left; no blocks are listed before the bar.
        QTest::newRow("groups in a wrapper")
            << "groups.xml"
            << QByteArray("<groups><more><group><name>deep</name><caption>Deep</caption></group></more>"
                          "<group><name>nocaption</name></group><group><caption>No name</caption></group></groups>")
            << "| deep";
    }

    void documentsAsRead()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, text);
        QFETCH(QString, outcome);
        QTemporaryDir dir;
        // The document is the only file in the tree and there is no family folder, so the outcome
        // depends on it alone.
        WriteFile(dir.filePath("commons/IEC61131/" + file), text);
        QString found;
        try {
            LoadSystemLibraries(QStringLiteral("FAM"), dir.path());
            for (int i = 0; i < AvailableBlocks()->Count(); ++i) {
                const TAvailableBlock *block = AvailableBlocks()->Items(i);
                // Name, number of definitions and number of variants, each followed by a blank.
                // This is the format that the rows spell out.
                found += QStringLiteral("%1 %2 %3 ")
                             .arg(block->Name)
                             .arg(block->Params->DefinitionCount())
                             .arg(block->Params->ParametersSetCount());
            }
            found += QStringLiteral("|");
            for (int i = 0; i < FunctionGroups()->Count(); ++i)
                found += QStringLiteral(" ") + FunctionGroups()->Items(i)->Name;
        } catch (const K7Exception &e) {
            found = e.Message();
        }
        // Uses replace and not arg, because most outcomes contain no %1 and then have to stay as
        // they are.
        QCOMPARE(found, QString(outcome).replace(QStringLiteral("%1"), dir.path()));
    }

    void xmlIsPreferredToKli()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("commons/IEC61131/functionblocks");
        WriteFile(folder + "/TON.xml", Interfaces("FROM_XML"));
        // The source document lies outside the commons folder, so the loader does not pick it up
        // by itself.
        WriteFile(dir.filePath("source/TON.xml"), Interfaces("FROM_KLI"));
        TKliContainer::Create(folder + "/TON.kli", dir.filePath("source/TON.xml"));
        TKliContainer::Create(folder + "/Packed.KLI", dir.filePath("source/TON.xml"));
        WriteFile(folder + "/Empty.kli", EmptyZip);
        // Names are returned without extension and once each: TON exists as .xml and as .kli. The
        // plain document comes first, followed by the containers in sorted order, and the
        // extension .KLI is recognised too.
        QCOMPARE(TLibFormat::GetLibsFileName(folder),
                 QStringList({folder + "/TON", folder + "/Empty", folder + "/Packed"}));
        // A container without an entry and a name without any file both give null, so a caller has
        // to check before dereferencing.
        QVERIFY(!TLibFormat::GetLibStream(folder + "/Empty"));
        QVERIFY(!TLibFormat::GetLibStream(folder + "/Missing"));
        // The name is matched without case, so "packed" opens Packed.KLI.
        QCOMPARE(*TLibFormat::GetLibStream(folder + "/packed"), Interfaces("FROM_KLI"));

        LoadSystemLibraries(QStringLiteral("FAM"), dir.path());
        // FROM_XML can only come from TON.xml, and FROM_KLI comes from the Packed container. The
        // empty container adds nothing and does not stop the load.
        QCOMPARE(BlockNames(), QStringList({"FROM_XML", "FROM_KLI"}));
    }

    // The rows are taken from the folders on disk, so a new family is covered without changing the
    // test.
    void shippedTreeLoadsForEveryFamily_data()
    {
        QTest::addColumn<QString>("family");
        for (const QString &family : QDir(Shipped + "/families").entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            QTest::newRow(qPrintable(family)) << family;
    }

    void shippedTreeLoadsForEveryFamily()
    {
        QFETCH(QString, family);
        LoadSystemLibraries(family, Shipped);
        QVERIFY(LibraryNames().contains("IEC61131"));
        QVERIFY(LibraryNames().contains("STRINGS"));
        QVERIFY(LibraryNames().contains("SYSTEM"));
        for (const char *name : {"ADD", "MOVE", "TON", "CTUD", "R_TRIG", "RS"})
            QVERIFY2(AvailableBlocks()->Find(QString::fromLatin1(name)), name);
        QCOMPARE(Block("TON")->Kind, bkFunctionBlock);
        QCOMPARE(IECDataTypes().Find(QStringLiteral("DINT"))->Size, 4);
        QVERIFY(AvailableBlocks()->FBPrototypesCounter > 0);
        // Every variant names known types, one per definition at most.
        for (int i = 0; i < AvailableBlocks()->Count(); ++i) {
            const TAvailableBlock *block = AvailableBlocks()->Items(i);
            // A null group means that the block's document names no known group.
            QVERIFY2(block->Group, qPrintable(block->Name));
            for (int v = 0; v < block->Params->ParametersSetCount(); ++v) {
                const TParameterTypeSet *set = block->Params->ParametersSet(v);
                // Fewer parameters than definitions are allowed, but more would have no definition
                // at their position.
                QVERIFY2(set->Count() <= block->Params->DefinitionCount(), qPrintable(block->Name));
                // An opcode that is not a number is loaded as -1, so this finds such documents.
                QVERIFY2(set->FOpcode >= 0, qPrintable(block->Name));
                // A type name that was not found leaves a null type, which is how a misspelled
                // type in a document shows up here.
                for (int t = 0; t < set->Count(); ++t)
                    QVERIFY2(set->Items(t)->FDataType, qPrintable(block->Name));
            }
        }
    }

    void shippedSpecialBlocks()
    {
        LoadSystemLibraries(QStringLiteral("K7M"), Shipped);
        for (const char *name : {"CPU_COUNTER", "HS_COUNTER", "ANGLE_COUNTER", "PWM", "PTO", "FIR_LOW_PASS"}) {
            const TAvailableBlock *block = Block(QString::fromLatin1(name));
            QVERIFY2(block && block->FSpecialBuild, name);
        }
        QVERIFY(Block("CPU_COUNTER")->FSpecialBuildTags);
        // The family has its own base folder, so its path is expected and not that of the commons.
        QCOMPARE(Libraries()->Find(QStringLiteral("IEC61131"), QStringLiteral("K7M"))->Path,
                 Shipped + "/families/K7M/IEC61131");
    }

    void packAndUnpackTheShippedTree()
    {
        QTemporaryDir dir;
        // Packing and unpacking change the folder in place, so they run on a copy of the shipped
        // tree.
        CopyTree(Shipped, dir.path());
        const std::map<QString, QByteArray> before = Contents(dir.path());
        LoadSystemLibraries(QStringLiteral("K7S"), dir.path());
        // Remembers the blocks loaded from plain documents, to compare them with those loaded from
        // the packed tree.
        const QStringList plainBlocks = BlockNames();

        TLibFormat::CriptLibs(dir.path(), QStringLiteral(".xml"));
        const std::map<QString, QByteArray> packed = Contents(dir.path());
        // The same number of files, none of them ending in .xml, means that each document was
        // replaced by one container and the original removed.
        QCOMPARE(packed.size(), before.size());
        for (const auto &[path, data] : packed)
            QVERIFY2(!path.endsWith(".xml"), qPrintable(path));
        LoadSystemLibraries(QStringLiteral("K7S"), dir.path());
        QCOMPARE(BlockNames(), plainBlocks);

        TLibFormat::DecriptLibs(dir.path(), QStringLiteral(".kli"));
        // Unpacking has to restore the tree exactly: the same paths, the same bytes and no
        // containers left over.
        QVERIFY(Contents(dir.path()) == before);
    }

    void unpackingKeepsAnExistingDocument()
    {
        QTemporaryDir dir;
        // The two documents differ so that the final check can tell which of them survived.
        WriteFile(dir.filePath("a.xml"), "<kept/>");
        WriteFile(dir.filePath("b.xml"), "<packed/>");
        TKliContainer::Create(dir.filePath("a.kli"), dir.filePath("b.xml"));
        TLibFormat::DecriptLibs(dir.path(), QStringLiteral(".kli"));
        // The container is removed even though its content was not written out, because the
        // document beside it takes precedence.
        QVERIFY(!QFile::exists(dir.filePath("a.kli")));
        QCOMPARE(Contents(dir.path())["a.xml"], QByteArray("<kept/>"));
    }

    void aDamagedContainerIsKept()
    {
        QTemporaryDir dir;
        // The container lies in a subfolder, so the test also shows that unpacking descends into
        // folders.
        WriteFile(dir.filePath("sub/a.kli"), "not a zip file");
        QVERIFY_THROWS_EXCEPTION(K7Exception, TLibFormat::DecriptLibs(dir.path(), QStringLiteral(".kli")));
        QVERIFY(QFile::exists(dir.filePath("sub/a.kli")));
        // The failure must not leave an empty or partial document behind, which a later load would
        // prefer to the container.
        QVERIFY(!QFile::exists(dir.filePath("sub/a.xml")));
    }

    void packingLeavesTheDocumentWhenTheContainerCannotBeWritten()
    {
        QTemporaryDir dir;
        WriteFile(dir.filePath("a.xml"), "<doc/>");
        QDir().mkpath(dir.filePath("a.kli")); // a folder stands where the container goes
        // Creating the container fails, and the document may be deleted only after a successful
        // write, so it has to be there still with its content.
        QVERIFY_THROWS_EXCEPTION(K7Exception, TLibFormat::CriptLibs(dir.path(), QStringLiteral(".xml")));
        QCOMPARE(Contents(dir.path())["a.xml"], QByteArray("<doc/>"));
    }
};

QTEST_GUILESS_MAIN(TestLibrariesLoader)
#include "tst_librariesloader.moc"
