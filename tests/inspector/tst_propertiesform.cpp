// The Properties panel of the main window (offscreen): the tree's selection
// shows pages, typing and Enter commits or refuses, and the new-task dialog.
#include "comm/interface/CommInterface.h"
#include "comm/interface/TcpSettings.h"
#include "inspector/Inspector.h"
#include "inspector/ui/FrmProperties.h"
#include "inspector/ui/FrmTaskProperties.h"
#include "inspector/ui/PropertyGrid.h"
#include "inspector/ui/PropertyGridModel.h"
#include "model/controller/Controller.h"
#include "model/controller/Controllers.h"
#include "model/project/Project.h"
#include "model/task/Tasks.h"
#include "shell/tree/ProjectTreeModel.h"
#include "shell/ui/ManagerForm.h"
#include "support/SampleProject.h"
#include "support/Workbench.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace K7Test;

namespace {

// The workbench with the sample project open.
struct TPanelFixture {
    TWorkbench Bench;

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
    void Select(const void *data) const { Bench.Select(Tree().FindNode(data)); }
    void SelectFolder(const TTreeNode *folder) const { Bench.Select(folder); }

    // The grid's rows as "caption=value", categories as "[caption]".
    QStringList Shown() const
    {
        QStringList rows;
        for (int c = 0; c < Rows().rowCount(); ++c) {
            const QModelIndex category = Rows().index(c, 0);
            rows << QLatin1Char('[') + category.data().toString() + QLatin1Char(']');
            for (int i = 0; i < Rows().rowCount(category); ++i)
                rows << Rows().index(i, 0, category).data().toString() + QLatin1Char('=') +
                            Rows().index(i, 1, category).data().toString();
        }
        return rows;
    }
    QString Shown(const QString &key) const
    {
        const TPropertyItem *item = Bench.Form->Inspector().Page().Find(key);
        return item ? Rows().IndexOf(item).data().toString() : QString();
    }
    // Types the text into the item's editor and presses Enter.
    void Type(const QString &key, const QString &text) const
    {
        const TPropertyItem *item = Bench.Form->Inspector().Page().Find(key);
        QVERIFY(item);
        Grid().EditItem(item);
        auto *line = qobject_cast<QLineEdit *>(Grid().ActiveEditor());
        QVERIFY(line);
        line->selectAll();
        QTest::keyClicks(line, text);
        QTest::keyClick(line, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
};

} // namespace

class TestPropertiesForm : public QObject {
    Q_OBJECT

private slots:
    void selectingNodesShowsPages();
    void typingCommitsOrRefuses_data();
    void typingCommitsOrRefuses();
    void pickingFromAListCommits();
    void triggerChangeKeepsTheTaskInView();
    void deletingTheInspectedTaskEmptiesThePage();
    void taskDialogControls_data();
    void taskDialogControls();
    void taskDialogChecks_data();
    void taskDialogChecks();
};

void TestPropertiesForm::selectingNodesShowsPages()
{
    TPanelFixture f;
    TController &c = f.Controller();
    f.Select(&c);
    QStringList shown = f.Shown();
    QCOMPARE(shown.value(0), QStringLiteral("[General]"));
    QCOMPARE(shown.value(1), QStringLiteral("Name=") + c.Name());
    QVERIFY(shown.contains(QStringLiteral("[Comm. Interface]")));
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
    QCOMPARE(f.Shown().value(1).section(QLatin1Char('='), 0, 0), QStringLiteral("Quantity"));
}

void TestPropertiesForm::typingCommitsOrRefuses_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("kept");

    QTest::newRow("block size 100") << "blockSize"
                                    << "100" << true;
    QTest::newRow("block size 7") << "blockSize"
                                  << "7" << false;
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
    const QString before = f.Shown(key);
    const qsizetype messages = f.Bench.Dialogs.Shown.size();
    // A list item takes typed text through its line edit when it has one;
    // the net id list is typed into as a text item would be.
    if (f.Bench.Form->Inspector().Page().Find(key)->Kind() == TPropertyItemKind::List) {
        QVERIFY(!f.Bench.Form->Inspector().Edit(*f.Bench.Form->Inspector().Page().Find(key), text));
    } else {
        f.Type(key, text);
    }
    QCoreApplication::processEvents();
    const bool silent = key == QLatin1String("netId");
    QCOMPARE(f.Bench.Dialogs.Shown.size() - messages, qsizetype(kept || silent ? 0 : 1));
    QCOMPARE(f.Shown(key), kept ? text : before);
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
    emit list->activated(list->currentIndex());
    QCoreApplication::processEvents();
    QCOMPARE(c.CommInterface()->ToString(), QStringLiteral("TCP/IP"));
    // The page was rebuilt with the TCP items.
    // The default address is only shown: nothing here connects.
    QVERIFY(f.Shown().contains(QStringLiteral("IP=") + QLatin1String(DefaultControllerAddress)));
}

void TestPropertiesForm::triggerChangeKeepsTheTaskInView()
{
    TPanelFixture f;
    TTask *task = f.Controller().Tasks()->GetItem(0);
    f.Select(task);
    QVERIFY(f.Bench.Form->Inspector().Edit(*f.Bench.Form->Inspector().Page().Find(QStringLiteral("trigger")),
                                           QStringLiteral("Time")));
    QCoreApplication::processEvents();
    // The programs moved folder; the task stays selected with its new page.
    QCOMPARE(f.Bench.Form->Manager()->SelectedNode(), f.Tree().FindNode(task));
    QCOMPARE(f.Tree().FindNode(task)->Icon, 57);
    QVERIFY(f.Shown().contains(QStringLiteral("Interval (ms)=11")));
}

void TestPropertiesForm::deletingTheInspectedTaskEmptiesThePage()
{
    TPanelFixture f;
    TController &c = f.Controller();
    // The controller's one task, so that the tasks go with it.
    c.Tasks()->Clear();
    f.Tree().RefreshControllerNode(&c);
    TTask *task = c.Tasks()->Add();
    task->SetName(QStringLiteral("Doomed"));
    f.Tree().AddItem(f.Tree().Folders(&c)->Tasks, pntTask, task, &c);
    f.Select(task);
    QCOMPARE(f.Shown().value(1), QStringLiteral("Name=Doomed"));
    // A rebuild is pending when the task goes: its node first, then the
    // inspector lets it go, then the task is freed.
    f.Type(QStringLiteral("name"), QStringLiteral("Gone"));
    f.Bench.Form->Inspector().RefreshProperties();
    f.Tree().DeleteNode(task);
    f.Bench.Form->Inspector().ClearIfComponentIsThis(task);
    c.Tasks()->Clear();
    QCoreApplication::processEvents();
    QVERIFY(f.Shown().isEmpty());
    QVERIFY(f.Bench.Form->Inspector().Component().IsNone());
}

void TestPropertiesForm::taskDialogControls_data()
{
    QTest::addColumn<bool>("slot"); // the build configuration 2 controller
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("trigger");
    // Shown: caption, edit, interval list, input list, offset.
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("caption");

    QTest::newRow("nothing chosen") << false << -1 << -1 << "00000"
                                    << "";
    QTest::newRow("no type, Time") << false << -1 << 0 << "10100"
                                   << "Interval (ms)";
    QTest::newRow("preemptive Time") << false << 1 << 0 << "10100"
                                     << "Interval (ms)";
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
    dialog.TypeList()->setCurrentIndex(type);
    dialog.TriggerList()->setCurrentIndex(trigger);
    const QString visible =
        QString::number(!dialog.TriggerValueCaption()->isHidden()) +
        QString::number(!dialog.TriggerValueEdit()->isHidden()) + QString::number(!dialog.IntervalList()->isHidden()) +
        QString::number(!dialog.InputList()->isHidden()) + QString::number(!dialog.OffsetEdit()->isHidden());
    QCOMPARE(visible, shown);
    if (!caption.isEmpty())
        QCOMPARE(dialog.TriggerValueCaption()->text(), caption);
    QCOMPARE(dialog.TriggerList()->count(), type == 1 ? 2 : 3);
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
    QTest::newRow("offset equal to interval") << "Slow" << 0 << 0 << "100"
                                              << "100"
                                              << "Offset must be a value between 0 and interval"
                                              << "";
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
    QTest::newRow("preemptive 7 ms") << "Fast" << 1 << 0 << "6"
                                     << ""
                                     << ""
                                     << "0 1 7 0";
    QTest::newRow("preemptive Event") << "Alarm" << 1 << 1 << ""
                                      << ""
                                      << ""
                                      << "0 2 %I0.2 0";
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
    if (!dialog.IntervalList()->isHidden())
        dialog.IntervalList()->setCurrentIndex(value.isEmpty() ? -1 : value.toInt());
    else if (dialog.TriggerValueEdit()->isEnabled())
        dialog.TriggerValueEdit()->setText(value);
    dialog.OffsetEdit()->setText(offset);
    dialog.OkButton()->click();
    QCOMPARE(sample.Dialogs.Texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(dialog.result(), message.isEmpty() ? int(QDialog::Accepted) : int(QDialog::Rejected));
    if (!message.isEmpty()) {
        // The entries stay for the user to mend.
        QCOMPARE(dialog.NameEdit()->text(), name);
        return;
    }
    const TTaskDialogResult &r = dialog.Result();
    const QStringList expected = result.split(QLatin1Char(' '));
    QCOMPARE(r.Name, name);
    QCOMPARE(int(r.TaskType), expected[0].toInt());
    QCOMPARE(int(r.TriggerType), expected[1].toInt());
    QCOMPARE(r.TriggerValue, expected[2]);
    QCOMPARE(r.TaskOffset, expected[3].toInt());
}

QTEST_MAIN(TestPropertiesForm)
#include "tst_propertiesform.moc"
