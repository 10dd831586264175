// The inspector's pages without windows: what each page shows, and what an
// edit of one item stores, refuses and says.
#include "comm/graphs/GraphData.h"
#include "comm/graphs/GraphItem.h"
#include "comm/graphs/Graphs.h"
#include "comm/interface/CommSerial.h"
#include "comm/interface/CommTcp.h"
#include "comm/interface/TcpSettings.h"
#include "inspector/Inspector.h"
#include "inspector/pages/TaskPage.h"
#include "ladder/pou/POULadder.h"
#include "model/app/App.h"
#include "model/iec/IECDataTypes.h"
#include "model/opc/OPC.h"
#include "model/recipes/Recipes.h"
#include "model/services/CurrentController.h"
#include "model/settings/Color.h"
#include "model/task/Tasks.h"
#include "project/controller/Controller.h"
#include "project/project/Project.h"
#include "shell/tree/InspectedNode.h"
#include "shell/tree/ProjectTreeModel.h"
#include "support/SampleProject.h"

#include <QtTest>
#include <functional>

using namespace K7Test;

namespace {

// The sample project with an inspector installed as the model's.
struct TInspectorFixture {
    TSampleProjectFixture Sample;
    TInspector Inspector;

    TInspectorFixture() { SetInspector(&Inspector); }
    ~TInspectorFixture() { SetInspector(nullptr); }

    TController &Modular() const { return *Sample.Controllers.Modular; }
    TController &Slot() const { return *Sample.Controllers.Slot; }

    void Show(TInspectedKind kind, void *object) { Inspector.SetCurrentProperty({kind, object}); }

    // Commits a text to the item of that key (or caption); whether it was
    // kept, with the messages shown meanwhile in `messages`.
    bool Commit(const QString &key, const QString &text, QStringList *messages = nullptr)
    {
        TPropertyItem *item = Inspector.Page().Find(key);
        if (!item)
            item = Inspector.Page().FindCaption(key);
        if (!item)
            qFatal("no item %s", qPrintable(key));
        const qsizetype before = Sample.Dialogs.Shown.size();
        const bool kept = Inspector.Edit(*item, text);
        if (messages)
            *messages = Sample.Dialogs.Texts().mid(before);
        return kept;
    }
    QString Value(const QString &key) const
    {
        const TPropertyItem *item = Inspector.Page().Find(key);
        return item ? item->Value() : QStringLiteral("<none>");
    }
    QStringList Captions() const
    {
        QStringList captions;
        for (int c = 0; c < Inspector.Page().Count(); ++c)
            for (int i = 0; i < Inspector.Page().Category(c).Count(); ++i)
                captions << Inspector.Page().Category(c).Item(i).Caption();
        return captions;
    }
    // Runs the posted rebuilds.
    static void Dispatch() { QCoreApplication::processEvents(); }
};

// A setting of the controller's communication interface as text.
QString CommSetting(TController &controller, const QString &field)
{
    TCommInterface &comm = *controller.CommInterface();
    if (field == QLatin1String("netId"))
        return QString::number(comm.Protocol().NetId);
    if (field == QLatin1String("blockSize"))
        return QString::number(comm.Protocol().MaxBlockLength);
    if (auto *tcp = dynamic_cast<TCommTcp *>(&comm)) {
        const TTcpSettings &port = tcp->CommPort();
        return field == QLatin1String("tcpPort")   ? QString::number(port.HostPort())
               : field == QLatin1String("timeout") ? QString::number(port.Timeout)
                                                   : port.HostIP;
    }
    const TSerialSettings &port = static_cast<TCommSerial &>(comm).CommPort();
    if (field == QLatin1String("serialPort"))
        return QString::number(port.Port);
    if (field == QLatin1String("baudRate"))
        return QString::number(port.BaudRate);
    if (field == QLatin1String("parity"))
        return QString::number(port.Parity);
    return QString::number(port.Timeout);
}

TTask &FirstTask(TController &controller)
{
    return *controller.Tasks()->GetItem(0);
}

void SetTask(TTask &task, TTaskType type, uint8_t trigger, const QString &value, int offset = 0)
{
    task.TaskType = type;
    task.TriggerType = trigger;
    task.SetTriggerValue(value);
    task.TimeOffset = offset;
}

} // namespace

class TestInspectorPages : public QObject {
    Q_OBJECT

private slots:
    void controllerPageShowsTheInterface();
    void controllerSave_data();
    void controllerSave();
    void controllerRename_data();
    void controllerRename();
    void switchingTheInterfaceRebuildsWithDefaults();
    void taskSave_data();
    void taskSave();
    void taskTypeFindsAFreePreemptiveTrigger();
    void taskShownIsTaskSaved_data();
    void taskShownIsTaskSaved();
    void taskRename();
    void eventTaskInputByBuildConfiguration();
    void recipes_data();
    void recipes();
    void recipeFrameStoresTheAddress();
    void graph_data();
    void graph();
    void graphPen();
    void opc_data();
    void opc();
    void structureAndMember();
    void pouPageFollowsTheRungs();
    void frameRules();
    void deletedObjectLeavesNothing();
    void treeSelection_data();
    void treeSelection();
};

void TestInspectorPages::controllerPageShowsTheInterface()
{
    TInspectorFixture f;
    f.Show(TInspectedKind::Controller, &f.Modular());
    QCOMPARE(f.Inspector.Page().Count(), 2);
    QCOMPARE(f.Inspector.Page().Category(0).Caption(), QStringLiteral("General"));
    QCOMPARE(f.Inspector.Page().Category(1).Caption(), QStringLiteral("Comm. Interface"));
    QCOMPARE(f.Captions(), (QStringList{"Name", "CPU Family", "Net Id.", "Type", "Port", "Baud Rate", "Parity",
                                        "Data bits", "Stop bits", "Timeout(ms)", "Block Size"}));
    QCOMPARE(f.Value("name"), f.Modular().Name());
    QCOMPARE(f.Inspector.Page().FindCaption("CPU Family")->Value(), QStringLiteral("K7 Modular"));
    QVERIFY(f.Inspector.Page().FindCaption("CPU Family")->ReadOnly());
    QCOMPARE(f.Value("commType"), QStringLiteral("Serial"));
    QCOMPARE(f.Inspector.Page().Find("netId")->Lines().size(), 31);
    QCOMPARE(f.Value("baudRate"), QStringLiteral("57600"));
    QCOMPARE(f.Value("parity"), QStringLiteral("None"));
}

void TestInspectorPages::controllerSave_data()
{
    QTest::addColumn<bool>("tcp");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("stored");

    const QString block = QStringLiteral("Valid values between 8 and 192 bytes");
    const QString port = QStringLiteral("Valid values between 1 and 65535");
    const QString timeout = QStringLiteral("The timeout must be greater than 0 ms");
    // Before each row: net id 5, block size 100, time-outs 700.
    QTest::newRow("net id 0, silent") << false << "netId"
                                      << "0" << false << ""
                                      << "5";
    QTest::newRow("net id 32, silent") << false << "netId"
                                       << "32" << false << ""
                                       << "5";
    QTest::newRow("net id not a number") << false << "netId"
                                         << "x" << false << ""
                                         << "5";
    QTest::newRow("net id 1") << false << "netId"
                              << "1" << true << ""
                              << "1";
    QTest::newRow("net id 31") << false << "netId"
                               << "31" << true << ""
                               << "31";
    QTest::newRow("block 7") << false << "blockSize"
                             << "7" << false << block << "100";
    QTest::newRow("block 193") << false << "blockSize"
                               << "193" << false << block << "100";
    QTest::newRow("block abc") << false << "blockSize"
                               << "abc" << false << block << "100";
    QTest::newRow("block 8") << false << "blockSize"
                             << "8" << true << ""
                             << "8";
    QTest::newRow("block 192") << false << "blockSize"
                               << "192" << true << ""
                               << "192";
    QTest::newRow("COM12") << false << "serialPort"
                           << "COM12" << true << ""
                           << "12";
    QTest::newRow("port name garbled") << false << "serialPort"
                                       << "COMx" << true << ""
                                       << "1";
    QTest::newRow("baud 9600") << false << "baudRate"
                               << "9600" << true << "" << QString::number(br9600);
    QTest::newRow("parity Even") << false << "parity"
                                 << "Even" << true << "" << QString::number(paEven);
    QTest::newRow("serial timeout 0") << false << "timeout"
                                      << "0" << false << timeout << "700";
    QTest::newRow("serial timeout -5") << false << "timeout"
                                       << "-5" << false << timeout << "700";
    QTest::newRow("serial timeout no number") << false << "timeout"
                                              << "x" << true << ""
                                              << "1000";
    QTest::newRow("serial timeout 250") << false << "timeout"
                                        << "250" << true << ""
                                        << "250";
    QTest::newRow("tcp port 0") << true << "tcpPort"
                                << "0" << false << port << "9002";
    QTest::newRow("tcp port 65536") << true << "tcpPort"
                                    << "65536" << false << port << "9002";
    QTest::newRow("tcp port 1") << true << "tcpPort"
                                << "1" << true << ""
                                << "1";
    QTest::newRow("tcp port 65535") << true << "tcpPort"
                                    << "65535" << true << ""
                                    << "65535";
    QTest::newRow("tcp port no number") << true << "tcpPort"
                                        << "x" << true << ""
                                        << "9001";
    QTest::newRow("tcp timeout 0") << true << "timeout"
                                   << "0" << false << timeout << "700";
    QTest::newRow("tcp timeout no number") << true << "timeout"
                                           << "?" << true << ""
                                           << "1000";
    // An address no controller can have is refused with what is allowed;
    // nothing here connects to either address.
    const char *address = "Valid addresses are four numbers from 0 to 255 separated by dots, or a host name";
    QTest::newRow("ip beyond 255") << true << "ip"
                                   << "127.0.0.300" << false << address << "192.168.1.10";
    QTest::newRow("ip as typed") << true << "ip"
                                 << "127.0.0.3" << true << ""
                                 << "127.0.0.3";
}

void TestInspectorPages::controllerSave()
{
    QFETCH(bool, tcp);
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(bool, kept);
    QFETCH(QString, message);
    QFETCH(QString, stored);

    TInspectorFixture f;
    TController &c = f.Modular();
    c.SetCommInterface(tcp ? citTcp : citSerial);
    c.CommInterface()->Protocol().NetId = 5;
    c.CommInterface()->Protocol().MaxBlockLength = 100;
    if (tcp)
        static_cast<TCommTcp *>(c.CommInterface())->CommPort().Timeout = 700;
    else
        static_cast<TCommSerial *>(c.CommInterface())->CommPort().Timeout = 700;
    f.Show(TInspectedKind::Controller, &c);
    const QString before = f.Value(key);
    c.Project()->Modified = false;

    QStringList messages;
    QCOMPARE(f.Commit(key, text, &messages), kept);
    QCOMPARE(messages, message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(CommSetting(c, key), stored);
    QCOMPARE(f.Value(key), kept ? text : before);
    // Refused or not, the project has changed.
    QVERIFY(c.Project()->Modified);
}

void TestInspectorPages::controllerRename_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");

    QTest::newRow("another's name in other letters") << ""
                                                     << "There already is a controller with name %1";
    QTest::newRow("not an identifier") << "1st"
                                       << "Invalid name";
    QTest::newRow("free") << "Press"
                          << "";
}

void TestInspectorPages::controllerRename()
{
    QFETCH(QString, name);
    QFETCH(QString, message);

    TInspectorFixture f;
    if (name.isEmpty())
        name = f.Slot().Name().toLower();
    const QString old = f.Modular().Name();
    f.Show(TInspectedKind::Controller, &f.Modular());
    QStringList messages;
    QCOMPARE(f.Commit("name", name, &messages), message.isEmpty());
    f.Dispatch();
    QCOMPARE(messages, message.isEmpty() ? QStringList() : QStringList{QString(message).replace("%1", name)});
    QCOMPARE(f.Modular().Name(), message.isEmpty() ? name : old);
    QCOMPARE(f.Value("name"), message.isEmpty() ? name : old);
}

void TestInspectorPages::switchingTheInterfaceRebuildsWithDefaults()
{
    TInspectorFixture f;
    TController &c = f.Modular();
    f.Show(TInspectedKind::Controller, &c);
    static_cast<TCommSerial *>(c.CommInterface())->CommPort().BaudRate = br9600;

    const TCommInterface *serial = c.CommInterface();
    QVERIFY(f.Commit("commType", "Serial"));
    QCOMPARE(c.CommInterface(), serial);

    QVERIFY(f.Commit("commType", "TCP/IP"));
    // The page is rebuilt after the edit, not under it.
    QCOMPARE(f.Value("ip"), QStringLiteral("<none>"));
    f.Dispatch();
    QCOMPARE(f.Captions(),
             (QStringList{"Name", "CPU Family", "Net Id.", "Type", "IP", "Port", "Timeout(ms)", "Block Size"}));
    // The default address is only shown: no socket is opened here.
    QCOMPARE(f.Value("ip"), QLatin1String(DefaultControllerAddress));
    QCOMPARE(f.Value("tcpPort"), QStringLiteral("9002"));
    QCOMPARE(f.Value("timeout"), QStringLiteral("1500"));

    QVERIFY(f.Commit("commType", "Serial"));
    f.Dispatch();
    QCOMPARE(f.Value("serialPort"), QStringLiteral("COM1"));
    QCOMPARE(f.Value("baudRate"), QStringLiteral("57600"));
    QCOMPARE(f.Value("timeout"), QStringLiteral("1000"));
}

void TestInspectorPages::taskSave_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("trigger");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<QString>("message");
    // The task afterwards: type, trigger, value, offset, priority.
    QTest::addColumn<QString>("task");

    const int pre = ttPreemptive, non = ttNonPreemptive;
    const QString preInterval = QStringLiteral("Interval for preemptive task must be between 1 and 19 ms");
    const QString nonInterval = QStringLiteral("Interval for non-preemptive task must be between 20 and 65000 ms");
    QTest::newRow("preemptive 19") << pre << 1 << "5"
                                   << "triggerValue"
                                   << "19" << true << ""
                                   << "0 1 19 0";
    QTest::newRow("preemptive 20") << pre << 1 << "5"
                                   << "triggerValue"
                                   << "20" << false << preInterval << "0 1 5 0";
    QTest::newRow("preemptive 0") << pre << 1 << "5"
                                  << "triggerValue"
                                  << "0" << false << preInterval << "0 1 5 0";
    QTest::newRow("non-preemptive 20") << non << 1 << "100"
                                       << "triggerValue"
                                       << "20" << true << ""
                                       << "1 1 20 0";
    QTest::newRow("non-preemptive 65000") << non << 1 << "100"
                                          << "triggerValue"
                                          << "65000" << true << ""
                                          << "1 1 65000 0";
    QTest::newRow("non-preemptive 19") << non << 1 << "100"
                                       << "triggerValue"
                                       << "19" << false << nonInterval << "1 1 100 0";
    QTest::newRow("non-preemptive 65001") << non << 1 << "100"
                                          << "triggerValue"
                                          << "65001" << false << nonInterval << "1 1 100 0";
    QTest::newRow("offset equal to the interval") << non << 1 << "100"
                                                  << "offset"
                                                  << "100" << true << ""
                                                  << "1 1 100 100";
    QTest::newRow("offset above the interval") << non << 1 << "100"
                                               << "offset"
                                               << "101" << false << "Time offset can't be higher than time interval"
                                               << "1 1 100 0";
    QTest::newRow("negative offset") << non << 1 << "100"
                                     << "offset"
                                     << "-1" << false << "Invalid time offset"
                                     << "1 1 100 0";
    QTest::newRow("offset no number") << non << 0 << ""
                                      << "offset"
                                      << "x" << false << "Invalid time offset"
                                      << "1 0  0";
    QTest::newRow("preemptive 5 to non-preemptive") << pre << 1 << "5"
                                                    << "type"
                                                    << "Non Preemptive" << true << ""
                                                    << "1 1 20 0 50";
    QTest::newRow("non-preemptive 100 to preemptive") << non << 1 << "100"
                                                      << "type"
                                                      << "Preemptive" << true << ""
                                                      << "0 1 1 0 1";
    QTest::newRow("non-preemptive to Time") << non << 0 << ""
                                            << "trigger"
                                            << "Time" << true << ""
                                            << "1 1 20 0";
    QTest::newRow("preemptive to Time") << pre << 2 << "%I0.2"
                                        << "trigger"
                                        << "Time" << true << ""
                                        << "0 1 1 0 1";
    QTest::newRow("to Cyclic") << non << 1 << "100"
                               << "trigger"
                               << "Cyclic" << true << ""
                               << "1 0  0";
    QTest::newRow("preemptive to Event") << pre << 1 << "3"
                                         << "trigger"
                                         << "Event" << true << ""
                                         << "0 2 %I0.2 0 0";
    QTest::newRow("non-preemptive input BOOL") << non << 2 << ""
                                               << "triggerValue"
                                               << "Running" << true << ""
                                               << "1 2 Running 0";
    QTest::newRow("non-preemptive input not BOOL") << non << 2 << ""
                                                   << "triggerValue"
                                                   << "Speed" << false << ""
                                                   << "1 2  0";
    QTest::newRow("preemptive input %I0.2") << pre << 2 << ""
                                            << "triggerValue"
                                            << "%i0.2" << true << ""
                                            << "0 2 %i0.2 0";
    QTest::newRow("preemptive input other, silent") << pre << 2 << ""
                                                    << "triggerValue"
                                                    << "%I0.3" << false << ""
                                                    << "0 2  0";
}

void TestInspectorPages::taskSave()
{
    QFETCH(int, type);
    QFETCH(int, trigger);
    QFETCH(QString, value);
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(bool, kept);
    QFETCH(QString, message);
    QFETCH(QString, task);

    TInspectorFixture f;
    SetCurrentController(&f.Modular());
    TTask &t = FirstTask(f.Modular());
    SetTask(t, TTaskType(type), uint8_t(trigger), value);
    f.Show(TInspectedKind::Task, &t);
    f.Modular().Tasks()->SetModified(false);

    QStringList messages;
    QCOMPARE(f.Commit(key, text, &messages), kept);
    QCOMPARE(messages, message.isEmpty() ? QStringList() : QStringList{message});
    const QStringList expected = task.split(QLatin1Char(' '));
    QCOMPARE(int(t.TaskType), expected[0].toInt());
    QCOMPARE(int(t.TriggerType), expected[1].toInt());
    QCOMPARE(t.TriggerValue(), expected[2]);
    QCOMPARE(t.TimeOffset, expected[3].toInt());
    if (expected.size() > 4)
        QCOMPARE(t.Priority, expected[4].toInt());
    // Refused or not, the tasks have changed.
    QVERIFY(f.Modular().Tasks()->Modified());
    // A type or trigger change rebuilds the page afterwards.
    f.Dispatch();
    QCOMPARE(f.Value("trigger"), TriggerTypeToText(t.TriggerType));
}

void TestInspectorPages::taskShownIsTaskSaved_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("trigger");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    const int pre = ttPreemptive, non = ttNonPreemptive;
    QTest::newRow("to preemptive") << non << 1 << "100"
                                   << "type"
                                   << "Preemptive";
    QTest::newRow("to non-preemptive") << pre << 1 << "5"
                                       << "type"
                                       << "Non Preemptive";
    QTest::newRow("preemptive to Event") << pre << 1 << "3"
                                         << "trigger"
                                         << "Event";
    QTest::newRow("non-preemptive to Time") << non << 0 << ""
                                            << "trigger"
                                            << "Time";
}

// After a type or trigger switch the page shows the task's values; saved
// and read back they are the same, and the interval shown can be typed
// again.
void TestInspectorPages::taskShownIsTaskSaved()
{
    QFETCH(int, type);
    QFETCH(int, trigger);
    QFETCH(QString, value);
    QFETCH(QString, key);
    QFETCH(QString, text);
    TInspectorFixture f;
    SetCurrentController(&f.Modular());
    TTask &t = FirstTask(f.Modular());
    SetTask(t, TTaskType(type), uint8_t(trigger), value);
    f.Show(TInspectedKind::Task, &t);
    QVERIFY(f.Commit(key, text));
    f.Dispatch();
    const QString priority = f.Value("priority");
    const QString shownValue = f.Value("triggerValue");

    TTasks read(&f.Modular());
    read.SetFromXmlStream(f.Modular().Tasks()->GetAsXmlStream(), QStringLiteral("PLC"));
    const TTask &back = *read.GetItem(0);
    QCOMPARE(QString::number(back.Priority), priority);
    QCOMPARE(back.TriggerValue(), shownValue);
    if (back.TriggerType == TriggerTime) {
        QStringList messages;
        QVERIFY(f.Commit("triggerValue", shownValue, &messages));
        QCOMPARE(messages, QStringList());
    }
}

void TestInspectorPages::taskTypeFindsAFreePreemptiveTrigger()
{
    TInspectorFixture f;
    SetCurrentController(&f.Modular());
    TTasks &tasks = *f.Modular().Tasks();
    TTask &t = FirstTask(f.Modular());
    SetTask(t, ttNonPreemptive, TriggerTime, QStringLiteral("100"));
    TTask *timed = tasks.Add();
    timed->SetName(QStringLiteral("Fast"));
    SetTask(*timed, ttPreemptive, TriggerTime, QStringLiteral("2"));
    f.Show(TInspectedKind::Task, &t);

    // Time is taken: the task becomes an event task on the one input.
    QVERIFY(f.Commit("type", "Preemptive"));
    QCOMPARE(int(t.TriggerType), int(TriggerEvent));
    QCOMPARE(t.TriggerValue(), QStringLiteral("%I0.2"));
    QCOMPARE(t.Priority, 0);

    // With Event taken too, none is left.
    SetTask(t, ttNonPreemptive, TriggerCyclic, QString());
    TTask *event = tasks.Add();
    event->SetName(QStringLiteral("Alarm"));
    SetTask(*event, ttPreemptive, TriggerEvent, QStringLiteral("%I0.2"));
    f.Dispatch();
    QStringList messages;
    QVERIFY(!f.Commit("type", "Preemptive", &messages));
    QCOMPARE(messages, QStringList{"There is no more free preemptive tasks"});
    QCOMPARE(int(t.TaskType), int(ttNonPreemptive));
    // Nor may it take Event as a trigger.
    SetTask(t, ttPreemptive, TriggerCyclic, QString());
    QVERIFY(!f.Commit("trigger", "Event", &messages));
    QCOMPARE(messages, QStringList{"There is no availability for a preemptive Event task"});
}

void TestInspectorPages::taskRename()
{
    TInspectorFixture f;
    TTask &t = FirstTask(f.Modular());
    TTask *other = f.Modular().Tasks()->Add();
    other->SetName(QStringLiteral("Other"));
    f.Show(TInspectedKind::Task, &t);
    const QString old = t.Name();
    QStringList messages;
    QVERIFY(!f.Commit("name", "Other", &messages));
    QCOMPARE(messages, QStringList{"Name already exists"});
    QVERIFY(!f.Commit("name", "9lives", &messages));
    QCOMPARE(messages, QStringList{"Name is not valid"});
    QVERIFY(f.Commit("name", old, &messages));
    QVERIFY(messages.isEmpty());
    QVERIFY(f.Commit("name", "Main", &messages));
    QCOMPARE(t.Name(), QStringLiteral("Main"));
    f.Dispatch();
    QCOMPARE(f.Value("name"), QStringLiteral("Main"));
}

void TestInspectorPages::eventTaskInputByBuildConfiguration()
{
    TInspectorFixture f;
    // Build configuration 1: the one input, read-only.
    SetCurrentController(&f.Modular());
    TTask &modular = FirstTask(f.Modular());
    SetTask(modular, ttPreemptive, TriggerEvent, QStringLiteral("%I0.2"));
    f.Show(TInspectedKind::Task, &modular);
    const TPropertyItem *input = f.Inspector.Page().FindCaption("Input");
    QVERIFY(input);
    QCOMPARE(input->Kind(), TPropertyItemKind::Text);
    QVERIFY(input->ReadOnly());
    QCOMPARE(input->Value(), QStringLiteral("%I0.2"));

    // Build configuration 2: a list of the free interrupt inputs.
    SetCurrentController(&f.Slot());
    TTask &slot = FirstTask(f.Slot());
    SetTask(slot, ttPreemptive, TriggerEvent, QString());
    f.Show(TInspectedKind::Task, &slot);
    input = f.Inspector.Page().FindCaption("Input");
    QVERIFY(input);
    QCOMPARE(input->Kind(), TPropertyItemKind::List);
    QStringList free;
    f.Slot().GetFreeInterruptInputs(&slot, free);
    QCOMPARE(input->Lines(), free);

    // Without a current controller the input is not shown.
    SetCurrentController(nullptr);
    f.Show(TInspectedKind::Task, &slot);
    QVERIFY(!f.Inspector.Page().FindCaption("Input"));
}

void TestInspectorPages::recipes_data()
{
    QTest::addColumn<QString>("text"); // %1: the firmware's maximum
    QTest::addColumn<bool>("kept");

    QTest::newRow("0") << "0" << false;
    QTest::newRow("1") << "1" << true;
    QTest::newRow("maximum") << "%1" << true;
    QTest::newRow("one more") << "%2" << false;
    QTest::newRow("no number") << "many" << false;
}

void TestInspectorPages::recipes()
{
    QFETCH(QString, text);
    QFETCH(bool, kept);

    TInspectorFixture f;
    TRecipes &recipes = *f.Modular().Recipes();
    const int maximum = 100;
    recipes.MaxFirmwareRecipes = maximum;
    recipes.MaxUserDefinedRecipes = 5;
    recipes.SetModified(false);
    f.Show(TInspectedKind::Recipes, &recipes);
    text.replace(QStringLiteral("%1"), QString::number(maximum))
        .replace(QStringLiteral("%2"), QString::number(maximum + 1));
    QStringList messages;
    QCOMPARE(f.Commit("quantity", text, &messages), kept);
    QCOMPARE(recipes.MaxUserDefinedRecipes, kept ? text.toInt() : 5);
    QCOMPARE(recipes.Modified(), kept);
    QCOMPARE(messages,
             kept ? QStringList() : QStringList{QStringLiteral("Valid quantities between 1 and %1").arg(maximum)});
}

void TestInspectorPages::recipeFrameStoresTheAddress()
{
    TInspectorFixture f;
    SetCurrentController(&f.Modular());
    TRecipeFrame &frame = *f.Modular().Recipes()->GetItem(0);
    f.Show(TInspectedKind::RecipeFrame, &frame);
    QCOMPARE(f.Value("initial"), QStringLiteral("%MW10"));
    QVERIFY(f.Commit("initial", "Speed"));
    QCOMPARE(frame.InitVar, QStringLiteral("%MW5"));
    QStringList messages;
    QVERIFY(!f.Commit("final", "Nowhere", &messages));
    QCOMPARE(messages, QStringList{"Variable Nowhere not found"});
    QCOMPARE(frame.EndVar, QStringLiteral("%MW20"));
}

void TestInspectorPages::graph_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("modified");

    const QString scale = QStringLiteral("Valid quantities between -200000 and 200000");
    const QString period = QStringLiteral("Valid quantities between 1 and 360");
    QTest::newRow("max 200000") << "maxy"
                                << "200000" << true << ""
                                << "200000" << true;
    QTest::newRow("max 200001") << "maxy"
                                << "200001" << false << scale << "1000" << true;
    QTest::newRow("max abc") << "maxy"
                             << "abc" << false << "abc is not a valid value"
                             << "1000" << false;
    QTest::newRow("min -200000") << "miny"
                                 << "-200000" << true << ""
                                 << "-200000" << true;
    QTest::newRow("min above max") << "miny"
                                   << "5000" << true << ""
                                   << "5000" << true;
    QTest::newRow("period 1") << "interval"
                              << "1" << true << ""
                              << "1" << true;
    QTest::newRow("period 360") << "interval"
                                << "360" << true << ""
                                << "360" << true;
    QTest::newRow("period 0") << "interval"
                              << "0" << false << period << "50" << true;
    QTest::newRow("period 361") << "interval"
                                << "361" << false << period << "50" << true;
    QTest::newRow("background cleared") << "BackGroundColor"
                                        << "" << true << ""
                                        << "clWhite" << true;
    QTest::newRow("grid by name") << "GridColor"
                                  << "clRed" << true << ""
                                  << "clRed" << true;
    QTest::newRow("grid by number") << "GridColor"
                                    << "$00FF0000" << true << ""
                                    << "clBlue" << true;
    QTest::newRow("grid no colour") << "GridColor"
                                    << "reddish" << false << "reddish is not a valid value"
                                    << "clGray" << true;
    QTest::newRow("grid off") << "enabled"
                              << "false" << true << ""
                              << "false" << true;
}

void TestInspectorPages::graph()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(bool, kept);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    QFETCH(bool, modified);

    TInspectorFixture f;
    TGraphData &g = *f.Modular().Graphs()->Item(0);
    g.SetModified(false);
    f.Show(TInspectedKind::Graph, &g);
    QStringList messages;
    QCOMPARE(f.Commit(key, text, &messages), kept);
    QCOMPARE(messages, message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(g.Modified(), modified);
    // The refresh shows what the graph holds.
    f.Inspector.RefreshProperties();
    f.Dispatch();
    QCOMPARE(f.Value(key), stored);
}

void TestInspectorPages::graphPen()
{
    TInspectorFixture f;
    TGraphItem &pen = *f.Modular().Graphs()->Item(0)->Items().Item(0);
    f.Show(TInspectedKind::GraphItem, &pen);
    QStringList messages;
    QVERIFY(f.Commit("variable", "Running", &messages));
    QVERIFY(messages.isEmpty());
    // A direct address is stored upper-cased.
    QVERIFY(f.Commit("variable", "%mw5", &messages));
    QVERIFY(messages.isEmpty());
    QCOMPARE(pen.VariableName(), QStringLiteral("%MW5"));
    QCOMPARE(f.Value("variable"), QStringLiteral("%MW5"));
    // A variable that is not there: a warning, and stored all the same.
    QVERIFY(f.Commit("variable", "Nowhere", &messages));
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.front().startsWith(QLatin1String("Invalid variable\r\n")) &&
                 messages.front().contains(QLatin1String("<program>.<variable>")),
             qPrintable(messages.front()));
    QCOMPARE(pen.VariableName(), QStringLiteral("Nowhere"));
    QVERIFY(f.Commit("color", ""));
    QCOMPARE(pen.PenColor(), int(clWhite));
    QVERIFY(f.Commit("name", "Level"));
    QCOMPARE(pen.Name, QStringLiteral("Level"));
    QVERIFY(f.Commit("enabled", "false"));
    QVERIFY(!pen.Enabled());
}

void TestInspectorPages::opc_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("kept");

    QTest::newRow("10") << "10" << true;
    QTest::newRow("9") << "9" << false;
    QTest::newRow("no number") << "fast" << false;
}

void TestInspectorPages::opc()
{
    QFETCH(QString, text);
    QFETCH(bool, kept);

    TInspectorFixture f;
    SetCurrentController(&f.Modular());
    TOPC &opc = *f.Modular().OPC();
    TOPCGroup &group = *opc.GetGroup(0);
    opc.SetModified(false);
    f.Show(TInspectedKind::OPCGroup, &group);
    QStringList messages;
    QCOMPARE(f.Commit("rate", text, &messages), kept);
    QCOMPARE(group.RefreshRate(), kept ? text.toInt() : TOPCGroup::DefaultRefreshRate);
    QCOMPARE(messages, kept ? QStringList() : QStringList{"Values below 10 ms are not allowed."});
    QCOMPARE(opc.Modified(), kept);

    f.Show(TInspectedKind::OPC, &opc);
    QVERIFY(f.Commit("exFile", "true"));
    QVERIFY(opc.ExportToFile());
    QVERIFY(opc.Modified());
    f.Show(TInspectedKind::OPCItem, group.GetItem(0));
    QVERIFY(f.Commit("variable", "Running"));
    QCOMPARE(group.GetItem(0)->Variable(), QStringLiteral("Running"));
}

void TestInspectorPages::structureAndMember()
{
    TInspectorFixture f;
    SetCurrentController(&f.Modular());
    TIECDataType *point = IECDataTypes().Add(QStringLiteral("POINT"), dtkUserDefined, f.Modular().App()->Name(),
                                             scApplication, nullptr, QString(), 0);
    TIECDataType *integer = IECDataTypes().Find(QStringLiteral("INT"));
    QVERIFY(integer);
    point->AddMember(QStringLiteral("X"), integer, 0);
    point->AddMember(QStringLiteral("Y"), integer, 0);
    point->Modified = false;

    f.Show(TInspectedKind::DataType, point);
    QStringList messages;
    QVERIFY(!f.Commit("name", "int", &messages));
    QCOMPARE(messages, QStringList{"Name alread exists"});
    QVERIFY(!f.Commit("name", "2d", &messages));
    QCOMPARE(messages, QStringList{"Invalid name"});
    // Accepted and marked modified although no tree shows it.
    QVERIFY(f.Commit("name", "vector", &messages));
    QCOMPARE(point->Name, QStringLiteral("VECTOR"));
    QCOMPARE(f.Value("name"), QStringLiteral("VECTOR"));
    QVERIFY(point->Modified);

    TIECDataTypeMember *x = point->Member(0);
    f.Show(TInspectedKind::DataTypeMember, x);
    QVERIFY(!f.Commit("name", "X", &messages));
    QCOMPARE(messages, QStringList{"Name alread exists"});
    QVERIFY(!f.Commit("name", "Y", &messages));
    QVERIFY(f.Commit("name", "Across", &messages));
    QCOMPARE(x->Name, QStringLiteral("Across"));
    QVERIFY(f.Commit("dataType", "DINT", &messages));
    QCOMPARE(x->DataType->Name, QStringLiteral("DINT"));
    QVERIFY(!f.Commit("dataType", "NOTYPE", &messages));
    QCOMPARE(messages, QStringList{"Invalid data type"});
    QCOMPARE(f.Value("dataType"), QStringLiteral("DINT"));
    QVERIFY(!f.Inspector.Page().Find("dataType")->Lines().contains(QStringLiteral("STRING")));

    // While the controller programs online nothing of a member edits.
    f.Modular().SetIsProgrammingOnline(true);
    f.Show(TInspectedKind::DataTypeMember, x);
    QVERIFY(f.Inspector.Page().Find("name")->ReadOnly());
    QVERIFY(f.Inspector.Page().Find("dataType")->ReadOnly());
    f.Modular().SetIsProgrammingOnline(false);
    f.Inspector.BuildNoProperties();
    IECDataTypes().Delete(IECDataTypes().IndexOf(point));
}

void TestInspectorPages::pouPageFollowsTheRungs()
{
    TInspectorFixture f;
    auto *program = dynamic_cast<TPOULadder *>(f.Modular().App()->GetItem(0));
    QVERIFY(program);
    f.Show(TInspectedKind::Pou, program);
    QCOMPARE(f.Captions(), (QStringList{"Name", "Language", "Lines qty."}));
    QCOMPARE(f.Inspector.Page().FindCaption("Language")->Value(), QStringLiteral("Ladder"));
    QCOMPARE(f.Value("linesQty"), QString::number(program->Rungs.Count()));
    QSignalSpy changed(&f.Inspector, &TInspector::ItemChanged);
    program->Rungs.Add();
    f.Inspector.RefreshPouDisplay();
    QCOMPARE(changed.size(), 1);
    QCOMPARE(f.Value("linesQty"), QString::number(program->Rungs.Count()));
}

void TestInspectorPages::frameRules()
{
    TInspectorFixture f;
    TController &c = f.Modular();
    f.Show(TInspectedKind::Controller, &c);
    // An item whose key no save knows keeps the typed text and stores nothing.
    TPropertyItem &family = *f.Inspector.Page().FindCaption("CPU Family");
    QVERIFY(f.Inspector.Edit(family, QStringLiteral("typed")));
    QCOMPARE(family.Value(), QStringLiteral("typed"));

    // Two refreshes asked for in one edit: two rebuilds after it.
    QSignalSpy rebuilt(&f.Inspector, &TInspector::PageChanged);
    f.Inspector.RefreshProperties();
    f.Inspector.RefreshProperties();
    QCOMPARE(rebuilt.size(), 0);
    f.Dispatch();
    QCOMPARE(rebuilt.size(), 2);

    // Nothing selected: an empty page, and a refresh does nothing.
    f.Inspector.BuildNoProperties();
    QVERIFY(f.Inspector.Page().IsEmpty());
    rebuilt.clear();
    f.Inspector.WMRefreshProperties();
    QCOMPARE(rebuilt.size(), 0);
}

void TestInspectorPages::deletedObjectLeavesNothing()
{
    TInspectorFixture f;
    TTasks &tasks = *f.Modular().Tasks();
    TTask *doomed = tasks.Add();
    doomed->SetName(QStringLiteral("Doomed"));
    f.Show(TInspectedKind::Task, doomed);
    QVERIFY(f.Commit("name", "Gone"));
    // The rename asked for a rebuild; the task goes before it runs.
    f.Inspector.ClearIfComponentIsThis(doomed);
    tasks.Clear();
    f.Dispatch();
    QVERIFY(f.Inspector.Page().IsEmpty());
    QVERIFY(f.Inspector.Component().IsNone());
    // Another object's deletion leaves the page alone.
    f.Show(TInspectedKind::Controller, &f.Modular());
    f.Inspector.ClearIfComponentIsThis(&f.Slot());
    QVERIFY(!f.Inspector.Page().IsEmpty());
}

void TestInspectorPages::treeSelection_data()
{
    QTest::addColumn<int>("nodeKind");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("shows"); // "keep", "none" or the page's kind number

    using K = TInspectedKind;
    QTest::newRow("controller") << int(pntControllerInstance) << -1 << QString::number(int(K::Controller));
    QTest::newRow("task") << int(pntTask) << -1 << QString::number(int(K::Task));
    QTest::newRow("program") << int(pntProgram) << -1 << QString::number(int(K::Pou));
    QTest::newRow("function block") << int(pntFunctionBlockInstance) << -1 << QString::number(int(K::Pou));
    QTest::newRow("graph") << int(pntGraph) << -1 << QString::number(int(K::Graph));
    QTest::newRow("pen") << int(pntGraphItem) << -1 << QString::number(int(K::GraphItem));
    QTest::newRow("recipe frame") << int(pntRecipeFrame) << -1 << QString::number(int(K::RecipeFrame));
    QTest::newRow("recipes folder") << int(tnkFolder) << 47 << QString::number(int(K::Recipes));
    QTest::newRow("hardware folder") << int(tnkFolder) << 13 << QString::number(int(K::Devices));
    QTest::newRow("tasks folder") << int(tnkFolder) << 16 << "none";
    QTest::newRow("global variables") << int(pntGlobalDataBlock) << -1 << "none";
    QTest::newRow("memory area") << int(tnkMemoryArea) << -1 << "none";
    QTest::newRow("script") << int(pntSimulatorScript) << -1 << "none";
    QTest::newRow("application") << int(pntApplicationInstance) << -1 << "keep";
}

void TestInspectorPages::treeSelection()
{
    QFETCH(int, nodeKind);
    QFETCH(int, icon);
    QFETCH(QString, shows);

    TInspectorFixture f;
    TProjectTreeModel tree;
    tree.ShowProject(*f.Sample.Project);
    std::function<const TTreeNode *(const TTreeNode *)> find = [&](const TTreeNode *from) -> const TTreeNode * {
        for (const auto &child : from->Children) {
            if (child->Kind == nodeKind && (icon < 0 || child->Icon == icon))
                return child.get();
            if (const TTreeNode *found = find(child.get()))
                return found;
        }
        return nullptr;
    };
    const TTreeNode *node = find(tree.Folders(&f.Modular())->Controller->Parent);
    QVERIFY(node);
    const std::optional<TInspected> shown = InspectedOfNode(tree, node);
    if (shows == QLatin1String("keep")) {
        QVERIFY(!shown);
        return;
    }
    QVERIFY(shown);
    if (shows == QLatin1String("none")) {
        QVERIFY(shown->IsNone());
        return;
    }
    QCOMPARE(int(shown->Kind), shows.toInt());
    QVERIFY(!shown->IsNone());
    // The root empties the inspector.
    const std::optional<TInspected> root = InspectedOfNode(tree, tree.Root()->Children.front().get());
    QVERIFY(root && root->IsNone());
    QVERIFY(!InspectedOfNode(tree, nullptr));
}

QTEST_MAIN(TestInspectorPages)
#include "tst_inspectorpages.moc"
