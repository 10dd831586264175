/*
 * Drives the panel editor through real mouse and key events and compares what the display paints,
 * what the screen model holds, and what the project tree and Properties page show. One workbench
 * lives through the whole run, and a case leaves fields, texts, clipboard and the front tab behind
 * for the next. Helpers go from a model object to its tree node or control, and act on whichever
 * editor is in front. Cases that open another tab therefore double-click a screen node to bring an
 * editor back. The last two cases delete the panel and a controller, so they have to stay at the
 * end.
 */
#include "hardware/catalog/DeviceProfile.h"
#include "hardware/devices/Device.h"
#include "hardware/devices/Devices.h"
#include "hardware/panel/HMI.h"
#include "hardware/panel/HMIScreen.h"
#include "hardware/panel/HMIScreens.h"
#include "hardware/panel/HMIWidgetBargraph.h"
#include "hardware/panel/HMIWidgetOnOff.h"
#include "hardware/panel/HMIWidgetStrings.h"
#include "hardware/panel/HMIWidgetText.h"
#include "hardware/ui/Display.h"
#include "hardware/ui/DspWidgetCommon.h"
#include "inspector/Inspector.h"
#include "inspector/ui/FrmHMIEditor.h"
#include "inspector/ui/FrmProperties.h"
#include "inspector/ui/FrmStringsEditor.h"
#include "inspector/ui/PropertyGrid.h"
#include "inspector/ui/PropertyGridModel.h"
#include "model/services/HMIEditorDisplay.h"
#include "model/settings/Folders.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/controller/HMIEditor.h"
#include "project/project/Project.h"
#include "shell/tree/ProjectTreeModel.h"
#include "shell/ui/FrmHelp.h"
#include "shell/ui/ManagerForm.h"
#include "shell/ui/PageArea.h"
#include "shell/ui/WebBrowser.h"
#include "shell/ui/WebPages.h"
#include "support/Workbench.h"

#include <QAction>
#include <QClipboard>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

using namespace K7Test;

namespace {

// Compared with the whole dialog text, so a change of wording in the editor fails the case that
// expects it.
const QString TooMany = QStringLiteral("Up to 15 controls per screen are allowed");
const QString DeleteQuestion = QStringLiteral("Confirm to delete selected screen component?");

// The low byte is red, then green, then blue, the reverse of the usual RGB order. 6348490 is 96 *
// 65536 + 222 * 256 + 202, which gives red 202, green 222 and blue 96.
QColor Colour(quint32 value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

} // namespace

// The panel editor in the workbench on a copy of the example project: both
// controllers carry a 4 x 20 panel with one screen holding a text field.
// The cases build on each other.
class TestHMIEditor : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs these slots in the order of declaration, with initTestCase first and
    // cleanupTestCase last. Moving a case breaks others: the bar inserted by
    // insertedFieldsGetTreeNodes is the one that is copied and then deleted further down.
    void initTestCase();
    void cleanupTestCase();
    void doubleClickOpensTheEditor();
    void typingSetsTheScreenTexts();
    void insertedFieldsGetTreeNodes();
    void sixteenthFieldIsRefused();
    void fieldCopiedInOneControllerPastesIntoTheOther();
    void deleteAsksFirst();
    void cutSelectedFieldThenClick();
    void onlineToolsAndMenusAreInert();
    void treeSelectsTheFieldAndHelpOpensItsPage();
    void draggedFieldSnapsToItsNewCell();
    void scrollBarFollowsTheDisplayArea();
    void contrastSliderMovesTheDisplay();
    void pagesOfTheSecondPanel();
    void coloursTheCloseCannotKeepAreNamed();
    void reopeningMakesANewDisplayAndDeletingThePanelCloses();
    void deletingTheControllerClosesItsEditor();

private:
    // The object's address is the key, so this can also be asked about an object that has just
    // been removed; the answer is then null.
    TTreeNode *Node(const void *data) const { return FWorkbench->Form->TreeModel().FindNode(data); }
    THMIScreen *ScreenOf(TController *controller) const { return controller->HMI()->HMIScreens().GetItem(0); }
    // Double-clicks the object's node in the project tree.
    void DoubleClick(const void *data) const;
    // Null when no page is open or when the front page is of another kind, such as the help tab.
    TFrmHMIEditor *ActiveEditor() const
    {
        return qobject_cast<TFrmHMIEditor *>(FWorkbench->Form->Pages().ActiveForm());
    }
    TDisplay *Display() const { return ActiveEditor() ? ActiveEditor()->Display() : nullptr; }
    void ClickCell(int row, int column) const;
    // Clicks the field's control; its requests are handled.
    void ClickField(THMIWidget *widget) const;
    // Needs an editor in front, as ActiveEditor() is not checked here. The names are the object
    // names of the toolbar's actions, for example "True/False".
    QAction *Tool(const char *name) const { return ActiveEditor()->findChild<QAction *>(QLatin1String(name)); }
    QStringList Shown() const { return FWorkbench->Dialogs.Texts(); }
    TInspector &Inspector() const { return FWorkbench->Form->Inspector(); }
    TPropertyGrid &Grid() const { return *FWorkbench->Form->Properties()->View(); }
    // Null when the current page has no such item, which the cases use to test that a property is
    // absent.
    TPropertyItem *Item(const char *key) const { return Inspector().Page().Find(QLatin1String(key)); }
    static TDevice *PanelOf(TController *controller) { return controller->Devices()->GetFirst(DC_HMI); }
    // Clicks the item's value in the Properties grid.
    void ClickValue(const TPropertyItem *item) const;

    // Owns the form and the project, and through them whatever the raw pointers in the cases point
    // to.
    std::unique_ptr<TWorkbench> FWorkbench;
    // Borrowed from the project. FSecond dangles once the last case has deleted that controller.
    TController *FFirst = nullptr;
    TController *FSecond = nullptr;
};

// The cases rely on what is checked here: two controllers with one screen apiece. The window must
// be active before the first case, because a display in an inactive window does not get the
// keyboard focus that the typing case tests.
void TestHMIEditor::initTestCase()
{
    FWorkbench = std::make_unique<TWorkbench>();
    FWorkbench->Form->OpenArgument(FWorkbench->File);
    QVERIFY(FWorkbench->Project());
    QCOMPARE(FWorkbench->Project()->Controllers().Count(), 2);
    FFirst = FWorkbench->Project()->Controllers()[0];
    FSecond = FWorkbench->Project()->Controllers()[1];
    QCOMPARE(FFirst->HMI()->HMIScreens().Count(), 1);
    QCOMPARE(FSecond->HMI()->HMIScreens().Count(), 1);
    FWorkbench->Form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(FWorkbench->Form.get()));
}

void TestHMIEditor::cleanupTestCase()
{
    FWorkbench.reset();
}

// Selects the node first, as a real double click would, then emits the view's signal instead of
// sending mouse events. A failed check leaves this helper and not the calling case.
void TestHMIEditor::DoubleClick(const void *data) const
{
    TManagerForm *manager = FWorkbench->Form->Manager();
    FWorkbench->Select(Node(data));
    // The view shows the tree model through an identity proxy. An index of the source model is
    // foreign to the view, so it has to be mapped before it is handed over.
    const auto *proxy = static_cast<const QIdentityProxyModel *>(manager->Tree()->model());
    const QModelIndex index = proxy->mapFromSource(FWorkbench->Form->TreeModel().IndexOf(Node(data)));
    QVERIFY(index.isValid());
    emit manager->Tree()->doubleClicked(index);
}

// Rows and columns count from 1, so on the 4 x 20 panel the last cell is (4, 20). A field lying
// over the cell is a widget of its own; the event still goes to the display because it is
// addressed directly.
void TestHMIEditor::ClickCell(int row, int column) const
{
    QVERIFY(Display());
    QTest::mouseClick(Display(), Qt::LeftButton, {}, Display()->Geometry().CellRect(row, column).center());
}

// The control exists only while an editor shows the screen, so the right editor must be open.
// Control() returns an interface, and the cast crosses from there to the widget.
void TestHMIEditor::ClickField(THMIWidget *widget) const
{
    auto *control = dynamic_cast<TDspWidgetCommon *>(widget->Control());
    QVERIFY(control);
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(5, 5));
    // A second round lets events run that were queued while the first was being handled.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

void TestHMIEditor::ClickValue(const TPropertyItem *item) const
{
    const QModelIndex at = Grid().GridModel().IndexOf(item);
    QVERIFY(at.isValid());
    // An item outside the visible part has a rectangle outside the viewport, and a click there
    // would miss it. The click goes to the viewport because that is the widget which receives an
    // item view's mouse events.
    Grid().scrollTo(at);
    QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, Grid().visualRect(at).center());
    QCoreApplication::processEvents();
}

void TestHMIEditor::doubleClickOpensTheEditor()
{
    THMIScreen *screen = ScreenOf(FFirst);
    // Without an open editor the panel's page has no contrast.
    FWorkbench->Select(Node(PanelOf(FFirst)));
    QVERIFY(Item("language"));
    QVERIFY(!Item("contrast"));
    // The baseline for the same check at the end of the case: opening a screen must not mark the
    // project as changed.
    QVERIFY(FWorkbench->Project()->Saved());
    DoubleClick(screen);
    TFrmHMIEditor *editor = ActiveEditor();
    QVERIFY(editor);
    // The editor is a form and an interface at once. The cast gives both sides of QCOMPARE the
    // same pointer type and adjusts the address to the interface part.
    QCOMPARE(HMIEditorOf(*FFirst), static_cast<IHMIEditor *>(editor));
    QCOMPARE(editor->Screen(), screen);
    QCOMPARE(editor->windowTitle(), screen->ToString());
    QCOMPARE(editor->findChild<QLabel *>(QStringLiteral("Label1"))->text(), screen->ToString());
    TPageArea &pages = FWorkbench->Form->Pages();
    QCOMPARE(pages.tabText(pages.currentIndex()), screen->ToString());
    QCOMPARE(GetHMIEditorDisplay(), static_cast<IHMIEditorDisplay *>(Display()));
    QCOMPARE(GetHMIEditorDisplay()->GetPercentualContrast(), 92);

    const QImage image = Display()->grab().toImage();
    QCOMPARE(image.size(), QSize(401, 133));
    const QColor frame = Colour(16777215);
    const QColor back = Colour(6348490);
    const QColor grid = Colour(6549721);
    // The last cell: its frame, a dot inside it, the grid line after the
    // first dot, the gap before it and the white frame around the LCD.
    const QRect cell = Display()->Geometry().CellRect(4, 20);
    // Cells are 19 pixels apart across and 28 down, so column 1 starts at 373 - 19 * 19 = 12 and
    // row 1 at 96 - 3 * 28 = 12.
    QCOMPARE(cell.topLeft(), QPoint(373, 96));
    QCOMPARE(image.pixelColor(cell.topLeft()), grid);
    QCOMPARE(image.pixelColor(cell.left() + 1, cell.top() + 1), back);
    QCOMPARE(image.pixelColor(cell.left() + 3, cell.top() + 1), grid);
    QCOMPARE(image.pixelColor(cell.left() + 1, cell.top() + 3), grid);
    QCOMPARE(image.pixelColor(cell.left() - 1, cell.top() + 1), back);
    QCOMPARE(image.pixelColor(2, 66), frame);
    QCOMPARE(image.pixelColor(398, 66), frame);
    // The sample's field sits on its cells.
    THMIWidget *field = screen->GetWidget(0);
    QCOMPARE(field->Control() != nullptr, true);
    const QWidget *control = dynamic_cast<QWidget *>(field->Control());
    // The control begins two pixels left of and above its cell, so that its border lies around the
    // characters instead of over them.
    QCOMPARE(control->pos(), Display()->Geometry().CellRect(field->Row(), field->Column()).topLeft() - QPoint(2, 2));
    // Opening the screen changed nothing.
    QVERIFY(FWorkbench->Project()->Saved());
}

void TestHMIEditor::typingSetsTheScreenTexts()
{
    THMIScreen *screen = ScreenOf(FFirst);
    ClickCell(2, 3);
    QVERIFY(Display()->hasFocus());
    QVERIFY(Display()->CursorVisible());
    QCOMPARE(ActiveEditor()->findChild<QLabel *>(QStringLiteral("StatusPosition"))->text(), QStringLiteral("2,3"));
    QCOMPARE(ActiveEditor()->findChild<QLabel *>(QStringLiteral("StatusMode"))->text(), QStringLiteral("Overwrite"));
    // Moving the cursor leaves the project saved.
    QTest::keyClick(Display(), Qt::Key_Right);
    QTest::keyClick(Display(), Qt::Key_Left);
    QVERIFY(FWorkbench->Project()->Saved());
    QTest::keyClicks(Display(), QStringLiteral("Hi~^"));
    // Texts count from 0, so row 2 is entry 1. H and i land in columns 3 and 4. The keys ~ and ^
    // together take one column, which stays blank, and so the cursor ends at 6 and not at 7.
    QCOMPARE(screen->Texts().value(1), QStringLiteral("  Hi ").leftJustified(20, QLatin1Char(' ')));
    QVERIFY(!FWorkbench->Project()->Saved());
    QCOMPARE(ActiveEditor()->findChild<QLabel *>(QStringLiteral("StatusPosition"))->text(), QStringLiteral("2,6"));
    // Enter moves the rest of the row down; the screen keeps the change.
    QTest::keyClick(Display(), Qt::Key_Left);
    QTest::keyClick(Display(), Qt::Key_Left);
    QTest::keyClick(Display(), Qt::Key_Return);
    QCOMPARE(screen->Texts().value(2), QStringLiteral("i").leftJustified(20, QLatin1Char(' ')));
}

// A tool arms the display with a class name, and the next click on a cell uses it up: the field is
// added, marked and shown in the inspector, and the tool is released. New fields go to the end of
// the list, so the index of the first one is the old count.
void TestHMIEditor::insertedFieldsGetTreeNodes()
{
    THMIScreen *screen = ScreenOf(FFirst);
    const int before = screen->WidgetCount();
    Tool("Bargraph")->trigger();
    QVERIFY(Tool("Bargraph")->isChecked());
    QCOMPARE(Display()->ToInsertClass(), QStringLiteral("THMIWidgetBargraph"));
    ClickCell(3, 5);
    QCOMPARE(screen->WidgetCount(), before + 1);
    THMIWidget *bar = screen->GetWidget(before);
    QCOMPARE(bar->ClassToString(), QStringLiteral("THMIWidgetBargraph"));
    // The clicked cell, pulled back so that the whole bar stays on the row.
    const int columns = dynamic_cast<TDspWidgetCommon *>(bar->Control())->Columns();
    // A bar of n columns can start at column 21 - n at the latest. With 10 columns the limit is 11
    // and the clicked column 5 stands; with 18 columns the bar is pulled back to 3.
    QCOMPARE((std::pair{bar->Row(), bar->Column()}), (std::pair{3, std::min(5, 21 - columns)}));
    QVERIFY(bar->Marked());
    QVERIFY(Node(bar));
    QCOMPARE(Node(bar)->Parent, Node(screen));
    QCOMPARE(FWorkbench->Form->Inspector().Component().Object, static_cast<void *>(bar));
    QVERIFY(!Tool("Bargraph")->isChecked());
    QVERIFY(Display()->ToInsertClass().isEmpty());
    QVERIFY(!Display()->CursorVisible());

    // An on/off field goes to column 1 of the last row wherever clicked.
    Tool("True/False")->trigger();
    ClickCell(2, 8);
    THMIWidget *onOff = screen->GetWidget(before + 1);
    QCOMPARE(onOff->ClassToString(), QStringLiteral("THMIWidgetOnOff"));
    QCOMPARE((std::pair{onOff->Row(), onOff->Column()}), (std::pair{4, 1}));
    QVERIFY(Node(onOff));
}

// Fills the screen through the model, which needs no clicks, and then tries one more field through
// the editor. The refusal must also release the tool, or the next click would bring the message up
// again.
void TestHMIEditor::sixteenthFieldIsRefused()
{
    THMIScreen *screen = ScreenOf(FFirst);
    std::vector<THMIWidget *> added;
    while (screen->WidgetCount() < 15)
        added.push_back(screen->AddWidget(QLatin1String(THMIWidgetText::ClassName)));
    FWorkbench->Dialogs.Shown.clear();
    Tool("Edit/View")->trigger();
    ClickCell(2, 2);
    QCOMPARE(Shown(), QStringList{TooMany});
    QCOMPARE(screen->WidgetCount(), 15);
    QVERIFY(!Tool("Edit/View")->isChecked());
    QVERIFY(Display()->ToInsertClass().isEmpty());
    // Later cases find the bar at index 1 and the on/off field at the end, so the fillers have to
    // go again.
    for (THMIWidget *widget : added)
        screen->Delete(widget);
}

void TestHMIEditor::fieldCopiedInOneControllerPastesIntoTheOther()
{
    THMIScreen *screen = ScreenOf(FFirst);
    THMIWidget *bar = screen->GetWidget(1);
    QCOMPARE(bar->ClassToString(), QStringLiteral("THMIWidgetBargraph"));
    // A value that a newly made bar would not have, so that finding it in the pasted field proves
    // the properties travelled through the clipboard.
    bar->SetVariable(QStringLiteral("SPEED"));
    ClickField(bar);
    QCOMPARE(Display()->Selected(), dynamic_cast<TDspWidgetCommon *>(bar->Control()));
    QVERIFY(Display()->Selected()->Selected());
    QCOMPARE(ActiveEditor()->findChild<QLabel *>(QStringLiteral("StatusPosition"))->text(),
             QStringLiteral("3,%1").arg(bar->Column()));
    // The key goes to the selected control, not to the display, and the clipboard is read after
    // the events have been handled.
    QTest::keyClick(Display()->Selected(), Qt::Key_C, Qt::ControlModifier);
    QCoreApplication::processEvents();
    QVERIFY(QGuiApplication::clipboard()->text().contains(QStringLiteral("screen_widget")));

    THMIScreen *other = ScreenOf(FSecond);
    const int before = other->WidgetCount();
    DoubleClick(other);
    TFrmHMIEditor *second = ActiveEditor();
    QVERIFY(second);
    QCOMPARE(second->Screen(), other);
    QCOMPARE(HMIEditorOf(*FSecond), static_cast<IHMIEditor *>(second));
    QVERIFY(HMIEditorOf(*FFirst) != HMIEditorOf(*FSecond));
    // Ctrl+V in the display pastes at row 1, column 1.
    ClickCell(3, 10);
    QTest::keyClick(Display(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(other->WidgetCount(), before + 1);
    THMIWidget *pasted = other->GetWidget(before);
    QCOMPARE(pasted->ClassToString(), QStringLiteral("THMIWidgetBargraph"));
    QCOMPARE(pasted->Variable(), QStringLiteral("SPEED"));
    QCOMPARE((std::pair{pasted->Row(), pasted->Column()}), (std::pair{1, 1}));
    QCOMPARE(Node(pasted)->Parent, Node(other));
    // Back to the first controller's editor.
    DoubleClick(screen);
    QCOMPARE(ActiveEditor()->Controller(), FFirst);
}

// The reply is set before the key is pressed, because the question comes up while the events are
// being handled. After a no the control is still selected, so the second Delete can go to the same
// one.
void TestHMIEditor::deleteAsksFirst()
{
    THMIScreen *screen = ScreenOf(FFirst);
    THMIWidget *bar = screen->GetWidget(1);
    const int before = screen->WidgetCount();
    ClickField(bar);
    FWorkbench->Dialogs.Shown.clear();
    FWorkbench->Dialogs.Answer(TModalResult::mrNo);
    QTest::keyClick(Display()->Selected(), Qt::Key_Delete);
    QCoreApplication::processEvents();
    QCOMPARE(Shown(), QStringList{DeleteQuestion});
    QCOMPARE(screen->WidgetCount(), before);
    FWorkbench->Dialogs.Answer(TModalResult::mrYes);
    QTest::keyClick(Display()->Selected(), Qt::Key_Delete);
    QCoreApplication::processEvents();
    QCOMPARE(screen->WidgetCount(), before - 1);
    // The field has been removed by now; the pointer serves as an address to look up and must not
    // be followed.
    QCOMPARE(screen->IndexOf(bar), -1);
    QVERIFY(!Display()->Selected());
}

// Uses the on/off field, which is last in the list now that the bar has been deleted. Its text on
// the clipboard is needed again by the online case, which tries to paste it.
void TestHMIEditor::cutSelectedFieldThenClick()
{
    THMIScreen *screen = ScreenOf(FFirst);
    THMIWidget *onOff = screen->GetWidget(screen->WidgetCount() - 1);
    QCOMPARE(onOff->ClassToString(), QStringLiteral("THMIWidgetOnOff"));
    const int before = screen->WidgetCount();
    ClickField(onOff);
    QVERIFY(Display()->Selected());
    FWorkbench->Dialogs.Answer(TModalResult::mrYes);
    QTest::keyClick(Display()->Selected(), Qt::Key_X, Qt::ControlModifier);
    QCoreApplication::processEvents();
    QCOMPARE(screen->WidgetCount(), before - 1);
    QVERIFY(!Node(onOff));
    QVERIFY(!Display()->Selected());
    QVERIFY(QGuiApplication::clipboard()->text().contains(QStringLiteral("THMIWidgetOnOff")));
    // The display goes on with the control gone.
    ClickCell(2, 2);
    // A right click opens the menu but does not move the cursor: it stays in row 2, set by the
    // left click, although the mouse is over row 3.
    QTest::mouseClick(Display(), Qt::RightButton, {}, Display()->Geometry().CellRect(3, 12).center());
    QCoreApplication::processEvents();
    QCOMPARE(Display()->PanelText().CursorRow(), 2);
    // An open popup takes the mouse and keys, which would spoil the cases that follow.
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
}

// Takes the texts and the field count while offline, tries the ways of changing the screen while
// online, and compares once at the end. Going back offline is part of the case, since the later
// ones edit again.
void TestHMIEditor::onlineToolsAndMenusAreInert()
{
    THMIScreen *screen = ScreenOf(FFirst);
    THMIWidget *field = screen->GetWidget(0);
    ClickCell(2, 2);
    const QStringList texts = screen->Texts();
    const int fields = screen->WidgetCount();
    // A tool chosen before going online inserts nothing by click.
    Tool("Animation")->trigger();
    FFirst->SetIsProgrammingOnline(true);
    ClickCell(3, 3);
    QCOMPARE(screen->WidgetCount(), fields);
    // Choosing another tool is refused, and the tool armed earlier stays armed: the Animation
    // button remains checked and the display keeps its class.
    Tool("Selector")->trigger();
    QVERIFY(!Tool("Selector")->isChecked());
    QVERIFY(Tool("Animation")->isChecked());
    QCOMPARE(Display()->ToInsertClass(), QStringLiteral("THMIWidgetAnimation"));
    for (const char *name : {"PmWidget", "PmDisplay", "PmButtons"}) {
        auto *menu = ActiveEditor()->findChild<QMenu *>(QLatin1String(name));
        QVERIFY(menu);
        // The actions are enabled or disabled when the menu is about to show, so emitting the
        // signal is enough and no popup has to be opened.
        emit menu->aboutToShow();
        for (const QAction *action : menu->actions())
            QVERIFY2(!action->isEnabled(), qPrintable(action->text()));
    }
    QTest::keyClicks(Display(), QStringLiteral("XY"));
    QTest::keyClick(Display(), Qt::Key_Backspace);
    QTest::keyClick(Display(), Qt::Key_Return);
    // The clipboard still holds the on/off field from the cut, so this would add a field if
    // pasting were allowed.
    QTest::keyClick(Display(), Qt::Key_V, Qt::ControlModifier);
    FWorkbench->Dialogs.Shown.clear();
    ClickField(field);
    // A field does not follow the mouse while online.
    auto *control = dynamic_cast<QWidget *>(field->Control());
    const QPoint at = control->pos();
    QTest::mousePress(control, Qt::LeftButton, {}, QPoint(5, 5));
    // 60 pixels across and 30 down are more than one cell, 19 by 28, in both directions. A drag
    // that took effect could not snap back to the old place.
    QTest::mouseMove(control, QPoint(5 + 60, 5 + 30));
    QTest::mouseRelease(control, Qt::LeftButton, {}, QPoint(5 + 60, 5 + 30));
    QCoreApplication::processEvents();
    QCOMPARE(control->pos(), at);
    QTest::keyClick(control, Qt::Key_Delete);
    QCoreApplication::processEvents();
    QCOMPARE(screen->Texts(), texts);
    QCOMPARE(screen->WidgetCount(), fields);
    // Delete must not even ask while online; an empty list shows that no question came up.
    QVERIFY(Shown().isEmpty());
    FFirst->SetIsProgrammingOnline(false);
    Tool("Unselect")->trigger();
    QVERIFY(Display()->ToInsertClass().isEmpty());
    QVERIFY(!Tool("Animation")->isChecked());
    for (const char *name : {"PmWidget", "PmDisplay", "PmButtons"}) {
        auto *menu = ActiveEditor()->findChild<QMenu *>(QLatin1String(name));
        emit menu->aboutToShow();
        QVERIFY(menu->actions().first()->isEnabled());
    }
}

void TestHMIEditor::treeSelectsTheFieldAndHelpOpensItsPage()
{
    THMIScreen *screen = ScreenOf(FFirst);
    THMIWidget *field = screen->GetWidget(0);
    ClickCell(2, 2);
    QVERIFY(!Display()->Selected());
    FWorkbench->Select(Node(field));
    QCOMPARE(Display()->Selected(), dynamic_cast<TDspWidgetCommon *>(field->Control()));
    QVERIFY(Display()->Selected()->Selected());

    // Without a help tab the address is empty, so the checks below fail with a message instead of
    // following a null pointer.
    const auto helpPage = [this] {
        TFrmHelp *help = FWorkbench->Form->WebPages().GetHelpTab();
        return help ? help->Browser()->source() : QUrl();
    };
    const QString fields = QStringLiteral("/help/pt/k7_help/ihm/Programa__o_de_Telas");
    QTest::keyClick(Display()->Selected(), Qt::Key_F1);
    QCoreApplication::processEvents();
    QVERIFY2(helpPage().path().endsWith(fields + QStringLiteral("/Campo_Field.htm")), qPrintable(helpPage().path()));

    // The help page has taken the front, where ActiveEditor() is null; the double click brings the
    // editor back before its tools are looked up.
    DoubleClick(screen);
    auto *selector =
        qobject_cast<QToolButton *>(ActiveEditor()->findChild<QToolBar *>()->widgetForAction(Tool("Selector")));
    // The menu belongs to the button under the mouse, so the request has to come from the
    // Selector's own button. Its first entry then opens the help for that tool, even after the
    // popup has been closed.
    emit selector->customContextMenuRequested(QPoint(4, 4));
    auto *buttons = ActiveEditor()->findChild<QMenu *>(QStringLiteral("PmButtons"));
    buttons->close();
    buttons->actions().first()->trigger();
    QVERIFY2(helpPage().path().endsWith(fields + QStringLiteral("/Campo_Seletora.htm")), qPrintable(helpPage().path()));

    DoubleClick(screen);
    ClickCell(2, 2);
    // With no field selected, F1 goes to the display itself. The general help page opens, and the
    // topic is carried in the fragment of the address.
    QTest::keyClick(Display(), Qt::Key_F1);
    QVERIFY(helpPage().path().endsWith(QStringLiteral("/help/pt/k7_help/k7_help.htm")));
    QCOMPARE(helpPage().fragment(), QStringLiteral("ihm/config_hardware.htm"));
    DoubleClick(screen);
    QVERIFY(ActiveEditor());
}

void TestHMIEditor::draggedFieldSnapsToItsNewCell()
{
    THMIWidget *field = ScreenOf(FFirst)->GetWidget(0);
    auto *control = dynamic_cast<TDspWidgetCommon *>(field->Control());
    const int row = field->Row();
    const int column = field->Column();
    // Three cells right and one row down, a few pixels off the grid.
    const QPoint grab(5, 5);
    QTest::mousePress(control, Qt::LeftButton, {}, grab);
    QCoreApplication::processEvents();
    // The mouse moves by 61 and 31 pixels. Three columns are 57 and one row is 28, so the surplus
    // of 4 and 3 has to be dropped by the snap.
    QTest::mouseMove(control, grab + QPoint(3 * 19 + 4, 28 + 3));
    QTest::mouseRelease(control, Qt::LeftButton, {}, grab + QPoint(3 * 19 + 4, 28 + 3));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE((std::pair{field->Row(), field->Column()}), (std::pair{row + 1, column + 3}));
    QCOMPARE(control->pos(), Display()->Geometry().FieldPosition({row + 1, column + 3}, control->Border()));
}

void TestHMIEditor::scrollBarFollowsTheDisplayArea()
{
    TFrmHMIEditor *editor = ActiveEditor();
    editor->DisplayArea()->resize(300, 300);
    QVERIFY(editor->ScrollBar()->isVisibleTo(editor));
    // The excess 401 - 300 + 60 = 161: maximum 201, page 40.
    QCOMPARE(editor->ScrollBar()->pageStep(), 40);
    // A QScrollBar's maximum is the last value it can take, with the page left out, hence 201 - 40
    // = 161. Scrolled that far, the display ends at 401 - 161 = 240 and leaves 60 pixels free of
    // the 300.
    QCOMPARE(editor->ScrollBar()->maximum(), 201 - 40);
    editor->ScrollBar()->setValue(50);
    QCOMPARE(Display()->x(), -50);
    // 800 pixels hold the whole display of 401, so the bar goes and the offset of 50 must be taken
    // back, or the left edge would stay out of reach.
    editor->DisplayArea()->resize(800, 300);
    QVERIFY(!editor->ScrollBar()->isVisibleTo(editor));
    QCOMPARE(Display()->x(), 0);
}

// Moving the slider changes the display at once but not the item; releasing it stores the value.
// Cancelling the edit after the release therefore takes nothing back.
void TestHMIEditor::contrastSliderMovesTheDisplay()
{
    FWorkbench->Select(Node(PanelOf(FFirst)));
    TPropertyItem *contrast = Item("contrast");
    QVERIFY(contrast);
    QCOMPARE(contrast->Value(), QStringLiteral("92"));
    const QRect cell = Display()->Geometry().CellRect(4, 20);
    // Grabs a new picture at each call and reads the background inside the last cell, which no
    // text or field covers here.
    const auto background = [&] { return Display()->grab().toImage().pixelColor(cell.left() + 1, cell.top() + 1); };
    const QColor before = background();
    Grid().EditItem(contrast);
    auto *slider = qobject_cast<QSlider *>(Grid().ActiveEditor());
    QVERIFY(slider);
    // The display follows while the slider moves, before any commit.
    slider->setValue(30);
    // The display keeps its contrast as a colour: the percentage read back
    // may be one off.
    QVERIFY(qAbs(GetHMIEditorDisplay()->GetPercentualContrast() - 30) <= 1);
    QCOMPARE(contrast->Value(), QStringLiteral("92"));
    const QColor moved = background();
    QVERIFY(moved != before);
    QVERIFY(moved.green() != before.green());
    QCOMPARE(moved.red(), before.red());
    emit slider->sliderReleased();
    Grid().CancelEdit();
    QCOMPARE(contrast->Value(), QStringLiteral("30"));
    QCOMPARE(background(), moved);
}

void TestHMIEditor::pagesOfTheSecondPanel()
{
    THMIScreen *screen = ScreenOf(FSecond);
    auto *strings = static_cast<THMIWidgetStrings *>(screen->AddWidget(QLatin1String(THMIWidgetStrings::ClassName)));
    strings->SetVariable(QStringLiteral("Level"));
    strings->SetRow(3);
    strings->SetSize(6);
    // The field was added straight to the model, so its node has to be made before the tree can be
    // asked for it.
    FWorkbench->Form->TreeModel().RefreshHardwareNode(*FSecond);
    DoubleClick(screen);
    QCOMPARE(ActiveEditor()->Screen(), screen);

    // A click on a field shows its page.
    ClickField(screen->GetWidget(0));
    QCOMPARE(Inspector().Component().Object, static_cast<void *>(screen->GetWidget(0)));
    QVERIFY(Item("column") && Item("precision"));

    // The Strings button opens the editor; OK stores the texts and the
    // tree's caption of the field follows.
    ClickField(strings);
    QVERIFY(Item("stringsList"));
    QStringList given;
    // Must be set up before the click, which does not return until the modal dialog is closed.
    // What the dialog held is noted in a list and compared afterwards, because QCOMPARE cannot
    // return from a function that gives back a value.
    FWorkbench->Dialogs.FillModal([&given](QObject &object) {
        auto &dialog = static_cast<TFrmStringsEditor &>(object);
        given << QString::number(dialog.Columns()) << dialog.Memo()->toPlainText();
        dialog.Memo()->setPlainText(QStringLiteral("Empty\nFull"));
        dialog.findChild<QPushButton *>(QStringLiteral("Button2"))->click();
        return dialog.result();
    });
    ClickValue(Item("stringsList"));
    QCOMPARE(given, (QStringList{"6", ""}));
    QCOMPARE(strings->StringList(), (QStringList{"Empty", "Full"}));
    QCOMPARE(Item("stringsList")->Value(), QStringLiteral("Empty"));
    // The caption is the first text padded to the field's size: Empty has five letters and the
    // size is 6, which leaves one blank.
    QCOMPARE(Node(strings)->Caption, QStringLiteral("Empty "));
    QVERIFY(!FWorkbench->Project()->Saved());

    // A rename reaches the tree, the editor and every target.
    FSecond->HMI()->SetKeyKTarget(1, screen->Name());
    FSecond->HMI()->SetFirstAlarmScreen(screen->Name());
    // A click on the display's background shows the screen's page.
    ClickCell(4, 20);
    QVERIFY(Item("name"));
    QVERIFY(Inspector().Edit(*Item("name"), QStringLiteral("Tanks")));
    QCOMPARE(screen->Name(), QStringLiteral("Tanks"));
    QCOMPARE(Node(screen)->Caption, QStringLiteral("000 - Tanks"));
    QCOMPARE(ActiveEditor()->findChild<QLabel *>(QStringLiteral("Label1"))->text(), QStringLiteral("000 - Tanks"));
    QCOMPARE(ActiveEditor()->windowTitle(), QStringLiteral("000 - Tanks"));
    QCOMPARE(FSecond->HMI()->GetKeyKTarget(1), QStringLiteral("Tanks"));
    QCOMPARE(FSecond->HMI()->FirstAlarmScreen(), QStringLiteral("Tanks"));
    // The first controller's editor in front again, as the next cases expect.
    DoubleClick(ScreenOf(FFirst));
    QCOMPARE(ActiveEditor()->Controller(), FFirst);
}

// Closing the editor writes the display's colours to config.ini: a file
// that cannot be written (a folder holds its place) is named to the user.
void TestHMIEditor::coloursTheCloseCannotKeepAreNamed()
{
    const QString config = Folders().ConfigFile;
    const QString kept = config + QStringLiteral(".kept");
    QVERIFY(QFile::rename(config, kept));
    // A folder cannot be opened as a file for writing, whatever rights the user running the tests
    // has, which a read-only file would not guarantee.
    QVERIFY(QDir().mkpath(config));
    const int before = Shown().size();
    FWorkbench->Form->Pages().CloseTabForm(ActiveEditor());
    // The real file is put back before the message is judged, so a failed check does not leave the
    // later cases without it. The folder can be removed only while it is empty.
    QVERIFY(QDir().rmdir(config));
    QVERIFY(QFile::rename(kept, config));
    const QString said = Shown().mid(before).join(QLatin1Char('|'));
    QVERIFY2(said.contains(QStringLiteral("The settings could not be written to ") + config), qPrintable(said));
    // The first controller's editor in front again, as the next cases expect.
    DoubleClick(ScreenOf(FFirst));
    QCOMPARE(ActiveEditor()->Controller(), FFirst);
}

void TestHMIEditor::reopeningMakesANewDisplayAndDeletingThePanelCloses()
{
    THMIScreen *screen = ScreenOf(FFirst);
    // A QPointer turns null when its object is destroyed. The display must be gone as soon as the
    // tab is closed, while the form may wait for the event loop, which QTRY_VERIFY keeps running.
    QPointer<TFrmHMIEditor> editor = ActiveEditor();
    QPointer<TDisplay> display = Display();
    FWorkbench->Form->Pages().CloseTabForm(editor);
    QCOMPARE(HMIEditorOf(*FFirst), nullptr);
    QCOMPARE(FFirst->HMI()->HMIScreens().Display(), nullptr);
    QVERIFY(!display);
    // The field outlives the editor, so it has to let go of its control; reopening gives it a new
    // one.
    QVERIFY(!screen->GetWidget(0)->Control());
    QTRY_VERIFY(!editor);

    DoubleClick(screen);
    QVERIFY(ActiveEditor());
    QVERIFY(Display());
    QCOMPARE(FFirst->HMI()->HMIScreens().Display(), static_cast<IPanelDisplay *>(Display()));
    QVERIFY(screen->GetWidget(0)->Control());

    TDevice *panel = nullptr;
    for (int i = 0; i < FFirst->Devices()->Count(); ++i)
        if ((*FFirst->Devices())[i]->DeviceClass() == 8)
            panel = (*FFirst->Devices())[i];
    QVERIFY(panel);
    QPointer<TFrmHMIEditor> reopened = ActiveEditor();
    FWorkbench->Dialogs.Answer(TModalResult::mrYes);
    // Takes the panel's screens with it, so ScreenOf(FFirst) cannot be used after this.
    FWorkbench->Project()->DeleteDevice(panel);
    QCOMPARE(HMIEditorOf(*FFirst), nullptr);
    QVERIFY(!FWorkbench->Form->Pages().FormExists(reopened));
    QCOMPARE(FFirst->HMI()->HMIScreens().Count(), 0);
    QTRY_VERIFY(!reopened);
}

void TestHMIEditor::deletingTheControllerClosesItsEditor()
{
    DoubleClick(ScreenOf(FSecond));
    QPointer<TFrmHMIEditor> editor = ActiveEditor();
    QVERIFY(editor);
    QCOMPARE(editor->Controller(), FSecond);
    FWorkbench->Project()->DeleteController(FSecond);
    QVERIFY(!FWorkbench->Form->Pages().FormExists(editor));
    // The form may still be waiting for its destruction, but then it must already have let go of
    // the display, as the screen behind it is gone.
    QVERIFY(!editor || !editor->Display());
    QTRY_VERIFY(!editor);
}

QTEST_MAIN(TestHMIEditor)
#include "tst_hmieditor.moc"
