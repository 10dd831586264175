// POU base: collections and own block by kind, variable look-ups, names,
// file names, data-block layout, instance indexes of system function
// blocks, and the build's instance registries.

#include "build/result/PouInstanceInfo.h"
#include "build/result/VarsInstanceDesc.h"
#include "model/globals/GlobalDBEditor.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/iec/IECDataTypes.h"
#include "model/library/AvailableBlocks.h"
#include "model/library/SystemLibraries.h"
#include "model/pou/DataBlockLayout.h"
#include "model/pou/InstanceMap.h"
#include "model/pou/PouEditorView.h"
#include "model/services/IecAddress.h"
#include "model/settings/Settings.h"
#include "platform/K7Exception.h"
#include "support/TestPou.h"
#include "support/TestSupport.h"

#include <QtTest>

using namespace K7Test;

namespace {

// Resolves the name in the shared type table at the moment of the call. The tests use the returned
// pointer but never delete it.
TIECDataType *Type(const char *name)
{
    return IECDataTypes().Find(QString::fromLatin1(name));
}

// Fills in a declaration without adding it to any collection. The fields not set here keep their
// defaults, and callers that need an array overwrite VarType and the bounds before they pass it to
// Add.
TVariableDeclaration Local(const QString &name, const char *type, const QString &initial = QString())
{
    TVariableDeclaration d;
    d.Name = name;
    d.DataType = Type(type);
    d.InitialValue = initial;
    return d;
}

// Stands in for the editor window. It reports one page as open and logs each request to show a
// page, so a test can check which page was refreshed and how often.
class TRecordingView : public IPouEditorView {
public:
    // The locals page is the one reported as open, so a query about the parameters page is
    // answered with false.
    TPouVariablesPage Active = TPouVariablesPage::LocalVariables;
    QList<TPouVariablesPage> Shown;
    bool IsPageActive(TPouVariablesPage page) const override { return page == Active; }
    void ShowVariables(TPouVariablesPage page) override { Shown << page; }
};

// Takes the place of the global variables editor. GotoNode is the one override that records
// something; the others do nothing or return fixed values, with -1 for the selected area.
class TRecordingGlobalEditor : public IGlobalDBEditor {
public:
    QStringList Nodes;
    void ShowController(const TController *) override {}
    void SelectArea(int) override {}
    int GetDeviceComboIndex(const TIECGlobalVariables *) const override { return 0; }
    int GetNetRemoteComboIndex(const TIECGlobalVariables *) const override { return 0; }
    int GetGroupComboIndex(const TIECGlobalVariables *) const override { return 0; }
    int SelectedArea() const override { return -1; }
    void RefreshGrid() override {}
    void RefreshInfo(const TDevice *) override {}
    bool IsActivePage() const override { return false; }
    void SelectGroup(int) override {}
    // Keeps the name and drops the integer, so a test can tell which node was asked for but not
    // where it was looked for.
    void GotoNode(int, const QString &name) override { Nodes << name; }
};

} // namespace

class TestPou : public QObject {
    Q_OBJECT

    TRecordedMessages FMessages;
    // One controller serves all test functions, so a test that changes it has to put it back, as
    // findVariableReference does with Globals. It is declared after FMessages and is therefore
    // destroyed before it.
    TTestController FController;

private slots:
    // Qt Test runs this once before the first test function. The controller name set here
    // reappears in the paths that fileNames expects.
    void initTestCase()
    {
        LoadSystemLibraries(QStringLiteral("K7M"));
        FController.SetName(QStringLiteral("PLC1"));
    }
    void cleanupTestCase() { FreeSystemLibraries(); }

    // Each row pairs a POU kind with the collections it must own. Enums travel as int columns,
    // which need no registration with Qt's meta-type system.
    void collectionsByKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("globals");
        QTest::addColumn<bool>("instances");
        QTest::addColumn<bool>("parameters");
        QTest::addColumn<int>("blockKind"); // -1: no own block
        QTest::newRow("function") << int(kinFunction) << false << false << true << int(bkFunction);
        QTest::newRow("function block") << int(kinFunctionBlock) << false << true << true << int(bkFunctionBlock);
        QTest::newRow("program") << int(kinProgram) << false << true << false << -1;
        QTest::newRow("application") << int(kinApplication) << true << false << false << -1;
    }
    void collectionsByKind()
    {
        QFETCH(int, kind);
        QFETCH(bool, globals);
        QFETCH(bool, instances);
        QFETCH(bool, parameters);
        QFETCH(int, blockKind);
        // Comparing with a count taken beforehand keeps the test independent of how many blocks
        // the table already holds.
        const int blocksBefore = AvailableBlocks()->Count();
        {
            // The inner scope ends the life of the POU before the last count is taken, which is
            // how the removal of its own block becomes visible.
            TTestPou pou(TPOUKind(kind), &FController, ownUser);
            QVERIFY(pou.LocalVariables());
            QCOMPARE(pou.GlobalVariables() != nullptr, globals);
            QCOMPARE(pou.FBInstances() != nullptr, instances);
            QCOMPARE(pou.Parameters() != nullptr, parameters);
            QVERIFY(!pou.ExternalVariables());
            QCOMPARE(pou.HadGuidOnOpenning(), true);
            // Programs and applications register no block, so the table must not grow. This return
            // leaves the whole test function, and the check after the scope runs for functions and
            // function blocks only.
            if (blockKind < 0) {
                QVERIFY(!pou.Block());
                QCOMPARE(AvailableBlocks()->Count(), blocksBefore);
                return;
            }
            TAvailableBlock *block = pou.Block();
            QVERIFY(block);
            // The POU has just been built, with no name, variable or parameter set, so these are
            // the start values of its own block.
            QCOMPARE(int(block->Kind), blockKind);
            QCOMPARE(block->Owner, loUser);
            QCOMPARE(block->Scope, scApplication);
            QCOMPARE(block->FMaximum, -1);
            QCOMPARE(block->FMaximumId, -1);
            QCOMPARE(block->FConstantBytes, 4);
            QCOMPARE(block->FHasENOVariable, false);
            QCOMPARE(AvailableBlocks()->Count(), blocksBefore + 1);
        }
        // The own block leaves with the POU.
        QCOMPARE(AvailableBlocks()->Count(), blocksBefore);
    }

    // Checks the look-up by address and by name against the same global variable, then the cases
    // that must give null, and last the order in which locals and globals are searched.
    void findVariableReference()
    {
        TGlobalDataBlock globals;
        // Rack, slot and prefix come from parsing the same address text that is later stored as
        // IECName, so the area and the variable agree with the address being looked up.
        const TIECAddressParts parts = ParseIECAddress(QStringLiteral("%I0.2"), false);
        TIECGlobalVariables *inputs = globals.IOArea.AddVariables(8, 0, parts.Rack, parts.Slot, parts.Prefix, false, 1);
        TGlobalVariableProperties input;
        input.IECName = QStringLiteral("%I0.2");
        input.Name = QStringLiteral("Start");
        input.DataType = Type("BOOL");
        input.Offset = 1;
        TIECGlobalVariable *start = inputs->Add(input);
        // The controller outlives this function while globals is local to it, so the pointer is
        // cleared again at the end.
        FController.Globals = &globals;

        TTestPou program(kinProgram, &FController, ownUser);
        TTestPou function(kinFunction, &FController, ownUser);
        QCOMPARE(program.FindVariableReference(QStringLiteral("%I0.2")), start);
        QCOMPARE(program.FindVariableReference(QStringLiteral("Start")), start);
        // The function shares the controller with the program, yet it must find the global neither
        // by address nor by name.
        QVERIFY(!function.FindVariableReference(QStringLiteral("%I0.2")));
        QVERIFY(!function.FindVariableReference(QStringLiteral("Start")));
        // Based and real literals, like an empty text, give null rather than an exception.
        QVERIFY(!program.FindVariableReference(QStringLiteral("16#FF")));
        QVERIFY(!program.FindVariableReference(QStringLiteral("3.5")));
        QVERIFY(!program.FindVariableReference(QString()));

        // A local of the same name hides the global one.
        TIECVariable *local = program.LocalVariables()->Add(Local(QStringLiteral("START"), "BOOL"));
        // The local was added as START and is looked up as Start, so the match ignores case.
        // Getting local instead of start shows that the locals take precedence.
        QCOMPARE(program.FindVariableReference(QStringLiteral("Start")), local);

        // GotoDeclaration reaches the editor through the global pointer set here. The address adds
        // one node and the literal 10 adds none, since it has no declaration to go to. The pointer
        // is reset because the editor lives on the stack.
        TRecordingGlobalEditor editor;
        SetGlobalDBEditor(&editor);
        program.GotoDeclaration(QStringLiteral("%I0.2"));
        program.GotoDeclaration(QStringLiteral("10"));
        SetGlobalDBEditor(nullptr);
        QCOMPARE(editor.Nodes, QStringList{QStringLiteral("%I0.2")});
        FController.Globals = nullptr;
    }

    void setNameMarksCollections()
    {
        TTestPou pou(kinFunctionBlock, &FController, ownUser);
        pou.SetName(QStringLiteral("Motor"));
        // Setting the first name and building the POU may leave the flags set. Clearing them gives
        // a known start, so the later checks see only what the next SetName calls do.
        pou.LocalVariables()->ClearModified();
        pou.Parameters()->ClearModified();
        pou.FBInstances()->ClearModified();
        // Setting the name it already has must not mark anything as modified.
        pou.SetName(QStringLiteral("Motor"));
        QVERIFY(!pou.LocalVariables()->Modified());
        QVERIFY(!pou.Parameters()->Modified());
        pou.SetName(QStringLiteral("MOTOR")); // case counts
        QVERIFY(pou.LocalVariables()->Modified());
        QVERIFY(pou.Parameters()->Modified());
        QVERIFY(pou.FBInstances()->Modified());
        QCOMPARE(pou.Name(), QStringLiteral("MOTOR"));
    }

    // The local and the parameter share the name a, so one call has to reach both collections.
    void renameVariableRefreshesOpenPage()
    {
        TTestPou pou(kinFunction, &FController, ownUser);
        pou.LocalVariables()->Add(Local(QStringLiteral("a"), "INT"));
        TParameterDeclaration parameter;
        parameter.Name = QStringLiteral("a");
        parameter.DataType = Type("INT");
        pou.Parameters()->Add(parameter);
        TRecordingView view;
        pou.SetForm(&view);
        // Nothing may be renamed here. The single entry expected in Shown at the end also proves
        // that this call refreshed no page.
        pou.RenameVariable(QStringLiteral("A"), QStringLiteral("b")); // exact names only
        QCOMPARE(pou.LocalVariables()->GetItem(0)->Name(), QStringLiteral("a"));
        pou.RenameVariable(QStringLiteral("a"), QStringLiteral("b"));
        QCOMPARE(pou.LocalVariables()->GetItem(0)->Name(), QStringLiteral("b"));
        QCOMPARE(pou.Parameters()->GetItem(0)->Name(), QStringLiteral("b"));
        // The parameters changed as well, but their page is not open in the view, so only the
        // locals page is shown again.
        QCOMPARE(view.Shown, QList<TPouVariablesPage>{TPouVariablesPage::LocalVariables});
    }

    // The base name is bin/, the controller name, a dot and the POU name. The other file names add
    // their extension to it, so PLC1 and Main give bin/PLC1.Main.bin.
    void fileNames()
    {
        TTestPou pou(kinProgram, &FController, ownUser);
        pou.SetName(QStringLiteral("Main"));
        QCOMPARE(pou.BaseFileName(), QStringLiteral("bin/PLC1.Main"));
        QCOMPARE(pou.BinCodeFileName(), QStringLiteral("bin/PLC1.Main.bin"));
        QCOMPARE(pou.BinHeaderFileName(), QStringLiteral("bin/PLC1.Main.hea"));
        QCOMPARE(pou.BilFileName(), QStringLiteral("bin/PLC1.Main.bil"));
        QCOMPARE(pou.LinkInfoFileName(), QStringLiteral("bin/PLC1.Main.lnkinfo"));
    }

    // The rows cover a value that needs the prefix, values that must stay as they are (zero,
    // empty, already prefixed), and INT, which never takes the prefix here.
    void adjustHexaConstantFormat_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("word FF") << "WORD"
                                 << "FF"
                                 << "16#FF";
        // The digits are kept and read as hexadecimal, not converted from decimal: 10 becomes
        // 16#10, which is sixteen.
        QTest::newRow("byte 10") << "BYTE"
                                 << "10"
                                 << "16#10";
        QTest::newRow("word zero") << "WORD"
                                   << "0"
                                   << "0";
        QTest::newRow("prefixed") << "DWORD"
                                  << "16#10"
                                  << "16#10";
        QTest::newRow("empty") << "WORD"
                               << ""
                               << "";
        QTest::newRow("int") << "INT"
                             << "10"
                             << "10";
    }
    void adjustHexaConstantFormat()
    {
        QFETCH(QString, type);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        TTestPou pou(kinProgram, &FController, ownUser);
        // The temporary byte array lives until the end of this full expression, so the character
        // pointer stays valid while Local uses it.
        pou.LocalVariables()->Add(Local(QStringLiteral("v"), type.toLatin1().constData(), value));
        // Without this the flag could still be set from Add, and the last check would say nothing
        // about the adjustment.
        pou.LocalVariables()->ClearModified();
        pou.AdjustHexaConstantFormat();
        QCOMPARE(pou.LocalVariables()->GetItem(0)->InitialValue(), expected);
        // The flag must follow the text: FF turns into 16#FF and marks the collection, while 0
        // stays 0 and leaves it unmarked.
        QCOMPARE(pou.LocalVariables()->Modified(), expected != value);
    }

    void dataBlockPutsParametersFirst()
    {
        TTestPou pou(kinFunction, &FController, ownUser);
        for (const char *name : {"a", "b", "c"}) {
            TParameterDeclaration parameter;
            parameter.Name = QString::fromLatin1(name);
            parameter.DataType = Type("INT");
            pou.Parameters()->Add(parameter);
        }
        pou.LocalVariables()->Add(Local(QStringLiteral("x"), "DINT"));
        // Three INT parameters of 2 bytes fill 1000 to 1005, so the locals begin at 1006.
        const TDataBlockLayout block(pou, 1000);
        QCOMPARE(block.LocalsAddress() - block.DataBlockAddress(), 6u);
        QCOMPARE(block.DataBlockAddress(), 1000u);
        QCOMPARE(block.LocalsAddress(), 1006u);
        // Three INTs, then the DINT at the next multiple of 4.
        QCOMPARE(block.AddressOf(*pou.LocalVariables()->GetItem(0)), 1008u);
        // The parameters take 6 bytes. The locals take another 6: two bytes of padding at 1006 and
        // 1007, then the 4 bytes of the DINT, ending at 1012.
        QCOMPARE(block.DataBlockSize(), 6u + 6u);
    }

    // An instance's variables are read at the instance's address: a layout
    // there gives the addresses a build would, and moves nothing.
    void aLayoutElsewhereMovesNothing()
    {
        // A BOOL, a STRING and a DINT array give variables of different sizes, so padding and
        // array elements take part in the comparison.
        TTestPou pou(kinFunctionBlock, &FController, ownUser);
        TParameterDeclaration parameter;
        parameter.Name = QStringLiteral("in");
        parameter.DataType = Type("BOOL");
        pou.Parameters()->Add(parameter);
        pou.LocalVariables()->Add(Local(QStringLiteral("s"), "STRING"));
        TVariableDeclaration table = Local(QStringLiteral("t"), "DINT");
        table.VarType = ivtArray;
        table.LastIndex = 2;
        TIECReference *array = pou.LocalVariables()->Add(table);
        // The layout answers from its own calculation, while SetVariablesAddresses stores into the
        // references. The loop below compares the two.
        const TDataBlockLayout placed(pou, 0x1000);
        // The collections laid out at the same place write the same
        // addresses onto the references.
        pou.Parameters()->SetVariablesAddresses(0x1000);
        // The locals follow the parameters, so their start has to come from the layout and not
        // from the base address.
        pou.LocalVariables()->SetVariablesAddresses(placed.LocalsAddress());
        // Built after the references received their addresses. Moving the base by 0x1000 leaves
        // the alignment unchanged, so each address must be exactly 0x1000 higher while IOAddress
        // still matches the first layout.
        const TDataBlockLayout elsewhere(pou, 0x2000);
        QCOMPARE(elsewhere.DataBlockSize(), placed.DataBlockSize());
        QCOMPARE(elsewhere.LocalsAddress(), placed.LocalsAddress() + 0x1000);
        std::vector<const TIECReference *> references{pou.Parameters()->GetItem(0), pou.LocalVariables()->GetItem(0),
                                                      array};
        // Array elements are references of their own and not items of the collection, so they are
        // added to the list one by one.
        for (int i = 0; i < array->Members().Count(); ++i)
            references.push_back(array->GetMember(i));
        for (const TIECReference *reference : references) {
            QCOMPARE(placed.AddressOf(*reference), reference->IOAddress());
            QCOMPARE(elsewhere.AddressOf(*reference), reference->IOAddress() + 0x1000);
        }
        // The first element lies 4 bytes after the address of the array itself.
        QCOMPARE(array->GetMember(0)->IOAddress(), array->IOAddress() + 4);
    }

    void updateFBInstances()
    {
        // The last argument is the instance maximum, which the exception text repeats as 2.
        TAvailableBlock *block = AddSystemBlock(QStringLiteral("UPDFB"), 61, 2);
        TTestPou program(kinProgram, &FController, ownUser);
        program.FBInstances()->Add(QStringLiteral("F1"), QStringLiteral("UPDFB"), QString(), QString(), 1);
        program.FBInstances()->Add(QStringLiteral("F2"), QStringLiteral("UPDFB"), QString(), QString(), 1);
        // A program reports false, even though both of its instances carry index 1.
        QVERIFY(!program.UpdateFBInstances());
        AvailableBlocks()->ResetIndexes();

        // Other kinds take fresh indexes up to the block's maximum.
        TTestPou fb(kinFunctionBlock, &FController, ownUser);
        fb.FBInstances()->Add(QStringLiteral("F1"), QStringLiteral("UPDFB"), QString(), QString(), 0);
        fb.FBInstances()->Add(QStringLiteral("F2"), QStringLiteral("UPDFB"), QString(), QString(), 0);
        // The box refers to its instance by the name F2. The update must give that box the same
        // index as the instance, 2.
        fb.AddBox(block, 0, QStringLiteral("F2"));
        QVERIFY(fb.UpdateFBInstances());
        QCOMPARE(fb.FBInstances()->GetItem(1)->InstanceIndex, 2);
        QCOMPARE(fb.Boxes[0].InstanceIndex, 2);
        fb.FBInstances()->Add(QStringLiteral("F3"), QStringLiteral("UPDFB"), QString(), QString(), 0);
        // After the reset the indexes are handed out again from the start. F1 and F2 use up the
        // maximum of 2, so F3 makes the update throw.
        AvailableBlocks()->ResetIndexes();
        try {
            fb.UpdateFBInstances();
            QFAIL("a third instance fits no index");
        } catch (const K7Exception &e) {
            QCOMPARE(e.Message(), QStringLiteral("Block UPDFB reached more than 2 possible instances"));
        }
        // The block went into the shared table, so it is taken out again for the tests that
        // follow.
        AvailableBlocks()->Delete(AvailableBlocks()->Find(block));
    }

    void instanceMapBounds()
    {
        // The argument is the highest index and not the size: 0 to 4 are valid, which makes five
        // slots.
        TInstanceMap map(4);
        map.Mark(0);
        // Marking beyond the map has no effect and causes no error.
        map.Mark(5);
        map.Mark(2);
        // As an argument, -1 means no limit; as a result, it means nothing is free. With 0 and 2
        // taken, the first free index is 1.
        QCOMPARE(map.FirstFree(-1), 1);
        map.Mark(1);
        // The limit is inclusive. Indexes 0 to 2 are taken, so nothing is found up to 2 although 3
        // is still free.
        QCOMPARE(map.FirstFree(2), -1);
        QCOMPARE(map.FirstFree(100), 3); // never beyond the map
        map.Mark(3);
        map.Mark(4);
        QCOMPARE(map.FirstFree(-1), -1);
        // An index outside the map counts as not free, even though Mark ignored it.
        QVERIFY(!map.IsFree(5));
    }

    void instanceRegistry()
    {
        TTestPou a(kinProgram, &FController, ownUser);
        TTestPou b(kinProgram, &FController, ownUser);
        a.SetName(QStringLiteral("A"));
        a.SetGuid(QStringLiteral("ABC"));
        TPouInstancesInfo info;
        TPouInstanceInfo *placed = info.Add();
        // An empty layout is enough, because the checks below look at identity and not at
        // addresses.
        placed->CopyDataFromPou(&a, TDataBlockLayout());
        placed->fatIndex = 3;
        QCOMPARE(placed->instanceName, QStringLiteral("A"));
        QVERIFY(info.ExistsInstance(&a));
        QVERIFY(!info.ExistsInstance(&b));
        // The cast selects the overload that takes a task. No task was set on the entry, and a
        // null task finds it.
        QCOMPARE(info.Find(&a, static_cast<const TTask *>(nullptr)), placed);
        // Here the POU and fatIndex have to match together: 3 finds the entry and 2 does not.
        QCOMPARE(info.Find(&a, 3), placed);
        QVERIFY(!info.Find(&a, 2));
        QCOMPARE(info.Find(QStringLiteral("ABC")), placed);
        // The GUID is compared with case, unlike the variable names in findVariableReference.
        QVERIFY(!info.Find(QStringLiteral("abc")));
    }

    void variableDescriptors()
    {
        TIECVariables locals;
        TIECVariable *x = locals.Add(Local(QStringLiteral("x"), "BOOL"));
        TIECVariable *y = locals.Add(Local(QStringLiteral("y"), "BOOL"));
        TVariableDeclaration array = Local(QStringLiteral("list"), "BOOL");
        array.VarType = ivtArray;
        array.FirstIndex = 0;
        array.LastIndex = 1;
        TIECVariable *list = locals.Add(array);
        locals.SetVariablesAddresses(100);
        // Puts y on the address of x to create a duplicate. This has to come after
        // SetVariablesAddresses, which assigns the addresses.
        y->SetIOAddress(x->IOAddress());

        TVarsInstanceDesc descriptors;
        // With this setting off, a descriptor is still created but its name stays empty.
        Settings().debug.viewLocalVars = false;
        TVarInstanceDesc *first = descriptors.Add(x);
        QVERIFY(first);
        QVERIFY(first->Name.isEmpty());
        QCOMPARE(first->Address, uint16_t(x->IOAddress()));
        QCOMPARE(first->Reference, x);
        QVERIFY(!descriptors.Add(y)); // same address
        QVERIFY(!descriptors.Add(list));
        // The setting is global. It is switched on so that the element gets its name, and off
        // again before the other checks.
        Settings().debug.viewLocalVars = true;
        TVarInstanceDesc *element = descriptors.Add(list->GetMember(1));
        QVERIFY(element);
        QCOMPARE(element->Name, list->GetMember(1)->Name());
        Settings().debug.viewLocalVars = false;
        QCOMPARE(descriptors.Count(), 2);
        // The descriptor of x goes and that of the array element stays, so one is left and the
        // address of x finds nothing.
        descriptors.Delete(first);
        QCOMPARE(descriptors.Count(), 1);
        QVERIFY(!descriptors.Find(uint16_t(x->IOAddress())));
    }
};

// Defines main with a QCoreApplication, so no display is needed. The moc include below is required
// because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestPou)
#include "tst_pou.moc"
