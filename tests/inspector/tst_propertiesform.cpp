// The Properties panel of the main window (offscreen): the tree's selection
// shows pages, typing and Enter commits or refuses, and the new-task dialog.
#include "comm/graphs/GraphData.h"
#include "comm/graphs/Graphs.h"
#include "comm/interface/CommInterface.h"
#include "comm/interface/TcpSettings.h"
#include "inspector/Inspector.h"
#include "inspector/ui/FrmAddPou.h"
#include "inspector/ui/FrmProperties.h"
#include "inspector/ui/FrmStringsEditor.h"
#include "inspector/ui/FrmTaskProperties.h"
#include "inspector/ui/PropertyGrid.h"
#include "inspector/ui/PropertyGridModel.h"
#include "inspector/ui/TaskControls.h"
#include "model/app/App.h"
#include "model/pou/POU.h"
#include "model/settings/Color.h"
#include "model/task/Tasks.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "shell/tree/ProjectTreeModel.h"
#include "shell/ui/ManagerForm.h"
#include "support/SampleProject.h"
#include "support/Workbench.h"

#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QtTest>

using namespace K7Test;

namespace {

// The workbench with the sample project open.
struct TPanelFixture {
    TWorkbench Bench;

    // A QVERIFY here would leave only the constructor and let the test run on without a project.
    // qFatal ends the whole program instead, so the accessors below can dereference the project
    // unchecked.
    TPanelFixture()
    {
        Bench.Form->OpenArgument(Bench.File);
        if (!Bench.Project())
            qFatal("the sample did not open");
    }
    TController &Controller() const { return *Bench.Project()->Controllers()[0]; }
    TProjectTreeModel &Tree() const { return Bench.Form->TreeModel(); }
    TPropertyGrid &Grid() const { return *Bench.Form->Properties()->View(); }
    TPropertyGridModel &Rows() const { return Grid().GridModel(); }
    // Finds the node by the address of the object it stands for, such as a controller, a task or a
    // pen.
    void Select(const void *data) const { Bench.Select(Tree().FindNode(data)); }
    // Folders are passed as nodes. Given to Select, a node pointer would silently convert to const
    // void* and be looked up as if it were an object.
    void SelectFolder(const TTreeNode *folder) const { Bench.Select(folder); }

    // The grid's rows as "caption=value", categories as "[caption]".
    QStringList Shown() const
    {
        QStringList rows;
        // The model has two levels: categories at the top, and under each one its items with the
        // caption in column 0 and the value in column 1. A controller page therefore begins
        // "[General]", "Name=...".
        for (int c = 0; c < Rows().rowCount(); ++c) {
            const QModelIndex category = Rows().index(c, 0);
            rows << QLatin1Char('[') + category.data().toString() + QLatin1Char(']');
            for (int i = 0; i < Rows().rowCount(category); ++i)
                rows << Rows().index(i, 0, category).data().toString() + QLatin1Char('=') +
                            Rows().index(i, 1, category).data().toString();
        }
        return rows;
    }
    // Gives the text of the value cell for one key. A key that is not on the page gives a null
    // string, which compares equal to an empty value, so a test for an empty text does not prove
    // that the item exists.
    QString Shown(const QString &key) const
    {
        const TPropertyItem *item = Bench.Form->Inspector().Page().Find(key);
        return item ? Rows().IndexOf(item).data().toString() : QString();
    }
    // Types the text into the item's editor and presses Enter.
    void Type(const QString &key, const QString &text) const
    {
        const TPropertyItem *item = Bench.Form->Inspector().Page().Find(key);
        // A failed check leaves only this helper; the test is marked failed and its caller
        // continues.
        QVERIFY(item);
        Grid().EditItem(item);
        // The cast gives null for a drop-down editor, so this helper serves only items that open a
        // line edit.
        auto *line = qobject_cast<QLineEdit *>(Grid().ActiveEditor());
        QVERIFY(line);
        // With the old text selected, the first key replaces it instead of adding to it.
        line->selectAll();
        QTest::keyClicks(line, text);
        QTest::keyClick(line, Qt::Key_Return);
        // Runs what the commit has queued, such as a rebuild of the page. Item pointers fetched
        // before this call should be looked up again by key.
        QCoreApplication::processEvents();
    }
};

} // namespace

// Slots ending in _data supply rows to the test of the same name, which runs once for each row.
// The tests build their own fixture each time, so edits to the sample project do not carry over to
// the next row or test.
class TestPropertiesForm : public QObject {
    Q_OBJECT

private slots:
    void selectingNodesShowsPages();
    void typingCommitsOrRefuses_data();
    void typingCommitsOrRefuses();
    void pickingFromAListCommits();
    void coloursShowSwatchesAndNames();
    void triggerChangeKeepsTheTaskInView();
    void deletingTheInspectedTaskEmptiesThePage();
    void taskDialogControls_data();
    void taskDialogControls();
    void taskDialogChecks_data();
    void taskDialogChecks();
    void programDialogChecks_data();
    void programDialogChecks();
    void preemptiveAfterCyclicLeavesNoTrigger();
    void preemptiveChecksOnlyForANewTask();
    void newProgramAsksTheDialog();
    void stringsEditorKeepsTheTextsInTheField();
    void stringsEditorOkAndCancel();
};

void TestPropertiesForm::selectingNodesShowsPages()
{
    TPanelFixture f;
    TController &c = f.Controller();
    f.Select(&c);
    // Row 0 is the first category and row 1 its first item, which is why the name is looked for at
    // index 1 here and for the task below.
    QStringList shown = f.Shown();
    QCOMPARE(shown.value(0), QStringLiteral("[General]"));
    QCOMPARE(shown.value(1), QStringLiteral("Name=") + c.Name());
    QVERIFY(shown.contains(QStringLiteral("[Comm. Interface]")));
    // The expected size is read from the protocol object, so the check holds whatever block length
    // the sample has.
    QVERIFY(shown.contains(QStringLiteral("Block Size=%1").arg(c.CommInterface()->Protocol().MaxBlockLength)));

    TTask *task = c.Tasks()->GetItem(0);
    f.Select(task);
    shown = f.Shown();
    QCOMPARE(shown.value(1), QStringLiteral("Name=") + task->Name());
    QVERIFY(shown.contains(QStringLiteral("Priority=%1").arg(task->Priority)));
    QVERIFY(shown.contains(QStringLiteral("Enabled=true")));

    // A folder without a page empties the panel; the recipes folder has one.
    f.SelectFolder(f.Tree().Folders(&c)->Tasks);
    QVERIFY(f.Shown().isEmpty());
    f.SelectFolder(f.Tree().Folders(&c)->Recipes);
    // Only the caption in front of the equals sign is compared, so the number of recipes in the
    // sample does not matter.
    QCOMPARE(f.Shown().value(1).section(QLatin1Char('='), 0, 0), QStringLiteral("Quantity"));
}

void TestPropertiesForm::typingCommitsOrRefuses_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    // True when the new text stays. False means that the item shows its former value again after
    // the attempt.
    QTest::addColumn<bool>("kept");

    QTest::newRow("block size 100") << "blockSize"
                                    << "100" << true;
    QTest::newRow("block size 7") << "blockSize"
                                  << "7" << false;
    // The one refusal in this table that comes without a message; the test singles it out by its
    // key.
    QTest::newRow("net id 40, silent") << "netId"
                                       << "40" << false;
    QTest::newRow("renamed") << "name"
                             << "Press" << true;
    QTest::newRow("invalid name") << "name"
                                  << "9x" << false;
}

void TestPropertiesForm::typingCommitsOrRefuses()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(bool, kept);

    TPanelFixture f;
    TController &c = f.Controller();
    f.Select(&c);
    // Taken before the edit, since a refused entry must bring back exactly this text.
    const QString before = f.Shown(key);
    const qsizetype messages = f.Bench.Dialogs.Shown.size();
    // A list item takes typed text through its line edit when it has one;
    // the net id list is typed into as a text item would be.
    if (f.Bench.Form->Inspector().Page().Find(key)->Kind() == TPropertyItemKind::List) {
        // This branch expects a refusal outright, so a row that edits a list item with kept set to
        // true would fail here and needs a branch of its own.
        QVERIFY(!f.Bench.Form->Inspector().Edit(*f.Bench.Form->Inspector().Page().Find(key), text));
    } else {
        f.Type(key, text);
    }
    QCoreApplication::processEvents();
    const bool silent = key == QLatin1String("netId");
    // Counts only messages added by this edit. Block size 100 adds none, block size 7 adds one,
    // and net id 40 is refused but adds none.
    QCOMPARE(f.Bench.Dialogs.Shown.size() - messages, qsizetype(kept || silent ? 0 : 1));
    QCOMPARE(f.Shown(key), kept ? text : before);
    // The editor has to close after a refusal as well as after a commit.
    QVERIFY(!f.Grid().ActiveEditor());
}

void TestPropertiesForm::pickingFromAListCommits()
{
    TPanelFixture f;
    TController &c = f.Controller();
    f.Select(&c);
    const TPropertyItem *type = f.Bench.Form->Inspector().Page().Find(QStringLiteral("commType"));
    f.Grid().EditItem(type);
    auto *list = qobject_cast<QComboBox *>(f.Grid().ActiveEditor());
    QVERIFY(list);
    list->setCurrentIndex(list->findText(QStringLiteral("TCP/IP")));
    // setCurrentIndex does not emit activated, the signal Qt sends when a user picks an entry, so
    // the test emits it itself to trigger the commit.
    emit list->activated(list->currentIndex());
    // The change of interface replaces the items of the page, so neither the item nor its
    // drop-down is used after this point.
    QCoreApplication::processEvents();
    QCOMPARE(c.CommInterface()->ToString(), QStringLiteral("TCP/IP"));
    // The page was rebuilt with the TCP items.
    // The default address is only shown: nothing here connects.
    QVERIFY(f.Shown().contains(QStringLiteral("IP=") + QLatin1String(DefaultControllerAddress)));
}

// A pen's and a graph's colours read as people name them beside a swatch;
// a pick stores the colour, and the project keeps its stored number.
void TestPropertiesForm::coloursShowSwatchesAndNames()
{
    TPanelFixture f;
    TGraphData *graph = f.Controller().Graphs()->Item(0);
    TGraphItem *pen = graph->Items().Item(0);
    // Gives the pen a known colour before its page is built, so the checks do not depend on the
    // sample's own pens.
    pen->SetPenColor(int(clSilver));
    f.Select(pen);
    const TPropertyItem *color = f.Bench.Form->Inspector().Page().Find(QStringLiteral("color"));
    QVERIFY(color);
    const QModelIndex cell = f.Rows().IndexOf(color);
    QCOMPARE(cell.data().toString(), QStringLiteral("Silver"));
    // The swatch holds the colour inside a frame that shows on a white list
    // too, so that "White" is no blank beside its name.
    const QImage swatch = cell.data(Qt::DecorationRole).value<QIcon>().pixmap(12, 12).toImage();
    // In the 12 by 12 picture, pixel (6, 6) lies in the fill and (0, 6) on the left edge. Silver
    // has a lightness of 192 and white 255, so a fill that reached the edge without a frame would
    // fail the limit of 160.
    QCOMPARE(swatch.pixelColor(6, 6), QColor(0xC0, 0xC0, 0xC0));
    QVERIFY(swatch.pixelColor(0, 6).lightness() < 160);
    f.Grid().EditItem(color);
    auto *list = qobject_cast<QComboBox *>(f.Grid().ActiveEditor());
    QVERIFY(list);
    // The drop-down must open on the colour in use, with its swatch, and not on its first entry.
    QCOMPARE(list->currentText(), QStringLiteral("Silver"));
    QVERIFY(!list->itemIcon(list->currentIndex()).isNull());
    const QImage white = list->itemIcon(list->findText(QStringLiteral("White"))).pixmap(12, 12).toImage();
    QCOMPARE(white.pixelColor(6, 6), QColor(Qt::white));
    QVERIFY(white.pixelColor(0, 6).lightness() < 160);
    list->setCurrentIndex(list->findText(QStringLiteral("Money green")));
    emit list->activated(list->currentIndex());
    QCoreApplication::processEvents();
    // Reads the stored number back from the pen, while the next line checks the name on the page.
    // Together they show that the pick reached the model and the display.
    QCOMPARE(TColor(pen->PenColor()), clMoneyGreen);
    QCOMPARE(f.Shown(QStringLiteral("color")), QStringLiteral("Money green"));

    f.Select(graph);
    QCOMPARE(f.Shown(QStringLiteral("BackGroundColor")), QStringLiteral("White"));
    QCOMPARE(f.Shown(QStringLiteral("GridColor")), QStringLiteral("Gray"));
}

void TestPropertiesForm::triggerChangeKeepsTheTaskInView()
{
    TPanelFixture f;
    TTask *task = f.Controller().Tasks()->GetItem(0);
    f.Select(task);
    // The edit goes straight to the inspector without opening a grid editor; true means that the
    // value was accepted.
    QVERIFY(f.Bench.Form->Inspector().Edit(*f.Bench.Form->Inspector().Page().Find(QStringLiteral("trigger")),
                                           QStringLiteral("Time")));
    QCoreApplication::processEvents();
    // The programs moved folder; the task stays selected with its new page.
    QCOMPARE(f.Bench.Form->Manager()->SelectedNode(), f.Tree().FindNode(task));
    QCOMPARE(f.Tree().FindNode(task)->Icon, 57);
    // The task has an interval at once after the change to Time. The value 20 is also the lowest
    // one the task dialog accepts for a non-preemptive task.
    QVERIFY(f.Shown().contains(QStringLiteral("Interval (ms)=20")));
}

void TestPropertiesForm::deletingTheInspectedTaskEmptiesThePage()
{
    TPanelFixture f;
    TController &c = f.Controller();
    // The controller's one task, so that the tasks go with it.
    c.Tasks()->Clear();
    // The tree may still hold nodes of the tasks just removed, so it is refreshed before a new
    // task goes in.
    f.Tree().RefreshControllerNode(&c);
    TTask *task = c.Tasks()->Add();
    task->SetName(QStringLiteral("Doomed"));
    // The test adds the task to the model and its node to the tree in separate steps, because
    // Select can only find a task that has a node.
    f.Tree().AddItem(f.Tree().Folders(&c)->Tasks, pntTask, task, &c);
    f.Select(task);
    QCOMPARE(f.Shown().value(1), QStringLiteral("Name=Doomed"));
    // A rebuild is pending when the task goes: its node first, then the
    // inspector lets it go, then the task is freed.
    f.Type(QStringLiteral("name"), QStringLiteral("Gone"));
    // Asks for one more rebuild, which must still be waiting when the task is removed. Processing
    // events before the removal would take away the case tested here.
    f.Bench.Form->Inspector().RefreshProperties();
    f.Tree().DeleteNode(task);
    f.Bench.Form->Inspector().ClearIfComponentIsThis(task);
    c.Tasks()->Clear();
    // The waiting rebuild runs now. It has to find no component; if the inspector still held the
    // task, the rebuild would read freed memory.
    QCoreApplication::processEvents();
    QVERIFY(f.Shown().isEmpty());
    QVERIFY(f.Bench.Form->Inspector().Component().IsNone());
}

void TestPropertiesForm::taskDialogControls_data()
{
    // Chooses between the sample's Slot and Modular controllers. They differ for a preemptive
    // Event: Slot offers a list of inputs, Modular one fixed input.
    QTest::addColumn<bool>("slot"); // the build configuration 2 controller
    // An index in the type list: 0 is non-preemptive, 1 is preemptive and -1 is no choice.
    QTest::addColumn<int>("type");
    // An index in the trigger list: 0 is Time, 1 is Event and 2 is Cyclic. Preemptive has no
    // Cyclic entry, so the pair 1 and 2 must not appear in a row.
    QTest::addColumn<int>("trigger");
    // Shown: caption, edit, interval list, input list, offset.
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("caption");

    QTest::newRow("nothing chosen") << false << -1 << -1 << "00000"
                                    << "";
    // Without a type, Time shows the same controls as for a preemptive task: the digits 10100
    // stand for the caption and the interval list.
    QTest::newRow("no type, Time") << false << -1 << 0 << "10100"
                                   << "Interval (ms)";
    QTest::newRow("preemptive Time") << false << 1 << 0 << "10100"
                                     << "Interval (ms)";
    // A non-preemptive interval is typed freely and has an offset, so 11001 stands for caption,
    // edit and offset.
    QTest::newRow("non-preemptive Time") << false << 0 << 0 << "11001"
                                         << "Interval (ms)";
    QTest::newRow("preemptive Event, one input") << false << 1 << 1 << "11000"
                                                 << "Input";
    QTest::newRow("preemptive Event, inputs") << true << 1 << 1 << "10010"
                                              << "Input";
    QTest::newRow("non-preemptive Event") << false << 0 << 1 << "11000"
                                          << "Input";
    QTest::newRow("non-preemptive Cyclic") << false << 0 << 2 << "00000"
                                           << "";
}

void TestPropertiesForm::taskDialogControls()
{
    QFETCH(bool, slot);
    QFETCH(int, type);
    QFETCH(int, trigger);
    QFETCH(QString, shown);
    QFETCH(QString, caption);

    TSampleProjectFixture sample;
    TController &c = slot ? *sample.Controllers.Slot : *sample.Controllers.Modular;
    TFrmTaskProperties dialog(c);
    // The type comes before the trigger, because choosing preemptive takes Cyclic out of the
    // trigger list and can clear the choice made there.
    dialog.TypeList()->setCurrentIndex(type);
    dialog.TriggerList()->setCurrentIndex(trigger);
    // The dialog is never shown, so isVisible would be false for every control. isHidden reports
    // only whether a control itself was hidden. Each term adds one digit, in the order given for
    // the expected string.
    const QString visible =
        QString::number(!dialog.TriggerValueCaption()->isHidden()) +
        QString::number(!dialog.TriggerValueEdit()->isHidden()) + QString::number(!dialog.IntervalList()->isHidden()) +
        QString::number(!dialog.InputList()->isHidden()) + QString::number(!dialog.OffsetEdit()->isHidden());
    QCOMPARE(visible, shown);
    if (!caption.isEmpty())
        QCOMPARE(dialog.TriggerValueCaption()->text(), caption);
    // Type 1 leaves Time and Event; without a type the list keeps its three entries.
    QCOMPARE(dialog.TriggerList()->count(), type == 1 ? 2 : 3);
    // With a single possible input the dialog fills it in and locks the edit, so there is nothing
    // for the user to choose.
    if (type == 1 && trigger == 1 && !slot) {
        QCOMPARE(dialog.TriggerValueEdit()->text(), QStringLiteral("%I0.2"));
        QVERIFY(!dialog.TriggerValueEdit()->isEnabled());
    }
}

void TestPropertiesForm::taskDialogChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("trigger");
    QTest::addColumn<QString>("value"); // the edit's text, or the interval entry
    QTest::addColumn<QString>("offset");
    QTest::addColumn<QString>("message"); // empty: accepted
    // The first two numbers are the values stored in the task, not list indexes. List index 0,
    // non-preemptive, is stored as 1 and index 1 as 0. Time is stored as 1 and Event as 2.
    QTest::addColumn<QString>("result");  // type trigger value offset

    QTest::newRow("name taken") << "Program0Task" << 0 << 2 << ""
                                << ""
                                << "Task name Program0Task already exists"
                                << "";
    QTest::newRow("name invalid") << "1st" << 0 << 2 << ""
                                  << ""
                                  << "Task name 1st is not valid"
                                  << "";
    QTest::newRow("interval 19") << "Slow" << 0 << 0 << "19"
                                 << "0"
                                 << "Time interval must be a value between 20 and 65000 ms"
                                 << "";
    // The offset must stay below the interval: 100 of 100 is refused here, while 99 of 100 passes
    // in a later row.
    QTest::newRow("offset equal to interval") << "Slow" << 0 << 0 << "100"
                                              << "100"
                                              << "Offset must be a value between 0 and interval"
                                              << "";
    // An empty offset is refused as well; it is not read as 0.
    QTest::newRow("no offset") << "Slow" << 0 << 0 << "100"
                               << ""
                               << "Offset must be a value between 0 and interval"
                               << "";
    QTest::newRow("no interval entry") << "Fast" << 1 << 0 << ""
                                       << ""
                                       << "Select an interval timer for the task"
                                       << "";
    QTest::newRow("input unknown") << "Alarm" << 0 << 1 << "Nowhere"
                                   << ""
                                   << "Input value does not exist"
                                   << "";
    QTest::newRow("non-preemptive Time") << "Slow" << 0 << 0 << "100"
                                         << "99"
                                         << ""
                                         << "1 1 100 99";
    // The value is an index in the interval list, not a time: entry 6 is the one for 7 ms. A
    // preemptive task has no offset field, and its result carries 0.
    QTest::newRow("preemptive 7 ms") << "Fast" << 1 << 0 << "6"
                                     << ""
                                     << ""
                                     << "0 1 7 0";
    // No value is entered. The %I0.2 in the result is the fixed input that the dialog filled in
    // itself.
    QTest::newRow("preemptive Event") << "Alarm" << 1 << 1 << ""
                                      << ""
                                      << ""
                                      << "0 2 %I0.2 0";
    // This dialog accepts a task without type or trigger, while the program dialog asks for both.
    // The two spaces in the result enclose an empty trigger value, so splitting still gives four
    // parts.
    QTest::newRow("nothing chosen") << "Idle" << -1 << -1 << ""
                                    << ""
                                    << ""
                                    << "0 0  0";
}

void TestPropertiesForm::taskDialogChecks()
{
    QFETCH(QString, name);
    QFETCH(int, type);
    QFETCH(int, trigger);
    QFETCH(QString, value);
    QFETCH(QString, offset);
    QFETCH(QString, message);
    QFETCH(QString, result);

    TSampleProjectFixture sample;
    TController &c = *sample.Controllers.Modular;
    TFrmTaskProperties dialog(c);
    dialog.NameEdit()->setText(name);
    dialog.TypeList()->setCurrentIndex(type);
    dialog.TriggerList()->setCurrentIndex(trigger);
    // Which control takes the value follows from the type and trigger set above, so this has to
    // come after them. A disabled edit is left alone, to keep the input the dialog put there.
    if (!dialog.IntervalList()->isHidden())
        dialog.IntervalList()->setCurrentIndex(value.isEmpty() ? -1 : value.toInt());
    else if (dialog.TriggerValueEdit()->isEnabled())
        dialog.TriggerValueEdit()->setText(value);
    dialog.OffsetEdit()->setText(offset);
    dialog.OkButton()->click();
    // Compares the whole list of messages, so a refusal must give exactly one message and an
    // accepted entry none.
    QCOMPARE(sample.Dialogs.Texts(), message.isEmpty() ? QStringList() : QStringList{message});
    // The dialog is not run modally, and a QDialog's result starts as Rejected. A refused entry
    // therefore shows as a result that the click on OK left unchanged.
    QCOMPARE(dialog.result(), message.isEmpty() ? int(QDialog::Accepted) : int(QDialog::Rejected));
    if (!message.isEmpty()) {
        // The entries stay for the user to mend.
        QCOMPARE(dialog.NameEdit()->text(), name);
        return;
    }
    const TTaskDialogResult &r = dialog.Result();
    // split keeps empty parts, which the row with an empty trigger value needs for its offset to
    // stay at index 3.
    const QStringList expected = result.split(QLatin1Char(' '));
    QCOMPARE(r.Name, name);
    QCOMPARE(int(r.TaskType), expected[0].toInt());
    QCOMPARE(int(r.TriggerType), expected[1].toInt());
    QCOMPARE(r.TriggerValue, expected[2]);
    QCOMPARE(r.TaskOffset, expected[3].toInt());
}

namespace {

// What a user enters in "Program Properties"; -1 leaves a list unchosen.
struct TProgramEntries {
    // The tests fill this struct by position in braces, so a new or moved field has to be matched
    // in those lists.
    QString Name;
    // Also used by Fill as an index into three radio buttons, so it has to stay between 0 and 2.
    int Choice = ptcNewTask;
    QString TaskName;
    int Type = 0;
    // Index 2 is Cyclic, which exists only while the type is non-preemptive.
    int Trigger = 2;
    QString Value; // the edit's text, or the interval entry
    QString Offset;
    // Index in the list of existing tasks; it only counts when the choice is an existing task.
    int Existing = -1;
};

// Enters the values in the order the dialog needs: the type before the trigger whose entries
// depend on it, and both before the value, since they decide which control takes it. It can be
// called again on the same dialog, as it sets the choice and the lists anew.
void Fill(TFrmAddPou &dialog, const TProgramEntries &e)
{
    dialog.NameEdit()->setText(e.Name);
    // The order must match the numbers of the task choice: 0 for a new task, 1 for an existing
    // one, 2 for none.
    QRadioButton *choices[] = {dialog.NewTaskButton(), dialog.ExistingTaskButton(), dialog.NoTaskButton()};
    choices[e.Choice]->setChecked(true);
    TTaskControls &task = dialog.Task();
    task.NameEdit()->setText(e.TaskName);
    task.TypeList()->setCurrentIndex(e.Type);
    task.TriggerList()->setCurrentIndex(e.Trigger);
    if (!task.IntervalList()->isHidden())
        task.IntervalList()->setCurrentIndex(e.Value.isEmpty() ? -1 : e.Value.toInt());
    else if (task.TriggerValueEdit()->isEnabled())
        task.TriggerValueEdit()->setText(e.Value);
    task.OffsetEdit()->setText(e.Offset);
    // Set whatever the choice is; -1 clears a selection left by an earlier call.
    dialog.ExistingTasks()->setCurrentIndex(e.Existing);
}

} // namespace

void TestPropertiesForm::programDialogChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("choice");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("trigger");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("offset");
    QTest::addColumn<int>("existing");
    QTest::addColumn<QString>("message"); // empty: accepted
    // All five parts are given only for a new task. For an existing task the text is just its
    // name, and without a task it is empty.
    QTest::addColumn<QString>("result");  // task name, type, trigger, value, offset

    // The test adds a function named Scale to the controller first. The row shows that names are
    // compared without regard to case, and that a program may not share a name with a function.
    QTest::newRow("a function's name in other case") << "SCALE" << 0 << 0 << 2 << ""
                                                     << "" << -1 << "Program name SCALE already exists"
                                                     << "";
    QTest::newRow("program name invalid") << "2nd" << 0 << 0 << 2 << ""
                                          << "" << -1 << "Program name 2nd is not valid"
                                          << "";
    QTest::newRow("no task type") << "Mixer" << 0 << -1 << 2 << ""
                                  << "" << -1 << "Select a task type"
                                  << "";
    QTest::newRow("preemptive Time without a timer") << "Mixer" << 0 << 1 << 0 << ""
                                                     << "" << -1 << "Please inform trigger value"
                                                     << "";
    QTest::newRow("interval 19") << "Mixer" << 0 << 0 << 0 << "19"
                                 << "0" << -1 << "Time interval must be a value between 20 and 65000 ms"
                                 << "";
    // One above the upper limit. With 19, one below the lower limit, and the accepted 20 and
    // 65000, the rows cover both ends of the range.
    QTest::newRow("interval 65001") << "Mixer" << 0 << 0 << 0 << "65001"
                                    << "0" << -1 << "Time interval must be a value between 20 and 65000 ms"
                                    << "";
    // Text that is no number gets the same message as a number out of range.
    QTest::newRow("interval abc") << "Mixer" << 0 << 0 << 0 << "abc"
                                  << "0" << -1 << "Time interval must be a value between 20 and 65000 ms"
                                  << "";
    QTest::newRow("offset equal to the interval") << "Mixer" << 0 << 0 << 0 << "20"
                                                  << "20" << -1 << "Offset must be a value between 0 and interval"
                                                  << "";
    QTest::newRow("interval 20, offset 0") << "Mixer" << 0 << 0 << 0 << "20"
                                           << "0" << -1 << ""
                                           << "TaskMixer 1 1 20 0";
    // The largest pair that passes: the offset may go up to the interval less one, here 64999 of
    // 65000.
    QTest::newRow("interval 65000") << "Mixer" << 0 << 0 << 0 << "65000"
                                    << "64999" << -1 << ""
                                    << "TaskMixer 1 1 65000 64999";
    QTest::newRow("event input unknown") << "Mixer" << 0 << 0 << 1 << "Nowhere"
                                         << "" << -1 << "Input value does not exist"
                                         << "";
    QTest::newRow("preemptive Event") << "Mixer" << 0 << 1 << 1 << ""
                                      << "" << -1 << ""
                                      << "TaskMixer 0 2 %I0.2 0";
    QTest::newRow("preemptive 7 ms") << "Mixer" << 0 << 1 << 0 << "6"
                                     << "" << -1 << ""
                                     << "TaskMixer 0 1 7 0";
    QTest::newRow("no existing task chosen") << "Mixer" << 1 << 0 << 2 << ""
                                             << "" << -1 << "Select an existing task"
                                             << "";
    // Entry 0 of the list is the sample's Program0Task. The fields for a new task are filled too,
    // but must not reach the result.
    QTest::newRow("existing task") << "Mixer" << 1 << 0 << 2 << ""
                                   << "" << 0 << ""
                                   << "Program0Task";
    QTest::newRow("no task") << "Mixer" << 2 << 0 << 2 << ""
                             << "" << -1 << ""
                             << "";
}

void TestPropertiesForm::programDialogChecks()
{
    QFETCH(QString, name);
    QFETCH(int, choice);
    QFETCH(int, type);
    QFETCH(int, trigger);
    QFETCH(QString, value);
    QFETCH(QString, offset);
    QFETCH(int, existing);
    QFETCH(QString, message);
    QFETCH(QString, result);

    TSampleProjectFixture sample;
    TController &c = *sample.Controllers.Modular;
    // Present in every row, though only the row named SCALE collides with it.
    c.App()->AddPOU(kinFunction, lagLadder, true)->SetName(QStringLiteral("Scale"));
    TProgramDialogData preset;
    preset.Name = QStringLiteral("Program1");
    TFrmAddPou dialog(c, preset);
    // The task name is made from the program name, so Mixer gives the TaskMixer found in the
    // expected results.
    Fill(dialog, {name, choice, QStringLiteral("Task") + name, type, trigger, value, offset, existing});
    dialog.OkButton()->click();
    QCOMPARE(sample.Dialogs.Texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(dialog.result(), message.isEmpty() ? int(QDialog::Accepted) : int(QDialog::Rejected));
    if (!message.isEmpty()) {
        QCOMPARE(dialog.NameEdit()->text(), name); // kept for the user to mend
        return;
    }
    const TProgramDialogData &d = dialog.Data();
    QCOMPARE(d.Name, name);
    QCOMPARE(int(d.TaskChoice), choice);
    // What is compared depends on the choice: an existing task has only a name to check, and no
    // task has nothing beyond the program name. Only a new task goes on to the split below, which
    // needs all five parts.
    if (choice == ptcExistingTask)
        QCOMPARE(d.TaskName, result);
    if (choice != ptcNewTask)
        return;
    const QStringList expected = result.split(QLatin1Char(' '));
    QCOMPARE(d.TaskName, expected[0]);
    QCOMPARE(int(d.TaskType), expected[1].toInt());
    QCOMPARE(int(d.TriggerType), expected[2].toInt());
    QCOMPARE(d.TriggerValue, expected[3]);
    QCOMPARE(d.TaskOffset, expected[4].toInt());
}

void TestPropertiesForm::preemptiveAfterCyclicLeavesNoTrigger()
{
    TSampleProjectFixture sample;
    TFrmAddPou dialog(*sample.Controllers.Modular, TProgramDialogData());
    TTaskControls &task = dialog.Task();
    // The case depends on this starting point: the trigger chosen at first is the one that
    // preemptive takes away.
    QCOMPARE(task.TriggerList()->currentText(), QStringLiteral("Cyclic"));
    task.NameEdit()->setText(QStringLiteral("TaskMixer"));
    dialog.NameEdit()->clear();
    // Nineteen characters are typed and the last three are dropped, since the field stops at
    // sixteen.
    QTest::keyClicks(dialog.NameEdit(), QStringLiteral("A_Very_Long_Program"));
    QCOMPARE(dialog.NameEdit()->text(), QStringLiteral("A_Very_Long_Prog")); // 16 characters at most
    task.TypeList()->setCurrentIndex(1);
    QCOMPARE(task.TriggerList()->count(), 2);
    // With Cyclic gone, the list must not slide to Time or Event, which would give the task a
    // trigger the user never chose.
    QCOMPARE(task.TriggerList()->currentIndex(), -1);
    dialog.OkButton()->click();
    // The type is valid now, so the missing trigger is the single thing reported.
    QCOMPARE(sample.Dialogs.Texts(), QStringList{"Please inform trigger type"});
    // Non-preemptive brings Cyclic back.
    task.TypeList()->setCurrentIndex(0);
    QCOMPARE(task.TriggerList()->count(), 3);
}

void TestPropertiesForm::preemptiveChecksOnlyForANewTask()
{
    TSampleProjectFixture sample;
    TController &c = *sample.Controllers.Modular;
    // Built directly in the model, this task already occupies %I0.2, the input the dialog offers
    // for a preemptive Event on this controller.
    TTask *alarm = c.Tasks()->Add();
    alarm->SetName(QStringLiteral("Alarm"));
    alarm->TaskType = ttPreemptive;
    alarm->TriggerType = TriggerEvent;
    alarm->SetTriggerValue(QStringLiteral("%I0.2"));
    TProgramDialogData preset;
    preset.Name = QStringLiteral("Mixer");
    TFrmAddPou dialog(c, preset);
    // A second preemptive task on the one interrupt input is refused...
    Fill(dialog, {"Mixer", ptcNewTask, "Second", 1, 1, "", "", -1});
    dialog.OkButton()->click();
    QCOMPARE(sample.Dialogs.Texts().size(), 1);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // ...while the attempt does not follow the program to an existing task.
    Fill(dialog, {"Mixer", ptcExistingTask, "Second", 1, 1, "", "", 0});
    dialog.OkButton()->click();
    // Still the one message from the first attempt, so this click added none.
    QCOMPARE(sample.Dialogs.Texts().size(), 1);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void TestPropertiesForm::newProgramAsksTheDialog()
{
    TSampleProjectFixture sample;
    TController &c = *sample.Controllers.Modular;
    // Not used by name below; it is kept alive for the whole test, so it spans both calls of
    // AddPou.
    TWidgetProgramDialog installed;
    // The answer is set up before AddPou, because a modal dialog holds up the caller until it is
    // closed. The reference cast throws if a dialog of another class opens.
    sample.Dialogs.FillModal([](QObject &object) {
        auto &dialog = dynamic_cast<TFrmAddPou &>(object);
        dialog.NameEdit()->setText(QStringLiteral("Mixer"));
        dialog.OkButton()->click();
        return dialog.result();
    });
    TPOU *program = sample.Project->AddPou(&c, kinProgram);
    QVERIFY(program);
    QCOMPARE(program->Name(), QStringLiteral("Mixer"));
    const TTask *task = c.Tasks()->GetTask(program);
    QVERIFY(task);
    // The answer changed only the program name, so the new task comes from the dialog's own
    // starting values, Cyclic among them.
    QCOMPARE(int(task->TriggerType), int(TriggerCyclic));
    // Cancelled: nothing is added.
    const int count = c.App()->GetPOUCount();
    // No new answer is set up for this second call, and the test counts on that being a cancel,
    // which gives a null program.
    QVERIFY(!sample.Project->AddPou(&c, kinProgram));
    QCOMPARE(c.App()->GetPOUCount(), count);
}

namespace {

// The memo's cursor to the end of a line.
void CursorToEndOf(QPlainTextEdit &memo, int line)
{
    // Blocks are numbered from 0 and the memo does not wrap, so a block is one line of the list.
    // The cursor is a separate object and moves the memo's own only through setTextCursor.
    QTextCursor cursor(memo.document()->findBlockByNumber(line));
    cursor.movePosition(QTextCursor::EndOfBlock);
    memo.setTextCursor(cursor);
}

} // namespace

void TestPropertiesForm::stringsEditorKeepsTheTextsInTheField()
{
    TFrmStringsEditor dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Strings Editor"));
    QCOMPARE(dialog.Rows(), 255);
    QPlainTextEdit &memo = *dialog.Memo();
    // Without wrapping, each line on the screen is one text of the list.
    QCOMPARE(memo.lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(memo.font().family(), QStringLiteral("Liberation Mono"));
    QCOMPARE(memo.font().pixelSize(), 13);
    // Four columns are set before the list, so "Stop" just fits and "Running long" is already too
    // long when it is loaded.
    dialog.SetColumns(4);
    dialog.SetList({QStringLiteral("Stop"), QStringLiteral("Running long")});
    // A line longer than the field survives until the cursor is on it.
    QCOMPARE(memo.toPlainText(), QStringLiteral("Stop\nRunning long"));

    CursorToEndOf(memo, 0);
    // The line is full with four characters, so the X is dropped, and the cursor must stay in
    // column 4 instead of jumping.
    QTest::keyClicks(&memo, QStringLiteral("X"));
    QCOMPARE(memo.toPlainText(), QStringLiteral("Stop\nRunning long"));
    QCOMPARE(memo.textCursor().positionInBlock(), 4);
    QTest::keyClick(&memo, Qt::Key_Return);
    // The new line takes four of the five letters, and the line below it remains uncut because the
    // cursor has not been there.
    QTest::keyClicks(&memo, QStringLiteral("Autom"));
    QCOMPARE(memo.toPlainText(), QStringLiteral("Stop\nAuto\nRunning long"));
    CursorToEndOf(memo, 2);
    // Backspace alone would leave "Running lon". As the cursor is now on that line, the change
    // also cuts it to four characters, "Runn".
    QTest::keyClick(&memo, Qt::Key_Backspace);
    QCOMPARE(memo.toPlainText(), QStringLiteral("Stop\nAuto\nRunn"));
    // Undo is the editor's own; undoing the cut brings the long line back
    // under the cursor, where the next change cuts it again.
    QVERIFY(memo.isUndoRedoEnabled());

    // 300 pasted lines keep the first 255.
    QStringList lines;
    for (int i = 1; i <= 300; ++i)
        lines << QString::number(i);
    memo.clear();
    // All lines arrive in one insertion, as with a paste, so the limit has to work on a whole
    // block of text and not only on single keys.
    memo.insertPlainText(lines.join(QLatin1Char('\n')));
    QCOMPARE(memo.document()->blockCount(), 255);
    QCOMPARE(memo.document()->lastBlock().text(), QStringLiteral("255"));
    // Blocks count from 0, so 254 is the last line kept, and the cursor must not stay on a line
    // that was removed.
    QCOMPARE(memo.textCursor().blockNumber(), 254);
}

void TestPropertiesForm::stringsEditorOkAndCancel()
{
    TScriptedDialogs dialogs;
    // Declared after the dialogs it refers to, so the scope ends before they are destroyed.
    TDialogsScope scope(dialogs);
    TWidgetStringsEditor editor;
    QStringList list{QStringLiteral("Stop"), QStringLiteral("Run")};
    QStringList shown;
    // Sets up the answer to the next modal dialog. The inner function runs only later, inside
    // Execute, so it copies the text and the button name, while it writes what the dialog first
    // showed into the outer variable.
    const auto type = [&](const QString &text, const char *button) {
        dialogs.FillModal([&shown, text, button](QObject &object) {
            auto &dialog = static_cast<TFrmStringsEditor &>(object);
            // Read before the memo is overwritten, so it holds the list that Execute handed to the
            // dialog.
            shown = dialog.Memo()->toPlainText().split(QLatin1Char('\n'));
            dialog.Memo()->setPlainText(text);
            dialog.findChild<QPushButton *>(QLatin1String(button))->click();
            return dialog.result();
        });
    };
    type(QStringLiteral("Fill\nWait"), "Button1");
    // Button1 cancels: Execute returns false and the list keeps its old texts although the memo
    // was changed. Button2 accepts.
    QVERIFY(!editor.Execute(list, 4, 255));
    // The extra parentheses keep the commas inside the braces from being taken as separate macro
    // arguments.
    QCOMPARE(shown, (QStringList{"Stop", "Run"}));
    QCOMPARE(list, (QStringList{"Stop", "Run"}));
    type(QStringLiteral("Fill\nWait"), "Button2");
    QVERIFY(editor.Execute(list, 4, 255));
    QCOMPARE(list, (QStringList{"Fill", "Wait"}));
    // An emptied memo must give an empty list. Plain splitting of an empty text would give one
    // empty entry instead.
    type(QString(), "Button2");
    QVERIFY(editor.Execute(list, 4, 255));
    QCOMPARE(list, QStringList());
}

// The test class is declared in this source file, so its moc output is included below, after the
// class.
QTEST_MAIN(TestPropertiesForm)
#include "tst_propertiesform.moc"
