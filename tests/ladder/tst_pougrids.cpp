// The variable grids of a POU's editor without their window: lines of the
// sample project's POUs and of a function, cell edits and their refusals,
// confirming lines into the POU, parameter order, deleting, the parameter
// limit and pasting; the add-variable and filter dialogs behind the
// operand editor.
#include "ladder/elements/LadderSimpleBlocks.h"
#include "ladder/pou/POULadder.h"
#include "ladder/ui/EditParam.h"
#include "ladder/ui/FrmAddVar.h"
#include "ladder/ui/FrmFilterVar.h"
#include "ladder/ui/FrmLadder.h"
#include "ladder/ui/GridCellDelegate.h"
#include "ladder/ui/LadderDialogs.h"
#include "ladder/ui/PouGridView.h"
#include "ladder/ui/PouVariablesPanel.h"
#include "ladder/variables/AddVarState.h"
#include "ladder/variables/PouGridModel.h"
#include "ladder/variables/VariableFilter.h"
#include "model/app/App.h"
#include "model/clipboard/GenericClipboard.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/globals/IECGlobalVariables.h"
#include "model/iec/IECDataTypes.h"
#include "model/iec/ReferenceClipboard.h"
#include "model/library/AvailableBlock.h"
#include "model/pou/POU.h"
#include "model/xml/XmlWriter.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "support/ManualClock.h"
#include "support/PlainLadderWindows.h"
#include "support/SampleFile.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTreeWidget>
#include <QtTest>

using namespace K7Test;
using namespace PouGrid;

namespace {

// A copy of the sample project, opened.
struct TSample : TSampleFile {
    // The base class is constructed before this member and destroyed after it, so the copied file
    // and the dialog and message fakes it brings outlive the open project.
    TProject Project;

    TSample() { Open(Project); }
    TController &Controller() const { return *Project.Controllers().GetItem(0); }
    // The name must be that of a POU in the sample's application, because the pointer found is
    // dereferenced at once.
    TPOU &Pou(const char *name) const { return *Controller().App()->GetPOU(QLatin1String(name)); }
    TPOU &AddFunction(const char *name) const
    {
        TPOU *pou = Controller().App()->AddPOU(kinFunction, lagLadder, true);
        pou->SetName(QLatin1String(name));
        return *pou;
    }
};

// Declares a variable on the grid's last line as a user types it, and
// opens a new line below.
void Declare(TPouGridModel &model, const QString &name, const QString &type, const QString &direction = QString(),
             bool openNext = true)
{
    // The last line is taken as the free one, so the grid must have at least one line, and that
    // line should still be empty. After a call with `openNext` false the next call would overwrite
    // the line just declared.
    TLine &line = *model.Top(model.TopCount() - 1);
    // EndEdit changes the line as leaving a cell would. The edits go through the same checks as
    // typing, so a refused name or type leaves its cell as it was.
    model.EndEdit(line, model.ColumnOf(gcName), name);
    model.EndEdit(line, model.ColumnOf(gcDataType), type);
    if (!direction.isEmpty())
        model.EndEdit(line, model.ColumnOf(gcDirection), direction);
    // Until this call the values live in the grid's line alone. Confirming is what puts the
    // variable into the POU, and for a parameter it may also move the line, since inputs are kept
    // ahead of outputs.
    model.ConfirmRow(line);
    if (openNext)
        model.AppendLine();
}

QStringList Names(const TIECReferences &collection)
{
    // The names come in the collection's own order, so comparing the list checks the order in the
    // POU as well as its content.
    QStringList names;
    for (int i = 0; i < collection.Count(); ++i)
        names << collection.GetItem(i)->Name();
    return names;
}

QString Column(const TPouGridModel &model, TVarGridColumn kind)
{
    // An empty cell still adds its separator. Two instances and the entry line therefore read
    // "Delay|Motor|", and a missing bar at the end means that the grid has no entry line.
    QStringList texts;
    for (int i = 0; i < model.TopCount(); ++i)
        texts << model.CellText(*model.Top(i), model.ColumnOf(kind));
    return texts.join(QLatin1Char('|'));
}

// A clipboard item's children and their texts.
using TItem = QMap<QString, QString>;

// Clipboard items as Copy Variable(s) writes them, one `reference` each,
// read as a paste reads them.
std::vector<TXmlRecord> Items(const QList<TItem> &items)
{
    // The children are written in the order of their keys, because TItem is a QMap, and not in the
    // order a test lists them.
    TXmlWriter writer(false);
    writer.Start(u"data");
    for (const TItem &children : items) {
        writer.Start(u"reference");
        for (auto it = children.begin(); it != children.end(); ++it)
            writer.Text(it.key(), it.value());
        writer.End();
    }
    TXmlStreamParser parser(writer.Finish());
    std::vector<TXmlRecord> records;
    if (parser.ReadRoot())
        records = ReadClipboardVariables(parser);
    // Records are handed out only when the parser also finishes well. Otherwise the caller gets an
    // empty list, and a test that expects pasted lines fails on that.
    return parser.Finish() ? records : std::vector<TXmlRecord>();
}

std::vector<TXmlRecord> Items(const QStringList &names, const QString &type = "INT")
{
    QList<TItem> items;
    for (const QString &name : names)
        items.append(TItem{{"name", name}, {"data_type", type}, {"attrib", "3"}});
    return Items(items);
}

// A POU of the sample opened in its editor window, offscreen.
struct TOpenEditor {
    // The windows must exist before the POU is shown, as the panel is reached through the form
    // they hold afterwards.
    TPlainLadderWindows Windows;
    TPouVariablesPanel *Panel = nullptr;

    explicit TOpenEditor(TPOU &pou)
    {
        // The cast is unchecked, so the POU passed in must be a ladder POU.
        static_cast<TPOULadder &>(pou).Show();
        Panel = Windows.Form->Panel1;
        // Type and Press send their keys to the application's focus widget, and there is none
        // without an active window.
        Windows.Host->activateWindow();
        (void)QTest::qWaitForWindowActive(Windows.Host.get());
    }
    TPouGridView &Show(TVarGrid kind) const
    {
        // The tab is brought forward before the focus is set, because a widget on a hidden tab
        // can't take the keyboard. The events are processed so that the focus has settled when the
        // grid is returned.
        Panel->ShowGrid(kind);
        TPouGridView &grid = *Panel->Grid(kind);
        grid.setFocus();
        QCoreApplication::processEvents();
        return grid;
    }
};

// Keys as the user types them into whatever has the focus.
void Type(const QString &text)
{
    // The focus widget is looked up again for each character. The first one typed on a grid cell
    // opens its editor, and the characters after it must go to that editor and not to the grid.
    // Characters outside Latin-1 can't be typed this way.
    for (const QChar c : text) {
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QCoreApplication::processEvents();
    }
}

void Press(Qt::Key key)
{
    // The key goes to an open cell editor if there is one and to the grid otherwise, so the same
    // call can commit a cell or move between cells.
    QTest::keyClick(QApplication::focusWidget(), key);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

void Focus(TPouGridView &grid, int row, TVarGridColumn kind)
{
    // The row counts top lines, and the column is found by its kind, as its position depends on
    // the grid.
    grid.FocusLine(grid.Model().index(row, grid.Model().ColumnOf(kind)));
    grid.setFocus();
    QCoreApplication::processEvents();
}

QStringList VisibleTabs(const QTabWidget &tabs)
{
    // A tab that a kind of POU doesn't use is hidden, not removed, so count() alone would list too
    // many.
    QStringList captions;
    for (int i = 0; i < tabs.count(); ++i)
        if (tabs.isTabVisible(i))
            captions << tabs.tabText(i);
    return captions;
}

QStringList VisibleItems(const QMenu &menu)
{
    QStringList items;
    // Actions that don't apply are hidden in the menu, so the list is what a user would see at
    // this moment. The caller has to run the popup handler first for it to be current.
    for (const QAction *action : menu.actions())
        if (action->isVisible() && !action->isSeparator())
            items << action->text();
    return items;
}

// The add-variable dialog's state on a place of the user area, by the text
// the place box shows.
void ChooseUserPlace(TAddVarState &state, const QString &place)
{
    // The order matters: PlaceLines is read for the area just chosen, and the index is looked up
    // in that list. A text that isn't listed gives -1, which is no place.
    state.SetGlobal(true);
    state.SetArea(TAddVarState::AreaUser);
    state.SetPlace(int(state.PlaceLines().indexOf(place)));
}

void Enter(TAddVarState &state, const QString &name, const QString &type, TIECAttribute attribute,
           const QString &initialValue = QString())
{
    // The entries are written straight into the state, as the dialog's boxes would hold them.
    // Address and Description are left alone, so a test sets those itself after this call.
    TAddVarEntries &e = state.Entries();
    e.Name = name;
    e.DataType = type;
    e.Attribute = attribute;
    e.InitialValue = initialValue;
}

} // namespace

// The fixture is rebuilt around each test function and each of its data rows. Declared variables,
// added functions and recorded dialog texts therefore don't carry over, and a test can compare the
// full list of texts.
class TstPouGrids : public QObject {
    Q_OBJECT

    std::unique_ptr<TSample> F;

private slots:
    void init() { F = std::make_unique<TSample>(); }
    void cleanup() { F.reset(); }

    void everyGridPassesTheModelTester()
    {
        TPOU &function = F->AddFunction("F");
        for (TPOU *pou : {&F->Pou("Program0"), &F->Pou("FunctionBlock1"), &function})
            for (TVarGrid grid : {vgLocal, vgFB, vgGlobal, vgParameter, vgExternal}) {
                TPouGridModel model(*pou, grid);
                // The tester listens to the model's signals for as long as it lives, so it must be
                // created before the edits below. A wrong row count or a missing signal is then
                // reported as a test failure.
                QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
                // Programs have no lines in the parameter grid, and Declare needs a last line to
                // write to. The other kinds of grid are checked as they are filled.
                if ((grid == vgLocal || grid == vgParameter) && model.TopCount() > 0) {
                    Declare(model, "A", "ARRAY[1..3] OF INT", "IN");
                    Declare(model, "B", "BOOL", "OUT");
                    // The first line is an array with three element lines beneath it, so this
                    // removes a line together with its children. Refill then builds the whole grid
                    // again under the tester's eye.
                    model.DeleteLines({0});
                    model.Refill();
                }
            }
    }

    void programLinesAndInstanceIndex()
    {
        TPouGridModel instances(F->Pou("Program0"), vgFB);
        // The empty piece after the last bar is the entry line, which is why the line at index 2
        // exists below.
        QCOMPARE(Column(instances, gcName), QString("Delay|Motor|"));
        QCOMPARE(Column(instances, gcFBType), QString("TON|FunctionBlock1|"));
        // A system block's index shows in a program; the entry line has none.
        QCOMPARE(instances.CellText(*instances.Top(0), instances.ColumnOf(gcInstanceIndex)), QString("1"));
        // Image 1 marks a line whose variable is in the POU and 2 a line without one, such as the
        // entry line. The elements of an array carry 3.
        QCOMPARE(TPouGridModel::RowImage(*instances.Top(0)), 1);
        QCOMPARE(TPouGridModel::RowImage(*instances.Top(2)), 2);
        // Instance cells are grey and never edited; names are.
        QVERIFY(!instances.EditIsAllowed(instances.Top(0), instances.ColumnOf(gcFBType)));
        QVERIFY(instances.EditIsAllowed(instances.Top(0), instances.ColumnOf(gcName)));
        QCOMPARE(instances.data(instances.index(0, 2), Qt::BackgroundRole).value<QColor>(), QColor(0xC0, 0xC0, 0xC0));
    }

    void nameLengthByGrid()
    {
        TPOU &pou = F->Pou("FunctionBlock1");
        TPouGridModel parameters(pou, vgParameter);
        TPouGridModel locals(pou, vgLocal);
        // The limit is what the cell's editor gets before typing starts. Parameter names are held
        // to 6 characters and local names to 64 in the same POU, so a limit must be taken from the
        // grid and not from the POU.
        QCOMPARE(parameters.PrepareEdit(*parameters.Top(0), parameters.ColumnOf(gcName)).MaxLength, 6);
        QCOMPARE(locals.PrepareEdit(*locals.Top(0), locals.ColumnOf(gcName)).MaxLength, 64);
    }

    void dataTypeEdits_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("lower case") << "int"
                                    << "INT";
        QTest::newRow("array") << "array[0..3] of bool"
                               << "ARRAY[0..3] OF BOOL";
        // A type that can't be found leaves the cell empty instead of keeping the text typed.
        QTest::newRow("unknown") << "MOTORTYPE"
                                 << "";
        QTest::newRow("foreign user type") << "FOREIGN_T"
                                           << "";
    }
    void dataTypeEdits()
    {
        QFETCH(QString, typed);
        // A structure of another application is loaded but not this one's.
        IECDataTypes().Add(QStringLiteral("FOREIGN_T"), dtkUserDefined, QStringLiteral("Other"), scApplication, nullptr,
                           QString(), 2);
        // FOREIGN_T can be found in the registry but belongs to the application "Other", so
        // finding a type by its name isn't enough for the grid to accept it.
        TPouGridModel model(F->Pou("Program0"), vgLocal);
        TLine &line = *model.Top(0);
        model.EndEdit(line, model.ColumnOf(gcDataType), typed);
        QTEST(line.Data.sDataType, "stored");
        // A refused type must not mark the line as changed either: Changed is set exactly when a
        // type was stored.
        QCOMPARE(line.Data.Changed, !line.Data.sDataType.isEmpty());
        // The registry is reached through a free function and not through the fixture, so the type
        // is taken out here before the next row adds it again.
        IECDataTypes().Delete(IECDataTypes().IndexOf(IECDataTypes().Find(QStringLiteral("FOREIGN_T"))));
    }

    void nameRefusals_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("trailing _") << "PUMP_"
                                    << "Variable name can't finish\r\nwith '_', neither can have multiple '_'.";
        QTest::newRow("double _") << "A__B"
                                  << "Variable name can't finish\r\nwith '_', neither can have multiple '_'.";
        // The names differ in case and stand in different grids: "cmd" typed as a local clashes
        // with the parameter "Cmd", so names are compared without case across the whole POU.
        QTest::newRow("a parameter's name") << "cmd"
                                            << "Variable name already declared.";
        // This text is dropped without a dialog, hence the empty message.
        QTest::newRow("not a name") << "1A"
                                    << "";
    }
    void nameRefusals()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        TPOU &pou = F->Pou("FunctionBlock1");
        TPouGridModel parameters(pou, vgParameter);
        // The parameter is declared through a model of its own. The local grid can learn of it
        // only through the POU.
        Declare(parameters, "Cmd", "BOOL", "IN");
        TPouGridModel locals(pou, vgLocal);
        Declare(locals, "Level", "INT");
        TLine &line = *locals.Top(0);
        locals.EndEdit(line, locals.ColumnOf(gcName), typed);
        // A refused name leaves the earlier one in the line.
        QCOMPARE(line.Data.Name, QString("Level"));
        QCOMPARE(F->Dialogs.Texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    void typingDeclaresAndEmptyingDeletes()
    {
        TPOU &pou = F->Pou("Program0");
        TPouGridModel model(pou, vgLocal);
        Declare(model, "Level", "int");
        QCOMPARE(Names(*pou.LocalVariables()), QStringList{"Level"});
        // No attribute was entered: for an INT without an initial value the grid derives RETAIN by
        // itself.
        QCOMPARE(model.Top(0)->Data.Attribute, atbRetain);
        QCOMPARE(TPouGridModel::RowImage(*model.Top(0)), 1);
        // An initial value turns RETAIN into NON RETAIN.
        TLine &line = *model.Top(0);
        model.EndEdit(line, model.ColumnOf(gcInitialValue), "7");
        QCOMPARE(line.Data.Attribute, atbNonRetain);
        // The edit above has changed the line but not the variable, so the line is confirmed
        // before the POU is looked at.
        model.ConfirmRow(line);
        QCOMPARE(pou.LocalVariables()->GetItem(0)->InitialValue(), QString("7"));
        QCOMPARE(pou.LocalVariables()->GetItem(0)->StoredAttribute(), atbNonRetain);
        // An emptied name makes the line invalid: the variable is gone.
        model.EndEdit(line, model.ColumnOf(gcName), QString());
        model.ConfirmRow(line);
        QCOMPARE(pou.LocalVariables()->Count(), 0);
        QCOMPARE(TPouGridModel::RowImage(line), 2);
        // The line stays in the grid after its variable is deleted, so its reference must be
        // cleared or it would point to an object that is gone.
        QVERIFY(!line.Data.Reference);
    }

    void arrayMemberLinesTakeTheArraysValue()
    {
        TPOU &pou = F->Pou("Program0");
        TPouGridModel model(pou, vgLocal);
        Declare(model, "Speeds", "ARRAY[1..3] OF INT");
        TLine &line = *model.Top(0);
        // The bounds 1 to 3 are both included, which makes three element lines.
        QCOMPARE(int(line.Children.size()), 3);
        QCOMPARE(TPouGridModel::RowImage(*line.Children[0]), 3);
        model.EndEdit(line, model.ColumnOf(gcInitialValue), "5");
        model.ConfirmRow(line);
        // One value given to the array goes to its elements. Index 2 counts from zero, so it is
        // the element with subscript 3, in the grid as in the POU.
        QCOMPARE(line.Children[2]->Data.InitialValue, QString("5"));
        QCOMPARE(pou.LocalVariables()->GetItem(0)->GetMember(2)->InitialValue(), QString("5"));
        // Elements of an array with one value for all take none of their own;
        // only their description and initial value ever edit.
        QVERIFY(!model.EditIsAllowed(line.Children[0].get(), model.ColumnOf(gcInitialValue)));
        QVERIFY(!model.EditIsAllowed(line.Children[0].get(), model.ColumnOf(gcName)));
        QVERIFY(model.EditIsAllowed(line.Children[0].get(), model.ColumnOf(gcDescription)));
    }

    void functionOutputParameter()
    {
        TPOU &function = F->AddFunction("F");
        TPouGridModel model(function, vgParameter);
        Declare(model, "IN1", "INT", "OUT"); // a function's new parameters are inputs
        Declare(model, "IN2", "INT");
        // The OUT typed for IN1 was not taken, and IN2, declared without a direction, became an
        // input as well.
        QCOMPARE(Column(model, gcDirection), QString("IN|IN|"));
        // The direction is written into the line directly, because a cell edit doesn't make an
        // output in a function, as the line before shows.
        model.Top(1)->Data.Direction = dirOut;
        // Only its own direction is offered, and its name stays.
        QCOMPARE(model.PrepareEdit(*model.Top(1), model.ColumnOf(gcDirection)).Items, QStringList{"OUT"});
        // EndEdit returns false for a refused edit, and the name compared next must be the old
        // one.
        QVERIFY(!model.EndEdit(*model.Top(1), model.ColumnOf(gcName), "X"));
        QCOMPARE(model.Top(1)->Data.Name, QString("IN2"));
        // Deleting stops at the output: nothing after it goes.
        model.DeleteLines({1, 0});
        QCOMPARE(F->Dialogs.Texts(), QStringList{"Can't delete output parameter in Functions"});
        QCOMPARE(function.Parameters()->Count(), 2);
    }

    void deletingTheOnlyLineClearsIt()
    {
        TPOU &pou = F->Pou("Program0");
        TPouGridModel model(pou, vgLocal);
        Declare(model, "Level", "INT");
        model.DeleteLines({1});
        QCOMPARE(model.TopCount(), 1);
        model.DeleteLines({0});
        // A grid keeps one line to type into, so deleting the last one empties it: the count stays
        // 1 while the variable leaves the POU.
        QCOMPARE(model.TopCount(), 1);
        QCOMPARE(pou.LocalVariables()->Count(), 0);
        QVERIFY(model.Top(0)->Data.Name.isEmpty());
    }

    void parameterOrderAndPrototype()
    {
        TPOU &block = F->Pou("FunctionBlock1");
        TPouGridModel model(block, vgParameter);
        Declare(model, "Run", "BOOL", "OUT");
        Declare(model, "Cmd", "BOOL", "IN");
        // The input moved before the output, in the grid and in the POU.
        QCOMPARE(Column(model, gcName), QString("Cmd|Run|"));
        QCOMPARE(Names(*block.Parameters()), QStringList({"Cmd", "Run"}));
        // The block's own counts of inputs and outputs must follow the parameters, one of each
        // here.
        QCOMPARE(block.Block()->GetParamTypeCount(dirIn), 1);
        QCOMPARE(block.Block()->GetParamTypeCount(dirOut), 1);
        // Dragging the output up is undone by the order rule.
        QVERIFY(model.MoveLine(1, 0));
        QCOMPARE(Names(*block.Parameters()), QStringList({"Cmd", "Run"}));
        QCOMPARE(Column(model, gcName), QString("Cmd|Run|"));
        // The entry line is never dragged.
        QVERIFY(!model.MoveLine(2, 0));
    }

    void draggingLocalsReordersThem()
    {
        TPOU &pou = F->Pou("Program0");
        TPouGridModel model(pou, vgLocal);
        for (const char *name : {"A", "B", "C"})
            Declare(model, name, "INT");
        // The second argument is the line to insert before, counted while the moved line is still
        // in place. From A, B, C, moving 0 to 2 takes A out and sets it before C, which gives B,
        // A, C.
        QVERIFY(model.MoveLine(0, 2)); // before C
        QCOMPARE(Column(model, gcName), QString("B|A|C|"));
        QCOMPARE(Names(*pou.LocalVariables()), QStringList({"B", "A", "C"}));
        // Moving up needs no such care: from B, A, C the line at 2 goes before the line at 0,
        // which gives C, B, A.
        QVERIFY(model.MoveLine(2, 0));
        QCOMPARE(Names(*pou.LocalVariables()), QStringList({"C", "B", "A"}));
    }

    // The two rows reach for a 33rd parameter in different ways, by opening a new line and by
    // pasting, and both must end in the same refusal.
    void thirtyTwoParameters_data()
    {
        QTest::addColumn<bool>("paste");
        QTest::newRow("down") << false;
        QTest::newRow("paste") << true;
    }
    void thirtyTwoParameters()
    {
        QFETCH(bool, paste);
        TPOU &block = F->Pou("FunctionBlock1");
        TPouGridModel model(block, vgParameter);
        // These calls declare P0 to P30 and open a line after each, so 32 lines stand afterwards
        // and the last one is empty.
        for (int i = 0; i < 31; ++i)
            Declare(model, QStringLiteral("P%1").arg(i), "INT", "IN");
        // The 32nd parameter is declared without opening another line. With the default, Declare
        // itself would run into the limit and add a message of its own, and the comparison below
        // expects exactly one.
        Declare(model, "P31", "INT", "IN", false);
        QCOMPARE(model.TopCount(), 32);
        QCOMPARE(block.Parameters()->Count(), 32);
        if (paste)
            model.PasteVariables(Items(QStringList{"X"}), 31);
        else
            QVERIFY(!model.AppendLine());
        QCOMPARE(model.TopCount(), 32);
        QCOMPARE(F->Dialogs.Texts(), QStringList{"Max. 32 parameters allowed"});
    }

    void pastingThree_data()
    {
        QTest::addColumn<bool>("onEntryLine");
        QTest::addColumn<QString>("names");
        // Pasted on the entry line, A fills that line and B and C follow, so no empty line remains
        // and the text has no bar at its end. Pasted on a declared line, the three are put after
        // it and the entry line stays last.
        QTest::newRow("entry line") << true << "Level|A|B|C";
        QTest::newRow("declared line") << false << "Level|A|B|C|";
    }
    void pastingThree()
    {
        QFETCH(bool, onEntryLine);
        TPOU &pou = F->Pou("Program0");
        TPouGridModel model(pou, vgLocal);
        Declare(model, "Level", "INT");
        model.PasteVariables(Items(QStringList{"A", "B", "C"}), onEntryLine ? 1 : 0);
        QTEST(Column(model, gcName), "names");
        // The grid differs between the two rows, but the POU must hold the same variables in the
        // same order.
        QCOMPARE(Names(*pou.LocalVariables()), QStringList({"Level", "A", "B", "C"}));
    }

    void pastedLinesThatStayUnconfirmed_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("lastIndex");
        // "LEVEL" equals the declared "Level" when case is ignored, so the line is pasted but its
        // variable is not declared.
        QTest::newRow("declared name, other case") << "LEVEL"
                                                   << "INT"
                                                   << "";
        QTest::newRow("unknown type") << "X"
                                      << "NOSUCH"
                                      << "";
        // The type text ends at 10 while the separate last_index says 100000000. Such a line must
        // not be declared.
        QTest::newRow("crafted bound") << "X"
                                       << "ARRAY[0..10] OF INT"
                                       << "100000000";
        QTest::newRow("no name") << ""
                                 << "INT"
                                 << "";
    }
    void pastedLinesThatStayUnconfirmed()
    {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(QString, lastIndex);
        TPOU &pou = F->Pou("Program0");
        TPouGridModel model(pou, vgLocal);
        Declare(model, "Level", "INT");
        QMap<QString, QString> children{{"name", name}, {"data_type", type}, {"attrib", "1"}};
        if (!lastIndex.isEmpty()) {
            // These three children describe the bounds beside the type text, and they are written
            // only for the row that gives a last index.
            children["var_type"] = "1";
            children["first_index"] = "0";
            children["last_index"] = lastIndex;
        }
        model.PasteVariables(Items(QList<TItem>{children}), 1);
        // The one variable is "Level" from the setup. The pasted line is in the grid at index 1,
        // where the entry line was, and its image tells that it isn't declared.
        QCOMPARE(pou.LocalVariables()->Count(), 1);
        QCOMPARE(TPouGridModel::RowImage(*model.Top(1)), 2);
    }

    void retainPastedIntoAFunctionIsLogged()
    {
        TPOU &function = F->AddFunction("F");
        TPouGridModel model(function, vgLocal);
        model.PasteVariables(Items(QList<TItem>{TItem{{"name", "Keep"}, {"data_type", "INT"}, {"attrib", "1"}}}), 0);
        // The item asked for RETAIN, which a function can't have. The variable is declared all the
        // same, with the attribute changed, and the change is told in the message log instead of a
        // dialog.
        QCOMPARE(function.LocalVariables()->GetItem(0)->StoredAttribute(), atbNonRetain);
        // The log is narrowed to texts that name the variable, so messages from elsewhere, such as
        // opening the project, don't affect the count.
        const QStringList logged = F->Messages.Sink.Messages.filter("Keep");
        QCOMPARE(logged.size(), 1);
        QVERIFY(logged.at(0).contains(
            "Variable Keep had its attribute set to NON-RETAIN because RETAIN is not allowed inside functions."));
    }

    void pasteDescriptionsChangesOnlyExistingLines()
    {
        TPOU &pou = F->Pou("Program0");
        TPouGridModel model(pou, vgLocal);
        Declare(model, "A", "INT");
        Declare(model, "B", "INT");
        QList<TItem> items;
        for (const char *text : {"one", "two", "three", "four"})
            items.append(TItem{{"name", "X"}, {"description", text}});
        model.PasteDescriptions(Items(items), 1);
        QCOMPARE(model.TopCount(), 3);
        QCOMPARE(Column(model, gcDescription), QString("|one|two"));
        // The description reaches the declared variable without a ConfirmRow from the test.
        QCOMPARE(pou.LocalVariables()->GetItem(1)->Description, QString("one"));
    }

    void copyAndPasteThroughTheClipboard()
    {
        TPOU &pou = F->Pou("Program0");
        TPouGridModel model(pou, vgLocal);
        Declare(model, "A", "INT");
        Declare(model, "B", "ARRAY[1..2] OF BOOL");
        // The entry line is among the lines copied, as it is when a user selects everything, and
        // the paste below shows that it was left out.
        model.CopyVariables({model.Top(0), model.Top(1), model.Top(2)});
        TPouGridModel target(F->Pou("FunctionBlock1"), vgLocal);
        // This overload takes its items from the clipboard, while the one used in the tests above
        // is given records. It returns whether there was anything to paste.
        QVERIFY(target.PasteVariables(0));
        QCOMPARE(Names(*F->Pou("FunctionBlock1").LocalVariables()), QStringList({"A", "B"}));
        // The array arrives with its two element lines, so its bounds survive the way through the
        // clipboard.
        QCOMPARE(int(target.Top(1)->Children.size()), 2);
        // Only the entry line copied: an empty payload, nothing to paste.
        model.CopyVariables({model.Top(2)});
        TGenericClipboard clipboard;
        // The payload is still recognised as variables although it holds none, so being valid and
        // having something to paste are separate questions.
        QVERIFY(clipboard.IsReferencesValid());
        QVERIFY(!target.PasteVariables(0));
    }

    void tabsByKind()
    {
        TPOU &function = F->AddFunction("F");
        // The lists are in the order of the loop's POUs: program, function block, function. Keep
        // both in step, as they are matched by position.
        const QStringList expected[] = {{"Local Variables", "Function Blocks"},
                                        {"Local Variables", "Function Blocks", "Parameters"},
                                        {"Local Variables", "Parameters"}};
        int i = 0;
        for (TPOU *pou : {&F->Pou("Program0"), &F->Pou("FunctionBlock1"), &function}) {
            // The editor lives for one turn of the loop, so its window is gone before the next POU
            // is shown.
            TOpenEditor editor(*pou);
            QCOMPARE(VisibleTabs(*editor.Panel), expected[i++]);
        }
    }

    void typingDeclaresAParameterAndItsPin()
    {
        TPOU &block = F->Pou("FunctionBlock1");
        TOpenEditor editor(block);
        TPouGridView &grid = editor.Show(vgParameter);
        Focus(grid, 0, gcName);
        Type("Speed");
        Press(Qt::Key_Return);
        QCOMPARE(grid.Model().Top(0)->Data.Name, QString("Speed"));
        Focus(grid, 0, gcDataType);
        Type("INT");
        Press(Qt::Key_Return);
        Focus(grid, 0, gcDirection);
        Type("IN");
        Press(Qt::Key_Return);
        // The test never calls ConfirmRow here: the grid view has confirmed the line itself once
        // name, type and direction were entered with the keyboard.
        QCOMPARE(Names(*block.Parameters()), QStringList{"Speed"});
        QCOMPARE(block.Block()->GetParamTypeCount(dirIn), 1);
        // Down on the declared last line opens exactly one line; Down on
        // that empty line opens none.
        Focus(grid, 0, gcName);
        Press(Qt::Key_Down);
        QCOMPARE(grid.Model().TopCount(), 2);
        Press(Qt::Key_Down);
        QCOMPARE(grid.Model().TopCount(), 2);
        // An editor's Down on a full grid refuses the 33rd line.
        for (int i = 1; i < 32; ++i)
            Declare(grid.Model(), QStringLiteral("P%1").arg(i), "INT", "IN", i < 31);
        QCOMPARE(grid.Model().TopCount(), 32);
        Focus(grid, 31, gcDescription);
        // The letter opens the cell's editor, so the Down that follows is handled by the editor
        // and not by the grid as above.
        Type("x");
        Press(Qt::Key_Down);
        QCOMPARE(grid.Model().TopCount(), 32);
        QCOMPARE(F->Dialogs.Texts(), QStringList{"Max. 32 parameters allowed"});
    }

    void draggingAParameterKeepsInputsFirst()
    {
        TPOU &block = F->Pou("FunctionBlock1");
        TOpenEditor editor(block);
        TPouGridView &grid = editor.Show(vgParameter);
        Declare(grid.Model(), "A", "INT", "IN");
        Declare(grid.Model(), "B", "INT", "IN");
        Declare(grid.Model(), "Q", "INT", "OUT");
        Focus(grid, 2, gcName);
        // The payload is made from the line that has the focus now, Q at row 2. It is kept and
        // used again for the later drops.
        std::unique_ptr<QMimeData> dragged(grid.Model().mimeData({grid.currentIndex()}));
        const QPoint onFirst = grid.visualRect(grid.Model().index(0, 1)).center();
        grid.DropLines(onFirst, dragged.get(), Qt::NoModifier);
        // Q was dropped on the first line, yet both inputs stand before it: the drop goes through
        // the same order rule as a move in the model.
        QCOMPARE(Names(*block.Parameters()), QStringList({"A", "B", "Q"}));
        // Another grid's lines are not taken, nor a copy.
        TPouGridModel other(block, vgLocal);
        // The payload comes from another model of the same POU, so it is the model and not the POU
        // that decides whether a drop is taken.
        std::unique_ptr<QMimeData> foreign(other.mimeData({}));
        Focus(grid, 1, gcName);
        grid.DropLines(onFirst, foreign.get(), Qt::NoModifier);
        grid.DropLines(onFirst, dragged.get(), Qt::ControlModifier); // a copy does nothing
        QCOMPARE(Names(*block.Parameters()), QStringList({"A", "B", "Q"}));
        // An input dragged above the other swaps them.
        Focus(grid, 1, gcName);
        // The payload is still the one made from Q, but B has the focus and B is the line that
        // moves. DropLines thus goes by the focused line and uses the payload to tell whose drag
        // it is.
        grid.DropLines(onFirst, dragged.get(), Qt::NoModifier);
        QCOMPARE(Names(*block.Parameters()), QStringList({"B", "A", "Q"}));
    }

    void programmingOnlineOpensNoEditor()
    {
        TOpenEditor editor(F->Pou("Program0"));
        TPouGridView &grid = editor.Show(vgFB);
        // The mode is switched while the editor is already open, so the grid must ask for it when
        // a key arrives and can't rely on what held when the window was shown.
        F->Controller().SetIsProgrammingOnline(true);
        Focus(grid, 0, gcName);
        Type("A");
        QVERIFY(!grid.Delegate().Editor());
        // The handler brings the menu's actions up to date, so it has to run before the visible
        // ones are read.
        editor.Panel->PopupMenu1Popup();
        QCOMPARE(VisibleItems(*editor.Panel->PopupMenu()), QStringList{"Copy Cell Text"});
        editor.Panel->CopyCellText();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("Delay"));
        F->Controller().SetIsProgrammingOnline(false);
    }

    void copyAndPasteVariablesThroughTheMenu()
    {
        TPOU &program = F->Pou("Program0");
        TOpenEditor editor(program);
        TPouGridView &grid = editor.Show(vgLocal);
        Declare(grid.Model(), "A", "INT");
        Declare(grid.Model(), "B", "BOOL");
        grid.selectAll();
        // The handler is called without showing a menu. It sets the actions' state for the current
        // selection and clipboard, and so it is called again before the paste.
        editor.Panel->PopupMenu1Popup();
        editor.Panel->PopupMenu()->findChild<QAction *>("ActionCopyVariables")->trigger();
        Focus(grid, 1, gcName);
        editor.Panel->PopupMenu1Popup();
        QAction *paste = editor.Panel->PopupMenu()->findChild<QAction *>("ActionPasteVariables");
        QVERIFY(paste->isEnabled());
        paste->trigger();
        QCOMPARE(Names(*program.LocalVariables()), QStringList({"A", "B"}));
        // The copies carry names already declared: they stay unconfirmed.
        QCOMPARE(grid.Model().TopCount(), 5);
        QCOMPARE(TPouGridModel::RowImage(*grid.Model().Top(2)), 2);
    }

    void filterTexts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("applied");
        QTest::addColumn<QString>("message");
        QTest::newRow("all") << "*"
                             << "*"
                             << "";
        QTest::newRow("containing") << "*un"
                                    << "*un"
                                    << "";
        QTest::newRow("beginning") << "Run"
                                   << "Run*"
                                   << "";
        // The one wildcard allowed is effective at the beginning or the end. Inside a text it is
        // taken out and put at the end, so "R*n" becomes "Rn*" and finds names that begin with
        // "Rn".
        QTest::newRow("inside moves to the end") << "R*n"
                                                 << "Rn*"
                                                 << "";
        // With two wildcards the text is refused and left as typed, so the user can correct it.
        QTest::newRow("two wildcards") << "a*b*"
                                       << "a*b*"
                                       << "Just 1 wildcard '*' is allowed";
        // An empty text is refused too, but here the text is replaced by "*".
        QTest::newRow("empty") << ""
                               << "*"
                               << "Type some filter string";
    }
    void filterTexts()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        // The function changes its argument in place and returns whether the filter can be used.
        // For that reason `typed` is compared with the expected text after the call.
        QCOMPARE(NormaliseFilter(typed), message.isEmpty());
        QTEST(typed, "applied");
        QCOMPARE(F->Dialogs.Texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    void filterListsLocalsThenGlobals()
    {
        TPOU &program = F->Pou("Program0");
        TPouGridModel model(program, vgLocal);
        Declare(model, "Runner", "INT");
        // A leading wildcard means "contains", not "ends with": "Runner" is found by "*un"
        // although more letters follow.
        const std::vector<TFilterLine> lines = FilterVariables(program, "*un");
        QVERIFY(lines.size() >= 2);
        // "Runner" was declared just above, and it comes first because locals are listed before
        // globals.
        QCOMPARE(lines.front().Name, QString("Runner"));
        // A local has no address, and the list shows dashes in its place.
        QCOMPARE(lines.front().Address, QString("---"));
        QCOMPARE(lines.front().Scope, QString("Local"));
        bool running = false;
        for (const TFilterLine &line : lines) {
            QVERIFY(line.Name.contains("un", Qt::CaseInsensitive));
            // Remote I/O variables are left out of the list whatever their names are.
            QVERIFY(line.Scope != "Global.RemoteIO");
            if (line.Name == "Running") {
                running = true;
                QCOMPARE(line.Address, QString("%MX3"));
                QCOMPARE(line.Scope, QString("Global.User"));
            }
        }
        QVERIFY(running);
    }

    void filterDialogPicksAVariable()
    {
        TLadderDialogs dialogs;
        // The function acts on the dialog as a user would, and its return value stands for the
        // dialog's result. QVERIFY can't be used in it, as that macro returns without a value, so
        // a failed expectation returns 0 and shows up as a failed call below.
        F->Dialogs.FillModal([](QObject &object) {
            auto &dialog = dynamic_cast<TFrmFilterVar &>(object);
            dialog.show();
            // Opened on the operand's text: names beginning with it.
            if (dialog.FilterBox()->text() != "Run*")
                return 0;
            dialog.OkButton()->click(); // nothing selected: stays open
            // A Tag still at 0 tells that the first OK did not close the dialog.
            if (dialog.Tag != 0)
                return 0;
            const auto found = dialog.List()->findItems("Running", Qt::MatchExactly);
            if (found.isEmpty())
                return 0;
            dialog.List()->setCurrentItem(found.front());
            dialog.OkButton()->click();
            return dialog.result();
        });
        // The text goes both ways: it fills the filter box as "Run*" and receives the name picked.
        QString text = "Run";
        QVERIFY(dialogs.FilterVariables(F->Pou("Program0"), text));
        QCOMPARE(text, QString("Running"));
        // Cancelled: the text stays.
        text = "Run";
        // No function is queued for this second call, and it ends as a cancelled dialog does.
        QVERIFY(!dialogs.FilterVariables(F->Pou("Program0"), text));
        QCOMPARE(text, QString("Run"));
    }

    void addVarStartsFromTheOperand_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("global");
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("address");
        // "?" stands for an operand not yet given, so it must not be proposed as a variable's
        // name.
        QTest::newRow("empty operand") << "?"
                                       << "" << false << ""
                                       << "";
        // An address isn't a name either, so the name stays empty. The address is not carried
        // over, although it is one of the user area.
        QTest::newRow("direct address") << "%MX1"
                                        << "" << false << ""
                                        << "";
        QTest::newRow("new name") << "Level"
                                  << "Level" << false << ""
                                  << "";
        // The name of a declared global leads to its declaration: the group BOOL and the address
        // %MX3.
        QTest::newRow("global of the user area") << "Running"
                                                 << "Running" << true << "BOOL"
                                                 << "%MX3";
    }
    void addVarStartsFromTheOperand()
    {
        QFETCH(QString, text);
        QFETCH(bool, global);
        QFETCH(QString, place);
        TAddVarState state(F->Pou("Program0"), text);
        QTEST(state.Entries().Name, "name");
        QCOMPARE(state.IsGlobal(), global);
        QTEST(state.Entries().Address, "address");
        if (!global) {
            // A local has no place, which is told by -1. The checks below the return read the
            // chosen place and the focused line, so they apply to globals alone.
            QCOMPARE(state.Place(), -1);
            QVERIFY(state.DataTypeLines().contains("INT"));
            return;
        }
        QCOMPARE(state.PlaceLines().value(state.Place()), place);
        // The variable's line has the focus, its declaration fills the boxes.
        QCOMPARE(state.Lines().at(size_t(state.FocusedLine())).Name, text);
        QCOMPARE(state.Entries().DataType, QString("BOOL"));
    }

    void addVarShowsAnIOVariablesModule()
    {
        TGlobalDataBlock &block = *F->Controller().GlobalDB();
        TIECGlobalVariable *input = nullptr;
        // The search goes through the groups and stops at the first input group that has a
        // variable, so the test doesn't depend on how the sample's modules are arranged.
        for (int g = 0; g < block.IOArea.Count() && !input; ++g)
            if (block.IOArea.GetItem(g)->Count() > 0 && block.IOArea.GetItem(g)->Prefix.startsWith("%I"))
                input = block.IOArea.GetItem(g)->GetItem(0);
        QVERIFY(input);
        // The variable gets its name before the state is built, because the state looks the
        // operand up by name in its constructor.
        input->SetName("Pump");
        const TIECDataType *type = input->DataType();
        TAddVarState state(F->Pou("Program0"), "Pump");
        QVERIFY(state.IsGlobal());
        QCOMPARE(state.Area(), TAddVarState::AreaIO);
        QCOMPARE(state.PlaceCaption(), QString("Expansion Board"));
        QVERIFY(state.Place() >= 0);
        QCOMPARE(state.Entries().Attribute, atbNonRetain);
        QCOMPARE(state.Lines().at(size_t(state.FocusedLine())).Variable, input);
        // Renaming asks first; No stores nothing.
        state.Entries().Name = "Valve";
        // The answer is queued before Save, which asks its question during the call.
        F->Dialogs.Answer(TModalResult::mrNo);
        QVERIFY(!state.Save());
        QCOMPARE(input->Name(), QString("Pump"));
        // Yes renames and keeps the type the module gives, whatever was typed.
        state.Entries().DataType = state.DataTypeLines().last();
        F->Dialogs.Answer(TModalResult::mrYes);
        // The second Save asks the same question again, as the first one changed nothing.
        QVERIFY(state.Save());
        QCOMPARE(input->Name(), QString("Valve"));
        // The pointer taken before the edits is compared, so this shows the very same type object
        // and not just one of the same name.
        QCOMPARE(input->DataType(), type);
        QCOMPARE(state.SelectedReference(), input);
        QVERIFY(F->Dialogs.Texts().contains("Confirm to overwrite existing variable Pump for the new Valve"));
    }

    void addVarBoolGroupAttribute_data()
    {
        QTest::addColumn<int>("place");
        QTest::addColumn<int>("proposed");
        QTest::newRow("first") << 1 << int(atbNonRetain);
        // The test sets 64 bits with 16 retentive ones, and the border falls at 64 - 16 = 48:
        // place 47 is proposed as NON RETAIN and place 48 as RETAIN.
        QTest::newRow("last non-retentive") << 47 << int(atbNonRetain);
        QTest::newRow("first retentive") << 48 << int(atbRetain);
        QTest::newRow("last") << 64 << int(atbRetain);
    }
    void addVarBoolGroupAttribute()
    {
        QFETCH(int, place);
        TIECGlobalVariables &bits = *F->Controller().GlobalDB()->UserArea.FindGlobalVariables("%MX");
        // The sizes are set before the state is built, so that the list it offers has 64 places
        // whatever the sample project says.
        bits.Length = 64;
        bits.RetentiveLength = 16;
        TAddVarState state(F->Pou("Program0"), "Flag");
        ChooseUserPlace(state, "BOOL");
        QCOMPARE(int(state.Lines().size()), 64);
        state.ChooseLine(place - 1);
        QCOMPARE(state.Entries().Address, QString("%MX%1").arg(place));
        QTEST(int(state.Entries().Attribute), "proposed");
        // The other attribute is stored after a warning.
        const TIECAttribute other = state.Entries().Attribute == atbRetain ? atbNonRetain : atbRetain;
        Enter(state, "Flag", "BOOL", other);
        // Save returns true despite the message, so for a bit in the user area the wrong attribute
        // is a warning and not a refusal.
        QVERIFY(state.Save());
        const QString expected =
            other == atbRetain ? "Variable at %MX%1 must be NON-RETAIN" : "Variable at %MX%1 must be RETAIN";
        QCOMPARE(F->Dialogs.Texts(), QStringList{expected.arg(place)});
        QCOMPARE(state.SelectedReference()->Name(), QString("Flag"));
        QCOMPARE(static_cast<TIECGlobalVariable *>(state.SelectedReference())->IECName, QString("%MX%1").arg(place));
    }

    void addVarDataBlockTypes_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("accepted");
        // A data block takes arrays and strings. INT is a known type but is refused here with the
        // same message as the unknown FOO.
        QTest::newRow("INT") << "INT" << false;
        QTest::newRow("ARRAY") << "ARRAY [1..4] OF INT" << true;
        QTest::newRow("STRING") << "STRING[10]" << true;
        QTest::newRow("unknown") << "FOO" << false;
    }
    void addVarDataBlockTypes()
    {
        QFETCH(QString, type);
        QFETCH(bool, accepted);
        TIECGlobalVariables &block = *F->Controller().GlobalDB()->UserArea.FindGlobalVariables("%MA");
        // The count is taken before anything is added, so the test works with whatever the
        // sample's data block already holds.
        const int count = block.Count();
        TAddVarState state(F->Pou("Program0"), "Batch");
        ChooseUserPlace(state, "DATA BLOCK");
        Enter(state, "Batch", type, atbNonRetain);
        state.Entries().Address = "%MA999"; // no variable there: not used
        QCOMPARE(state.Save(), accepted);
        // The bool adds 1 on success and 0 on a refusal, which covers both kinds of row.
        QCOMPARE(block.Count(), count + int(accepted));
        if (!accepted) {
            QCOMPARE(F->Dialogs.Texts(), QStringList{"Invalid data type"});
            return;
        }
        const auto *added = static_cast<TIECGlobalVariable *>(state.SelectedReference());
        // The new variable goes behind the present ones: with 3 in the block its address is %MA4,
        // and the %MA999 entered above is disregarded.
        QCOMPARE(added->IECName, QString("%MA%1").arg(count + 1));
        // The definition is compared as typed, including the blank in "ARRAY [1..4]".
        QCOMPARE(added->GetDefinitionString(), type);
    }

    // The user area's places, as the place box lists them, each read
    // differently: the data block and the strings' block were both
    // "DATA BLOCK".
    void addVarUserPlacesAreDistinct()
    {
        TAddVarState state(F->Pou("Program0"), "Batch");
        state.SetGlobal(true);
        state.SetArea(TAddVarState::AreaUser);
        const QStringList places = state.PlaceLines();
        QVERIFY(places.contains("DATA BLOCK"));
        // The set drops repeated texts, so equal sizes mean that no two places read the same.
        // ChooseUserPlace finds a place by its text and depends on this.
        QCOMPARE(QSet<QString>(places.begin(), places.end()).size(), places.size());
    }
    void addVarDataBlockAfterADeletion()
    {
        TIECGlobalVariables &block = *F->Controller().GlobalDB()->UserArea.FindGlobalVariables("%MA");
        // A new state is built for each variable, as the dialog would be opened again for it.
        for (const char *name : {"First", "Second"}) {
            TAddVarState state(F->Pou("Program0"), name);
            ChooseUserPlace(state, "DATA BLOCK");
            Enter(state, name, "STRING[8]", atbNonRetain);
            QVERIFY(state.Save());
        }
        // The call is qualified to reach the Find of the base class, whose result tells
        // DeleteVariable which entry to remove.
        block.DeleteVariable(block.TIECReferences::Find(block.FindVariable("First")));
        auto *second = static_cast<TIECGlobalVariable *>(block.FindVariable("Second"));
        // The offset is noted after the deletion and before the third variable is added, so the
        // comparison at the end shows what adding alone does to "Second".
        const int secondOffset = second->Offset;
        TAddVarState state(F->Pou("Program0"), "Third");
        ChooseUserPlace(state, "DATA BLOCK");
        Enter(state, "Third", "STRING[8]", atbNonRetain);
        QVERIFY(state.Save());
        const auto *third = static_cast<TIECGlobalVariable *>(state.SelectedReference());
        QCOMPARE(third->Name(), QString("Third"));
        // The address is numbered by the count after adding, so the gap left by "First" doesn't
        // show in it.
        QCOMPARE(third->IECName, block.Prefix + QString::number(block.Count()));
        // "Third" must get storage of its own. Sharing the offset of "Second" would make the two
        // strings overwrite each other.
        QVERIFY(third->Offset != secondOffset);
        QCOMPARE(second->Name(), QString("Second"));
        QCOMPARE(second->Offset, secondOffset);
    }

    void addVarRefusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("attribute");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("message");
        // Each row breaks one rule and keeps the other entries acceptable, so the single message
        // expected below can come from that rule alone.
        QTest::newRow("invalid name") << "1st"
                                      << ""
                                      << "INT" << int(atbNonRetain) << ""
                                      << "Invalid variable name";
        // An address belongs to globals. Here the state is left on local, so entering one is
        // refused instead of being ignored.
        QTest::newRow("local with an address") << "Level"
                                               << "%MW1"
                                               << "INT" << int(atbNonRetain) << ""
                                               << "Local variable can't be its address specified.";
        QTest::newRow("no type") << "Level"
                                 << ""
                                 << "" << int(atbNonRetain) << ""
                                 << "Inform variable data type";
        QTest::newRow("foreign type") << "Level"
                                      << ""
                                      << "NOSUCH" << int(atbNonRetain) << ""
                                      << "Invalid data type";
        // A constant can't be written later, so it needs its value in the declaration.
        QTest::newRow("constant without a value") << "Level"
                                                  << ""
                                                  << "INT" << int(atbConstant) << ""
                                                  << "A constant must have the initial value specified";
        // The grid turns RETAIN into NON RETAIN when a value is typed, but here the user chose
        // RETAIN himself, and the clash is refused.
        QTest::newRow("retain with a value") << "Level"
                                             << ""
                                             << "INT" << int(atbRetain) << "5"
                                             << "A RETAIN attribute is not allowed when initial value is specified.";
        // "Speed" is declared as a parameter. The check covers parameters too, though the message
        // calls it a local variable.
        QTest::newRow("a parameter's name") << "Speed"
                                            << ""
                                            << "INT" << int(atbNonRetain) << ""
                                            << "There already is a local variable named Speed";
    }
    void addVarRefusals()
    {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(int, attribute);
        QFETCH(QString, initial);
        TPOU &block = F->Pou("FunctionBlock1");
        TPouGridModel parameters(block, vgParameter);
        Declare(parameters, "Speed", "INT", "IN");
        // The count is taken after the parameter is declared, so a change in it can come from Save
        // alone.
        const int locals = block.LocalVariables()->Count();
        TAddVarState state(block, name);
        Enter(state, name, type, TIECAttribute(attribute), initial);
        QFETCH(QString, address);
        state.Entries().Address = address;
        QVERIFY(!state.Save());
        QFETCH(QString, message);
        QCOMPARE(F->Dialogs.Texts(), QStringList{message});
        QCOMPARE(block.LocalVariables()->Count(), locals);
        // A refused Save must leave no selection, since a caller reads the variable to use from
        // there.
        QVERIFY(!state.SelectedReference());
    }

    void addVarDeclaresALocal()
    {
        TPOU &program = F->Pou("Program0");
        TAddVarState state(program, "Level");
        Enter(state, "Level", "int", atbNonRetain, "7");
        state.Entries().Description = "Tank level";
        QVERIFY(state.Save());
        TIECReference *level = program.FindLocalVariable("Level");
        QVERIFY(level);
        QCOMPARE(state.SelectedReference(), level);
        // The type was entered in lower case and is stored under its registered name.
        QCOMPARE(level->DataType()->Name, QString("INT"));
        QCOMPARE(level->Attribute(), atbNonRetain);
        QCOMPARE(level->InitialValue(), QString("7"));
        QCOMPARE(level->Description, QString("Tank level"));
        // Declaring has to leave two marks: the program is to be drawn again, as operands may now
        // be identified, and the list of locals counts as modified.
        QVERIFY(program.mustRedraw);
        QVERIFY(program.LocalVariables()->Modified());
    }

    // Without a choice of the user the attribute is proposed, as a grid
    // derives it, and OK stores the variable instead of refusing.
    void addVarProposesTheAttribute_data()
    {
        QTest::addColumn<QString>("pou");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<int>("attribute");
        // The rows give the proposal's rules: RETAIN for a plain INT in a program, NON RETAIN for
        // a BOOL, with an initial value, and inside a function.
        QTest::newRow("INT") << "Program0"
                             << "INT"
                             << "" << int(atbRetain);
        QTest::newRow("BOOL") << "Program0"
                              << "bool"
                              << "" << int(atbNonRetain);
        QTest::newRow("with an initial value") << "Program0"
                                               << "INT"
                                               << "5" << int(atbNonRetain);
        QTest::newRow("in a function") << "Function"
                                       << "INT"
                                       << "" << int(atbNonRetain);
    }
    void addVarProposesTheAttribute()
    {
        QFETCH(QString, pou);
        QFETCH(QString, type);
        QFETCH(QString, initial);
        // "Function" is not looked up as a POU of the sample. It tells the test to add a function.
        TPOU &target = pou == "Function" ? F->AddFunction("Scale") : F->Pou("Program0");
        TAddVarState state(target, "Level");
        // atbNone means that the user has chosen no attribute, and this is what makes Save derive
        // one.
        Enter(state, "Level", type, atbNone, initial);
        QVERIFY(state.Save());
        // On a failure the recorded dialog texts are printed, which tells why Save objected.
        QVERIFY2(F->Dialogs.Texts().isEmpty(), qPrintable(F->Dialogs.Texts().join('\n')));
        TIECReference *level = target.FindLocalVariable("Level");
        QVERIFY(level);
        QTEST(int(level->Attribute()), "attribute");
    }

    // The dialog shows the proposal from the start and follows the type
    // typed, until the user picks an attribute himself.
    void addVarDialogPreselectsTheAttribute()
    {
        TLadderDialogs dialogs;
        QStringList shown;
        F->Dialogs.FillModal([&](QObject &object) {
            auto &dialog = dynamic_cast<TFrmAddVar &>(object);
            dialog.show();
            shown << dialog.AttributeBox()->currentText();
            // The keys go to the box's line edit, so the dialog sees a type being typed. The
            // proposal follows from RETAIN to NON RETAIN.
            QTest::keyClicks(dialog.DataTypeBox()->lineEdit(), "BOOL");
            shown << dialog.AttributeBox()->currentText();
            // This counts as the user's own choice, so the change of type on the next line must
            // leave it at CONSTANT.
            dialog.AttributeBox()->setCurrentText("CONSTANT");
            dialog.DataTypeBox()->setEditText("INT");
            shown << dialog.AttributeBox()->currentText();
            // The choice is changed once more before OK, because a constant without an initial
            // value would be refused.
            dialog.AttributeBox()->setCurrentText("RETAIN");
            dialog.OkButton()->click();
            return dialog.result();
        });
        QString text = "Level";
        QVERIFY(dialogs.NewVariable(F->Pou("Program0"), text));
        QCOMPARE(shown, (QStringList{"RETAIN", "NON RETAIN", "CONSTANT"}));
        QCOMPARE(F->Pou("Program0").FindLocalVariable("Level")->Attribute(), atbRetain);
    }

    // Enter presses OK wherever the keyboard is in the dialog.
    void enterPressesOkInTheAddVariableDialog_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::newRow("name") << "name";
        QTest::newRow("description") << "description";
        QTest::newRow("variables' list") << "list";
    }
    void enterPressesOkInTheAddVariableDialog()
    {
        QFETCH(QString, focus);
        TLadderDialogs dialogs;
        F->Dialogs.FillModal([&](QObject &object) {
            auto &dialog = dynamic_cast<TFrmAddVar &>(object);
            dialog.show();
            // A widget gets the keyboard focus only in an active window, so the dialog is
            // activated and waited for before the focus is set.
            QApplication::setActiveWindow(&dialog);
            if (!QTest::qWaitForWindowActive(&dialog))
                return 0;
            dialog.DataTypeBox()->setEditText("INT");
            // The list is the target unless the row names one of the two edit boxes.
            QWidget *target = dialog.findChild<QTreeWidget *>();
            if (focus != "list")
                target = focus == "name" ? dialog.NameEdit() : dialog.DescriptionEdit();
            target->setFocus();
            if (!QTest::qWaitFor([&] { return QApplication::focusWidget() == target; }))
                return 0;
            // The key is sent to the window and not to a widget, so it takes the way of a real key
            // through whichever widget has the focus. Sent to the OK button or to the dialog
            // itself, it would prove nothing about the three places.
            QTest::keyClick(dialog.windowHandle(), Qt::Key_Return);
            return dialog.result();
        });
        QString text = "Level";
        QVERIFY(dialogs.NewVariable(F->Pou("Program0"), text));
        QVERIFY(F->Pou("Program0").FindLocalVariable("Level"));
    }

    // Typing a type's whole name and Enter stores that type, though the
    // list's inline completion offers a longer name that begins with it.
    void typedTypeNameWinsOverTheCompletion_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        // "TIME" is a whole type name and also the beginning of "TIME_OF_DAY", which the
        // completion may propose. What was typed in full has to win.
        QTest::newRow("TIME") << "TIME"
                              << "TIME";
        QTest::newRow("time") << "time"
                              << "TIME";
        // "TIME_OF" is no type by itself, so here the completion is taken.
        QTest::newRow("a beginning only") << "TIME_OF"
                                          << "TIME_OF_DAY";
    }
    void typedTypeNameWinsOverTheCompletion()
    {
        QFETCH(QString, typed);
        TOpenEditor editor(F->Pou("Program0"));
        TPouGridView &grid = editor.Show(vgLocal);
        Focus(grid, 0, gcDataType);
        // The text is typed key by key, because the completion works on keys and setting the text
        // at once would pass it by.
        Type(typed);
        Press(Qt::Key_Return);
        QTEST(grid.Model().Top(0)->Data.sDataType, "stored");
    }

    // Right and Left move along the line's shown cells, Tab and Shift+Tab
    // on to the next or previous line; Tab in an open editor keeps its text.
    void tabAndArrowsMoveFromCellToCell_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("toRow");
        QTest::addColumn<int>("toKind");
        // The enumerators travel as int, since the columns of test data need types known to Qt's
        // meta type system. They are cast back where they are used.
        QTest::newRow("Right") << 0 << int(gcName) << int(Qt::Key_Right) << 0 << int(gcDataType);
        // The local grid has columns between type and attribute that it doesn't show, and a key
        // must not stop on those.
        QTest::newRow("Right past hidden columns")
            << 0 << int(gcDataType) << int(Qt::Key_Right) << 0 << int(gcAttribute);
        QTest::newRow("Left") << 0 << int(gcAttribute) << int(Qt::Key_Left) << 0 << int(gcDataType);
        // Right stays on the last cell and doesn't go on to the next line, which is where it
        // differs from Tab.
        QTest::newRow("Right on the last cell")
            << 0 << int(gcDescription) << int(Qt::Key_Right) << 0 << int(gcDescription);
        QTest::newRow("Left on the first cell") << 0 << int(gcName) << int(Qt::Key_Left) << 0 << int(gcName);
        QTest::newRow("Tab") << 0 << int(gcAttribute) << int(Qt::Key_Tab) << 0 << int(gcInitialValue);
        QTest::newRow("Tab on the last cell") << 0 << int(gcDescription) << int(Qt::Key_Tab) << 1 << int(gcName);
        QTest::newRow("Shift+Tab on the first cell")
            << 1 << int(gcName) << int(Qt::Key_Backtab) << 0 << int(gcDescription);
    }
    void tabAndArrowsMoveFromCellToCell()
    {
        QFETCH(int, row);
        QFETCH(int, kind);
        QFETCH(int, key);
        TOpenEditor editor(F->Pou("Program0"));
        TPouGridView &grid = editor.Show(vgLocal);
        Declare(grid.Model(), "Level", "INT");
        Focus(grid, row, TVarGridColumn(kind));
        Press(Qt::Key(key));
        QFETCH(int, toRow);
        QFETCH(int, toKind);
        QCOMPARE(grid.currentIndex().row(), toRow);
        QCOMPARE(grid.currentIndex().column(), grid.Model().ColumnOf(TVarGridColumn(toKind)));
    }
    void tabInAnOpenEditorKeepsItsText()
    {
        TOpenEditor editor(F->Pou("Program0"));
        TPouGridView &grid = editor.Show(vgLocal);
        Declare(grid.Model(), "Level", "INT");
        // The test starts one cell before the description, so that the first Tab moves between
        // cells with no editor open and the second one is pressed inside an editor.
        Focus(grid, 0, gcInitialValue);
        Press(Qt::Key_Tab);
        Type("Kept");
        QVERIFY(grid.Delegate().Editor());
        Press(Qt::Key_Tab);
        // Tab has to store the text before it moves, and since the description is the last cell it
        // moves to the name on the next line.
        QCOMPARE(grid.Model().Top(0)->Data.Description, QString("Kept"));
        QCOMPARE(grid.currentIndex().row(), 1);
        QCOMPARE(grid.currentIndex().column(), grid.Model().ColumnOf(gcName));
    }

    void addVarWindowFollowsTheState()
    {
        TLadderDialogs dialogs;
        F->Dialogs.FillModal([](QObject &object) {
            auto &dialog = dynamic_cast<TFrmAddVar &>(object);
            dialog.show();
            // Global, user area: the place box lists the groups, the list
            // the places of the first one.
            dialog.GlobalButton()->setChecked(true);
            // Two things follow from choosing global: the address can be entered, and the user
            // area is selected without a further choice.
            if (!dialog.AddressEdit()->isEnabled() || dialog.GroupBox()->currentText() != "USER")
                return 0;
            dialog.PlaceBox()->setCurrentText("BOOL");
            // Items count from zero, so item 2 is the third bit, %MX3, where the sample has
            // "Running".
            if (dialog.List()->topLevelItemCount() < 3 || dialog.List()->topLevelItem(2)->text(0) != "Running")
                return 0;
            // A free place fills the address and the group's type.
            dialog.List()->setCurrentItem(dialog.List()->topLevelItem(9));
            // Item 9 is the tenth bit, so its address is %MX10.
            if (dialog.AddressEdit()->text() != "%MX10" || dialog.DataTypeBox()->currentText() != "BOOL")
                return 0;
            dialog.NameEdit()->setText("Alarm");
            dialog.OkButton()->click();
            return dialog.result();
        });
        QString text = "?";
        QVERIFY(dialogs.NewVariable(F->Pou("Program0"), text));
        QCOMPARE(text, QString("Alarm"));
        // The variable is looked up in the controller's global data, not in the program, which
        // shows that it was declared as a global at the place picked.
        QCOMPARE(static_cast<TIECGlobalVariable *>(F->Controller().GlobalDB()->FindVariable("Alarm"))->IECName,
                 QString("%MX10"));
        QVERIFY(F->Controller().GlobalDB()->mustRedraw);
        // Cancelled: nothing declared, the text stays.
        text = "Other";
        // Nothing is queued for this call, so the dialog ends as cancelled.
        QVERIFY(!dialogs.NewVariable(F->Pou("Program0"), text));
        QCOMPARE(text, QString("Other"));
    }

    void operandEditorDeclaresAndPicks()
    {
        // The clock is created ahead of the editor, so the time it gives is already in force when
        // the window is built.
        TManualClock clock;
        TLadderDialogs dialogs;
        auto &program = static_cast<TPOULadder &>(F->Pou("Program0"));
        TOpenEditor editor(program);
        TFrmLadder &form = *editor.Windows.Form;
        TLadderBlock *contact = program.Rungs.Items(0)->LadderBlocks.Items(0);
        const QPoint operand = form.Editor().Geometry(program.Rungs.Items(0)).OperandRect(contact).center();
        // Time passes before the clicks so that they aren't joined to earlier ones, and after them
        // so that the next key isn't held off as one pressed right on opening.
        const auto openEditor = [&] {
            clock.Pass(1000);
            QTest::mouseClick(form.CodeArea(), Qt::LeftButton, {}, operand);
            QTest::mouseDClick(form.CodeArea(), Qt::LeftButton, {}, operand);
            clock.Pass(200);
        };
        openEditor();
        QVERIFY(form.EditParam->isVisible());
        F->Dialogs.FillModal([](QObject &object) {
            auto &dialog = dynamic_cast<TFrmAddVar &>(object);
            dialog.show();
            dialog.NameEdit()->setText("Level");
            dialog.LocalButton()->setChecked(true);
            dialog.DataTypeBox()->setEditText("INT");
            dialog.AttributeBox()->setCurrentText("NON RETAIN");
            dialog.OkButton()->click();
            return dialog.result();
        });
        QTest::keyClick(form.EditParam->Edit(), Qt::Key_I, Qt::ControlModifier);
        QCoreApplication::processEvents();
        // No function left over means that the dialog really was opened. Without this check a
        // shortcut that did nothing would be blamed on the comparisons that follow.
        QCOMPARE(F->Dialogs.PendingAnswers(), 0);
        // After declaring, the new name is committed to the contact and the operand editor closes.
        QCOMPARE(static_cast<TLadderContact *>(contact)->Variable, QString("Level"));
        QVERIFY(form.EditParam->isHidden());
        QVERIFY(program.FindLocalVariable("Level"));
        // The names are split and counted, so the test notices both a grid that wasn't refreshed
        // and a variable shown twice.
        QCOMPARE(Column(editor.Panel->Grid(vgLocal)->Model(), gcName).split('|').count("Level"), 1);

        // Ctrl+Space picks a variable into the editor, which stays open.
        openEditor();
        form.EditParam->Edit()->setText("Run");
        F->Dialogs.FillModal([](QObject &object) {
            auto &dialog = dynamic_cast<TFrmFilterVar &>(object);
            dialog.show();
            const auto found = dialog.List()->findItems("Running", Qt::MatchExactly);
            if (found.isEmpty())
                return 0;
            dialog.List()->setCurrentItem(found.front());
            dialog.OkButton()->click();
            return dialog.result();
        });
        QTest::keyClick(form.EditParam->Edit(), Qt::Key_Space, Qt::ControlModifier);
        QCoreApplication::processEvents();
        QCOMPARE(F->Dialogs.PendingAnswers(), 0);
        // Unlike declaring, picking puts the name into the editor and leaves it open, so the user
        // can still change it or press Esc.
        QVERIFY(form.EditParam->isVisible());
        QCOMPARE(form.EditParam->Edit()->text(), QString("Running"));
    }

    void menuOffersOnlyCellTextOnline()
    {
        TPouGridModel model(F->Pou("Program0"), vgLocal);
        // Program0 is not being programmed online here, so the edit items are shown. Between the
        // two arguments it is pasting that is checked to change.
        QVERIFY(model.MenuState(true).EditItemsShown);
        QVERIFY(model.MenuState(true).PasteEnabled);
        QVERIFY(!model.MenuState(false).PasteEnabled);
    }
};

// The tests use widgets and the clipboard, so they need the full application object that this
// macro creates. The moc output is included below because the class is declared in this source
// file.
QTEST_MAIN(TstPouGrids)
#include "tst_pougrids.moc"
