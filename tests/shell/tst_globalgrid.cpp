// The global-variables grid and the memory tree without their windows:
// rows, cell texts, edit rules, confirmation and the menu's operations on
// small groups of the sample project's controller.
#include "inspector/memory/MemConfigModel.h"
#include "model/app/App.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/iec/DeclarationEditing.h"
#include "model/iec/IECDataTypes.h"
#include "project/controller/Controller.h"
#include "shell/globals/GlobalGridModel.h"
#include "support/IECTypes.h"
#include "support/SampleProject.h"

#include <QtTest>

using namespace K7Test;

namespace {

// Finds a type in the shared type table by its name.
TIECDataType *Type(const char *name)
{
    return IECDataTypes().Find(QLatin1String(name));
}

// The prefix must name a group the area has, because the result is dereferenced unchecked.
TIECGlobalVariables &Group(TMemoryArea &area, const char *prefix)
{
    return *area.FindGlobalVariables(QLatin1String(prefix));
}

// A fixed group made small: rows, bytes a row, retentive rows.
void Resize(TIECGlobalVariables &group, int rows, int retentiveRows)
{
    // Retentive rows are counted within rows, not added to them. For words of 2 bytes, 30 rows
    // with 10 retentive give lengths of 60 and 20.
    group.Length = rows * group.VarLength;
    group.RetentiveLength = retentiveRows * group.VarLength;
}

// Appends a variable to the group and returns it; the group keeps it.
TIECGlobalVariable *AddTo(TIECGlobalVariables &group, const QString &name, const QString &declaration)
{
    TIECGlobalVariable *variable = group.Add(GlobalDeclaration(group, name, declaration), nullptr);
    // Addresses are dealt out from InitialAddress on each call, so a test that wants another start
    // must set it before adding.
    group.SetVariablesAddresses(group.InitialAddress);
    return variable;
}

// Takes the top rows only; the elements of an array, which hang below their variable, are left
// out.
QStringList Column(const TGlobalGridModel &model, int column)
{
    QStringList texts;
    for (int i = 0; i < model.TopCount(); ++i)
        texts << model.CellText(*model.Top(i), column);
    return texts;
}

// The names in the order the group holds its variables, which is what the insert and delete tests
// compare.
QStringList Names(const TIECGlobalVariables &group)
{
    QStringList names;
    for (int i = 0; i < group.Count(); ++i)
        names << group.GetItem(i)->Name();
    return names;
}

} // namespace

// Tests the grid model and the memory tree by calling them directly. A grid edit takes two steps:
// EndEdit changes the row's data, ConfirmRow carries it over to the variable. The tree likewise
// gathers quantities and writes them to the groups in MakeChange.
class TestGlobalGrid : public QObject {
    Q_OBJECT

    std::unique_ptr<TSampleProjectFixture> F;
    // Declared after the project it points into, so that it is destroyed before it.
    std::unique_ptr<TGlobalGridModel> FModel;

    TController &Controller() const { return *F->Controllers.Modular; }
    TGlobalDataBlock &Block() const { return *Controller().GlobalDB(); }
    TMemoryArea &User() const { return Block().UserArea; }

    // Shows the group of the area in the model.
    void Show(TGlobalMemGroup area, const TIECGlobalVariables &group)
    {
        // The area comes first, because the group is then looked up among the entries the model
        // lists for it.
        FModel->SetMemGroup(area);
        const int entry = GlobalEntryOf(FModel->Entries(), &group);
        // A negative entry means the area does not list the group. The check leaves Show alone,
        // not the calling test.
        QVERIFY(entry >= 0);
        FModel->SelectEntry(entry);
    }

    // Texts of the dialogs shown so far, oldest first. The list grows through a test, so a count
    // that stays the same proves that no further message came.
    QStringList Messages() const
    {
        QStringList texts;
        for (const auto &shown : F->Dialogs.Shown)
            texts << shown.text;
        return texts;
    }

private slots:
    // Runs before each test and each data row, so the groups a test resizes or fills start again
    // from the sample.
    void init()
    {
        F = std::make_unique<TSampleProjectFixture>();
        FModel = std::make_unique<TGlobalGridModel>();
        FModel->SetController(&Controller());
    }
    void cleanup()
    {
        // The model goes first, while the controller it was given still exists.
        FModel.reset();
        F.reset();
    }

    // The retentive variables are the last ones of a group, and the attribute column follows from
    // the row's place.
    void userBoolGroupSplitsItsAttributes()
    {
        TIECGlobalVariables &bits = Group(User(), "%MX");
        Resize(bits, 32, 8);
        Show(mgUser, bits);
        QCOMPARE(FModel->TopCount(), 32);
        // The split lies at 32 - 8 = 24, so rows 24 to 31 are retentive.
        QCOMPARE(FModel->RetentiveIndex(), 24);
        const QStringList attributes = Column(*FModel, gcAttribute);
        for (int i = 0; i < 32; ++i)
            QCOMPARE(attributes[i], i >= 24 ? QStringLiteral("RETAIN") : QStringLiteral("NON RETAIN"));
        // Each part offers only its own attribute.
        QCOMPARE(FModel->PrepareEdit(*FModel->Top(3), gcAttribute).Items, QStringList{"NON RETAIN"});
        QCOMPARE(FModel->PrepareEdit(*FModel->Top(30), gcAttribute).Items, QStringList{"RETAIN"});
        QCOMPARE(FModel->CellText(*FModel->Top(2), gcName), QStringLiteral("Running"));
        // Rows count from 0 and the numbers of the variables from 1, so row 2 is %MX3.
        QCOMPARE(FModel->CellText(*FModel->Top(2), gcOffset), QStringLiteral("%MX3"));
    }

    // A Modbus position covers two bytes, so rows of four bytes step by 2 and rows of two bytes by
    // 1.
    void fixedGroupModbusPositions_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QStringList>("positions");
        QTest::newRow("four bytes a row") << "%MD" << QStringList{"2000", "2002", "2004"};
        QTest::newRow("two bytes a row") << "%MW" << QStringList{"2000", "2001", "2002"};
    }
    void fixedGroupModbusPositions()
    {
        QFETCH(QString, prefix);
        QFETCH(QStringList, positions);
        TIECGlobalVariables &group = *User().FindGlobalVariables(prefix);
        Resize(group, 3, 0);
        group.ModbusAddress = 2000;
        group.MaxModbusAddress = 9000;
        Show(mgUser, group);
        QCOMPARE(Column(*FModel, gcModbusAddress), positions);
        // The last row lies at 2004 or 2002, both past the new limit of 2001, so it loses its
        // position.
        group.MaxModbusAddress = 2001;
        // The rows are built again so that they reflect the changed limit.
        FModel->RefreshGrid();
        QCOMPARE(Column(*FModel, gcModbusAddress).last(), QStringLiteral("Unmapped"));
    }

    // The checked byte is the last one added. Starting at 0x10, two bytes put it at 0x11, an odd
    // address and the MSB; a single byte stays at 0x10 and is the LSB. In the last case position 7
    // is above the largest, 6, so only the Modbus text changes.
    void dataBlockBytesShowTheirHalf_data()
    {
        QTest::addColumn<int>("modbusBase");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<bool>("flagged");
        QTest::addColumn<int>("maxModbus");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("modbus");
        QTest::newRow("odd address") << 6 << 2 << true << 100 << "0011"
                                     << "7  MSB";
        QTest::newRow("even address") << 7 << 1 << true << 100 << "0010"
                                      << "7  LSB";
        QTest::newRow("not flagged") << 6 << 2 << false << 100 << ""
                                     << "";
        QTest::newRow("above the largest") << 6 << 2 << true << 6 << "0011"
                                           << "Unmapped";
    }
    void dataBlockBytesShowTheirHalf()
    {
        QFETCH(int, modbusBase);
        QFETCH(int, bytes);
        QFETCH(bool, flagged);
        QFETCH(int, maxModbus);
        TIECGlobalVariables &block = Group(User(), "%MA");
        // Set before the loop, since adding a variable hands out the addresses from this start.
        block.InitialAddress = 0x10;
        block.ModbusAddress = modbusBase;
        block.MaxModbusAddress = maxModbus;
        for (int i = 0; i < bytes; ++i)
            AddTo(block, QStringLiteral("B%1").arg(i), QStringLiteral("BYTE"))->SetIsMotorola(flagged);
        Show(mgUser, block);
        // Picked by the number of bytes, because the last row of a user data block is the empty
        // one.
        const TGlobalRow &last = *FModel->Top(bytes - 1);
        QTEST(FModel->CellText(last, gcIOAddress), "address");
        QTEST(FModel->CellText(last, gcModbusAddress), "modbus");
    }

    // The empty row is there for typing a new variable, which a system block does not allow.
    void dataBlocksEndWithAnEmptyRowInUserOnly()
    {
        TIECGlobalVariables &user = Group(User(), "%MA");
        AddTo(user, QStringLiteral("A"), QStringLiteral("INT"));
        AddTo(user, QStringLiteral("B"), QStringLiteral("ARRAY[1..3] OF INT"));
        Show(mgUser, user);
        // Two variables and the empty row. The array counts once, however many elements it has.
        QCOMPARE(FModel->TopCount(), 3);
        QCOMPARE(FModel->CellText(*FModel->Top(2), gcOffset), QStringLiteral("%MA3"));
        QCOMPARE(FModel->CellText(*FModel->Top(2), gcName), QString());
        // Array elements hang indented under their variable.
        QCOMPARE(int(FModel->Top(1)->Children.size()), 3);
        QVERIFY(FModel->CellText(*FModel->Top(1)->Children[0], gcName).startsWith(QLatin1String("  ")));
        QVERIFY(FModel->ColumnShown(gcMotorola));

        // The system area gets a block of its own for this test, with INT among its types before a
        // variable of that type is declared.
        TIECGlobalVariables *system = Block().SystemArea.AddVariables(64, 0x9000, 1, 0, QStringLiteral("%SB"), true, 1);
        system->AddDataType(Type("INT"));
        AddTo(*system, QStringLiteral("S"), QStringLiteral("INT"));
        Show(mgSystem, *system);
        // One variable and one row: nothing is added at the end.
        QCOMPARE(FModel->TopCount(), 1);
        QVERIFY(!FModel->EditIsAllowed(*FModel->Top(0), gcName));
    }

    void deletingDataBlockRowsDeletesTheirVariables()
    {
        TIECGlobalVariables &block = Group(User(), "%MA");
        for (const char *name : {"V1", "V2", "V3", "V4", "V5"})
            AddTo(block, QLatin1String(name), QStringLiteral("INT"));
        Show(mgUser, block);
        QCOMPARE(FModel->TopCount(), 6);
        // Rows 1 and 3 are V2 and V4. Row 5 is the empty row, which has no variable to delete and
        // must do no harm in the selection.
        FModel->DeleteRows({1, 3, 5});
        QCOMPARE(Names(block), (QStringList{"V1", "V3", "V5"}));
        // Three variables are left, and the empty row is still there.
        QCOMPARE(FModel->TopCount(), 4);
        // V5 has moved up from fifth to third place and is numbered anew.
        QCOMPARE(block.GetItem(2)->IECName, QStringLiteral("%MA3"));
        // The model made this change itself and has already rebuilt its rows.
        QVERIFY(!FModel->Stale());
    }

    // A fixed group cannot grow, so what does not fit below the pasting row is dropped.
    void pastingFillsTheRowsThatRemain()
    {
        TIECGlobalVariables &words = Group(User(), "%MW");
        Resize(words, 8, 0);
        Show(mgUser, words);
        // Speed is %MW5; two more to copy.
        for (int row : {0, 1}) {
            FModel->EndEdit(*FModel->Top(row), gcName, QStringLiteral("W%1").arg(row));
            FModel->ConfirmRow(*FModel->Top(row));
        }
        // Rows 0 and 1 are W0 and W1, row 4 is Speed.
        FModel->CopyVariables({0, 1, 4});
        const int before = words.Count();
        QVERIFY(FModel->PasteVariables(6));
        // Of 8 rows, only 6 and 7 lie from the pasting row on. Three variables were copied, two
        // are pasted, and Speed is the one left over.
        QCOMPARE(words.Count(), before + 2);
        // Pasting asks for a redraw; the texts are read after it has been done.
        QVERIFY(FModel->RedrawIfAsked());
        // Pasted names are the next free ones: W0 and W1 give W2 and W3.
        QCOMPARE(FModel->CellText(*FModel->Top(6), gcName), QStringLiteral("W2"));
        QCOMPARE(FModel->CellText(*FModel->Top(7), gcName), QStringLiteral("W3"));
    }

    // A blank becomes an underscore, while a minus sign or an accented letter is dropped: the
    // accent case loses the whole letter and does not fall back to a plain one.
    void nameKeys_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("blank") << "motor speed"
                               << "motor_speed";
        QTest::newRow("minus") << "valve-1"
                               << "valve1";
        QTest::newRow("accent") << QString::fromUtf8("vál") << "vl";
        QTest::newRow("digit") << "Motor1"
                               << "Motor1";
    }
    void nameKeys()
    {
        QFETCH(QString, typed);
        QTEST(NameEditorKeys(typed), "kept");
    }

    // The key filter lets underscores through one at a time, so their placing is checked on the
    // whole name when the edit ends.
    void underscoresAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("trailing") << "PUMP_";
        QTest::newRow("double") << "PUMP__ON";
    }
    void underscoresAreRefused()
    {
        QFETCH(QString, name);
        TIECGlobalVariables &words = Group(User(), "%MW");
        Show(mgUser, words);
        // Speed is %MW5, hence row 4.
        TGlobalRow &speed = *FModel->Top(4);
        FModel->EndEdit(speed, gcName, name);
        QCOMPARE(speed.Data.Name, QStringLiteral("Speed"));
        // A refused edit leaves the row as if it had not been touched, so there is nothing to
        // confirm.
        QVERIFY(!speed.Data.Changed);
        QCOMPARE(Messages(), QStringList{"Variable name can't finish\r\nwith '_', neither can have multiple '_'."});
    }

    // stored is the spelling an accepted text is given. It stays empty for the refused ones, whose
    // text is not rewritten.
    void dataTypeTexts_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("stored");
        QTest::newRow("array of a group type") << "%MA"
                                               << "ARRAY[1..4] OF int" << true << "ARRAY[1..4] OF INT";
        QTest::newRow("array of strings") << "%MA"
                                          << "ARRAY[1..4] OF STRING[8]" << false << "";
        QTest::newRow("foreign structure") << "%MA"
                                           << "FOREIGN_T" << false << "";
        QTest::newRow("own structure") << "%MA"
                                       << "own_t" << true << "OWN_T";
        QTest::newRow("fixed group's type") << "%MW"
                                            << "word" << true << "WORD";
        QTest::newRow("not the fixed group's") << "%MW"
                                               << "REAL" << false << "";
    }
    void dataTypeTexts()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, typed);
        // The two structures differ in the application they are registered under: Other for this
        // one, the controller's own for the next. Only the second may be used in its globals.
        IECDataTypes().Add(QStringLiteral("FOREIGN_T"), dtkUserDefined, QStringLiteral("Other"), scApplication, nullptr,
                           QString(), 4);
        TIECDataType *own = IECDataTypes().Add(QStringLiteral("OWN_T"), dtkUserDefined, Controller().App()->Name(),
                                               scApplication, nullptr, QString(), 4);
        Controller().App()->AddDataType(own);
        Show(mgUser, *User().FindGlobalVariables(prefix));
        // Validation may rewrite the text it is given, so it works on a copy and typed stays as it
        // was for the comparison.
        QString text = typed;
        QTEST(FModel->ValidateDataTypeText(*FModel->Top(0), text), "accepted");
        if (text != typed)
            QTEST(text, "stored");
    }

    // An initial value and RETAIN exclude each other, and the value typed last wins.
    void initialValueMakesRetainNonRetain()
    {
        TIECGlobalVariables &block = Group(User(), "%MA");
        AddTo(block, QStringLiteral("Level"), QStringLiteral("INT"))->SetAttribute(atbRetain);
        AddTo(block, QStringLiteral("Label"), QStringLiteral("STRING[4]"));
        Show(mgUser, block);
        TGlobalRow &level = *FModel->Top(0);
        FModel->EndEdit(level, gcInitialValue, QStringLiteral("5"));
        QCOMPARE(level.Data.Attribute, atbNonRetain);
        // Emptying the value does not bring RETAIN back; the user has to choose it again.
        FModel->EndEdit(level, gcInitialValue, QString());
        QCOMPARE(level.Data.Attribute, atbNonRetain);
        // STRING[4] holds four characters, so the editor for its initial value accepts no more.
        QCOMPARE(FModel->PrepareEdit(*FModel->Top(1), gcInitialValue).MaxLength, 4);
    }

    // In a fixed group the place exists without a name, so a description is enough to create the
    // variable that carries it.
    void aDescriptionAloneMakesANamelessVariable()
    {
        TIECGlobalVariables &words = Group(User(), "%MW");
        Show(mgUser, words);
        TGlobalRow &row = *FModel->Top(0);
        FModel->PrepareEdit(row, gcDescription);
        FModel->EndEdit(row, gcDescription, QStringLiteral("spare"));
        FModel->ConfirmRow(row);
        QVERIFY(row.Data.Variable);
        QCOMPARE(row.Data.Variable->Name(), QString());
        QCOMPARE(row.Data.Variable->Description, QStringLiteral("spare"));
        // The nameless variable is found at the first place of the group, the row it was typed in.
        QCOMPARE(words.Find(0), row.Data.Variable);
    }

    void namesOfOtherGlobalsAreRefused()
    {
        TIECGlobalVariables &words = Group(User(), "%MW");
        Show(mgUser, words);
        TGlobalRow &empty = *FModel->Top(0);
        // Differs from the declared Speed only in case, which does not make it another name.
        FModel->EndEdit(empty, gcName, QStringLiteral("speed"));
        FModel->ConfirmRow(empty);
        QCOMPARE(Messages(), QStringList{"Variable name already declared in Global Scope."});
        // The refused name is taken back and no variable is created, so the row is empty again.
        QCOMPARE(empty.Data.Name, QString());
        QVERIFY(!empty.Data.Variable);

        // Its own name in other letters is no duplicate.
        TGlobalRow &speed = *FModel->Top(4);
        FModel->PrepareEdit(speed, gcName);
        FModel->EndEdit(speed, gcName, QStringLiteral("SPEED"));
        FModel->ConfirmRow(speed);
        // Still the one message from the first part: renaming Speed to SPEED raised none.
        QCOMPARE(Messages().size(), 1);
        QCOMPARE(speed.Data.Variable->Name(), QStringLiteral("SPEED"));
    }

    void aNameTypedInTheEmptyRowAddsAVariable()
    {
        TIECGlobalVariables &block = Group(User(), "%MA");
        // Its number is the empty row's: a new variable must not take it over.
        AddTo(block, QStringLiteral("First"), QStringLiteral("INT"))->Offset = 2;
        Show(mgUser, block);
        TGlobalRow &empty = *FModel->Top(1);
        // Rows carry a number as their key. The empty row's is 2, the same as the Offset given to
        // First above, so the two must be told apart by more than that number.
        QCOMPARE(empty.Data.Key, 2);
        FModel->EndEdit(empty, gcName, QStringLiteral("Second"));
        FModel->EndEdit(empty, gcDataType, QStringLiteral("int"));
        FModel->ConfirmRow(empty);
        QCOMPARE(Names(block), (QStringList{"First", "Second"}));
        // First, Second and a new empty row, which is numbered %MA3.
        QCOMPARE(FModel->TopCount(), 3);
        QCOMPARE(FModel->CellText(*FModel->Top(2), gcOffset), QStringLiteral("%MA3"));
        // Inserted above the first row, the new variable comes first.
        FModel->InsertRow(0);
        // The row is fetched from the model at each step instead of being kept in a reference,
        // because inserting and confirming change the list of rows.
        FModel->EndEdit(*FModel->Top(0), gcName, QStringLiteral("Zero"));
        FModel->EndEdit(*FModel->Top(0), gcDataType, QStringLiteral("DINT"));
        FModel->ConfirmRow(*FModel->Top(0));
        QCOMPARE(Names(block), (QStringList{"Zero", "First", "Second"}));
        // With Zero in front, First is the second variable, and both its number and its name say
        // so.
        QCOMPARE(block.GetItem(1)->Offset, 2);
        QCOMPARE(block.GetItem(1)->IECName, QStringLiteral("%MA2"));
    }

    void rowsGoStaleWhenTheModelChanges()
    {
        TIECGlobalVariables &block = Group(User(), "%MA");
        Show(mgUser, block);
        QVERIFY(!FModel->Stale());
        // Added to the group directly, past the model, so its rows no longer match until they are
        // refreshed.
        AddTo(block, QStringLiteral("Elsewhere"), QStringLiteral("INT"));
        QVERIFY(FModel->Stale());
        FModel->RefreshGrid();
        QVERIFY(!FModel->Stale());
        // Entries beyond the twentieth are remembered too.
        FModel->RememberRow(mgIO, 25, 3);
        QCOMPARE(FModel->RememberedRow(mgIO, 25), 3);
        QCOMPARE(FModel->RememberedRow(mgIO, 24), -1);
    }

    // While programming is online neither cells nor the menu's insert and delete may change a
    // declaration. Going offline frees the name again, but the offset cell stays locked, since its
    // text is derived from the variable's place.
    void programmingOnlineLocksEdits()
    {
        TIECGlobalVariables &block = Group(User(), "%MA");
        AddTo(block, QStringLiteral("A"), QStringLiteral("INT"));
        Show(mgUser, block);
        Controller().SetIsProgrammingOnline(true);
        QVERIFY(!FModel->EditIsAllowed(*FModel->Top(0), gcName));
        QVERIFY(!FModel->MenuState(false).DeleteInsertEnabled);
        Controller().SetIsProgrammingOnline(false);
        QVERIFY(FModel->EditIsAllowed(*FModel->Top(0), gcName));
        QVERIFY(!FModel->EditIsAllowed(*FModel->Top(0), gcOffset));
    }

    // The memory configuration's tree.

    void quantitiesMustBeMultiplesOfFour()
    {
        TMemConfigModel tree(Controller());
        TMemConfigNode &time = *tree.GroupNode(&Group(User(), "%MT"));
        // Read from the node, not assumed, so the test does not depend on the sample's quantity.
        const QString before = time.Value;
        // 6 is not a multiple of four, so the node keeps what it had; 8 is accepted and marks the
        // node as changed.
        tree.EndEdit(time, QStringLiteral("6"));
        QCOMPARE(time.Value, before);
        QCOMPARE(Messages(), QStringList{"A multiple of four number is required."});
        tree.EndEdit(time, QStringLiteral("8"));
        QCOMPARE(time.Value, QStringLiteral("8"));
        QVERIFY(time.Changed);
        // An emptied cell keeps its value; an empty quantity is never stored.
        tree.EndEdit(time, QStringLiteral("  "));
        QCOMPARE(time.Value, QStringLiteral("8"));
        const int length = Group(User(), "%MT").Length;
        // Emptied behind EndEdit, which would not let this through, in order to reach the check
        // that MakeChange makes itself.
        time.Value.clear();
        QVERIFY(!tree.MakeChange());
        QCOMPARE(Messages().last(),
                 QStringLiteral("User/TIME/TIME_OF_DAY/DATE/DATE_AND_TIME:\r\nInvalid quantity value."));
        // The failed MakeChange has left the group's length alone.
        QCOMPARE(Group(User(), "%MT").Length, length);
    }

    // The quantity of a group with a retentive part is not typed but is the sum of its two
    // children, the non-retentive half first. Each half must be even.
    void halvesMakeUpTheirGroup()
    {
        TIECGlobalVariables &words = Group(User(), "%MW");
        Resize(words, 30, 10);
        TMemConfigModel tree(Controller());
        TMemConfigNode &group = *tree.GroupNode(&words);
        QCOMPARE(group.ValueType, vtNone);
        QCOMPARE(int(group.Children.size()), 2);
        TMemConfigNode &retentive = *group.Children[1];
        // 30 variables less the 10 retentive ones.
        QCOMPARE(group.Children[0]->Value, QStringLiteral("20"));
        tree.EndEdit(retentive, QStringLiteral("11"));
        QCOMPARE(Messages(), QStringList{"An even number is required."});
        tree.EndEdit(retentive, QStringLiteral("12"));
        // 11 was refused and 12 taken, so the group shows 20 + 12 = 32.
        QCOMPARE(group.Value, QStringLiteral("32"));
        QVERIFY(tree.MakeChange());
        // Lengths are in bytes: 32 words make 64, and the 12 retentive ones 24.
        QCOMPARE(words.Length, 64);
        QCOMPARE(words.RetentiveLength, 24);
    }

    void defaultsApplyOnlyOnOk()
    {
        TIECGlobalVariables &words = Group(User(), "%MW");
        Resize(words, 30, 10);
        {
            // Goes out of scope without MakeChange, as a cancelled dialog does. The group must
            // keep its 30 words, 60 bytes.
            TMemConfigModel cancelled(Controller());
            cancelled.DefaultValues();
        }
        QCOMPARE(words.Length, 60);
        TMemConfigModel tree(Controller());
        tree.DefaultValues();
        // The tree shows words, the group counts bytes, hence the division by 2.
        QCOMPARE(tree.GroupNode(&words)->Value, QString::number(words.DefaultLength / 2));
        QVERIFY(tree.MakeChange());
        QCOMPARE(words.Length, words.DefaultLength);
        QCOMPARE(words.RetentiveLength, words.RetentiveDefaultLength);
    }

    // A quantity beyond the limit stops MakeChange before it writes, so the group's length is
    // unchanged.
    void tooLargeAppliesNothing()
    {
        TIECGlobalVariables &words = Group(User(), "%MW");
        const int length = words.Length;
        TMemConfigModel tree(Controller());
        TMemConfigNode &group = *tree.GroupNode(&words);
        // An even number, so that the rule for halves has no objection and the limit is what
        // refuses it.
        tree.EndEdit(*group.Children[0], QStringLiteral("99998"));
        QVERIFY(!tree.MakeChange());
        QCOMPARE(words.Length, length);
        QCOMPARE(Messages().size(), 1);
        QVERIFY(Messages().first().startsWith(QLatin1String("Max.")));
    }

    void onlineNothingEdits()
    {
        Controller().SetIsProgrammingOnline(true);
        TMemConfigModel tree(Controller());
        QVERIFY(!tree.Editable());
        // The third top node is the user area; column 1 of its children holds the quantities.
        const QModelIndex user = tree.index(2, 0);
        QVERIFY(!(tree.flags(tree.index(0, 1, user)) & Qt::ItemIsEditable));
        Controller().SetIsProgrammingOnline(false);
        // The same tree answers differently once the controller is offline: the state is asked for
        // with the flags, not fixed when the tree is built.
        QVERIFY(tree.flags(tree.index(tree.rowCount(user) - 1, 1, user)) & Qt::ItemIsEditable);
    }
};

QTEST_MAIN(TestGlobalGrid)
#include "tst_globalgrid.moc"
