// The simulated plant as a user drives it: the real k7sim started by
// Simulate, a process script of the project, the I/O simulator panel and
// the ladder's force keys. Every way a value reaches an input agrees with
// what the program sees: a script's write and a panel switch are equal
// (the last one wins, the next scans see it), a force wins over both until
// it is released and is shown in the panel and in the ladder, an input set
// right after Simulate is never lost, and a restart starts the inputs where
// the panel shows them, not where the memory file left them.
#include "comm/online/DevicesSim.h"
#include "comm/online/Supervisory.h"
#include "comm/supervision/ForcedTags.h"
#include "comm/supervision/Tag.h"
#include "comm/ui/FrmIOSim.h"
#include "comm/ui/FrmScriptEditor.h"
#include "comm/ui/IOSimDelegate.h"
#include "hardware/devices/Device.h"
#include "hardware/devices/Devices.h"
#include "hardware/devices/IOVariableArea.h"
#include "ladder/elements/LadderSimpleBlocks.h"
#include "ladder/pou/POULadder.h"
#include "ladder/pou/VisibleVariables.h"
#include "ladder/ui/FrmLadder.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/iec/IECReference.h"
#include "model/settings/Settings.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "shell/messages/MessageBoard.h"
#include "shell/messages/MessageLines.h"
#include "shell/tree/ProjectTreeModel.h"
#include "shell/ui/PageArea.h"
#include "support/IOSimSupport.h"
#include "support/OnlinePeer.h"
#include "support/SupervisionSupport.h"
#include "support/TestSupport.h"
#include "support/Workbench.h"

#include <QPlainTextEdit>
#include <QTcpServer>
#include <QtTest>
#include <csignal>

using namespace K7Test;

namespace {

// The plant: a sensor that is on when the simulation starts.
const char PlantScript[] = R"(import k7sim

k7sim.write("%I0.4", True)
)";

// A script saved by an editor that writes UTF-8 and says so (PEP 263): it
// switches its input on only when its accented letter reads as written.
const char DeclaredUtf8Script[] = "# -*- coding: utf-8 -*-\n"
                                  "import k7sim\n"
                                  "\n"
                                  "if ord('\xC3\xA9') == 0xE9:\n"
                                  "    k7sim.write(\"%I0.6\", True)\n";

} // namespace

class TestSimulatedPlant : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void scriptAndPanelAreEqual();
    void forceWinsUntilReleased();
    void restartStartsInputsAsThePanelShows();
    void inputSetRightAfterSimulate();
    void moduleDeletedWhileSimulating();
    void aScriptFileDeclaringUtf8RunsItsAccents();
    void simulatorThatEndsIsReportedOnce();
    void failedStartSaysWhy();

private:
    int MessageCount(const QString &text);
    QString Messages();
    void Simulate();
    void StopSimulation();
    TFrmIOSim &IOSim() const { return FWorkbench->Form->IOSim(); }
    TSimPoint *Point(const char *iec) const { return FindSimPoint(IOSim().DevicesSim(), QLatin1String(iec)); }
    // What the panel shows of a point: its value and its force mark.
    int Shown(const char *iec) const { return IOSim().ValueIndex(*Point(iec)).data(TIOSimDelegate::ValueRole).toInt(); }
    bool ShownForced(const char *iec) const
    {
        return IOSim().ValueIndex(*Point(iec)).data(TIOSimDelegate::ForcedRole).toBool();
    }
    quint32 Address(const char *iec) const { return FController->GlobalDB()->FindVariable(iec)->IOAddress(); }
    // The byte the program sees, in data memory.
    QByteArray Program(const char *iec) { return FPeer.Peek(Address(iec), 1).toHex(); }
    // The ladder's text of the follow rung's contact, as the editor paints it.
    QString ContactText();
    TSupervisory *Supervisory() const { return FWorkbench->Form->Commands().Supervision().Supervisory(); }

    std::unique_ptr<TWorkbench> FWorkbench;
    TController *FController = nullptr;
    TPOULadder *FProgram = nullptr;
    TFrmLadder *FPage = nullptr;
    TLadderSimpleBlock *FContact = nullptr;
    TSimulatorPeer FPeer;
};

void TestSimulatedPlant::initTestCase()
{
    FWorkbench = std::make_unique<TWorkbench>();
    Settings().supervision.sleepDelay = 5;
    Settings().simulator.tcpPort = FreePort();
    FWorkbench->Form->OpenArgument(FWorkbench->File);
    QVERIFY(FWorkbench->Project());
    FController = FWorkbench->Project()->Controllers()[0];
    FWorkbench->SelectController(FController);
    // %I0.5 drives %Q0.4, %I0.6 %Q0.5 and %I0.4 (the script's) %Q0.0.
    QVERIFY(AddFollowRung(*FController, QStringLiteral("%I0.5"), QStringLiteral("%Q0.4")));
    QVERIFY(AddFollowRung(*FController, QStringLiteral("%I0.6"), QStringLiteral("%Q0.5")));
    QVERIFY(AddFollowRung(*FController, QStringLiteral("%I0.4"), QStringLiteral("%Q0.0")));
    FProgram = FirstProgram(*FController);
    QVERIFY(FProgram);
    FContact = ContactOn(*FProgram, QStringLiteral("%I0.5"));
    QVERIFY(FContact);

    // The script, typed into a new script's page.
    FWorkbench->Select(FWorkbench->Form->TreeModel().Folders(FController)->SimulatorScripts);
    FWorkbench->Popup("PmProcessSimulatorScripts", "New Script From Template");
    auto *script = qobject_cast<TFrmScriptEditor *>(FWorkbench->Form->Pages().ActiveForm());
    QVERIFY(script);
    script->Memo()->setPlainText(QString::fromLatin1(PlantScript));

    FProgram->Show();
    FPage = qobject_cast<TFrmLadder *>(FWorkbench->Form->Pages().ActiveForm());
    QVERIFY(FPage);
    Simulate();
}

void TestSimulatedPlant::cleanupTestCase()
{
    if (FController && FController->IsSimulating())
        StopSimulation();
    FPeer.Stop();
    FWorkbench.reset();
    // The pages the closing project let go are deleted later: now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Settings().supervision.sleepDelay = 50;
    Settings().simulator.tcpPort = 9002;
}

void TestSimulatedPlant::Simulate()
{
    FWorkbench->SelectController(FController);
    FWorkbench->Trigger("ActionSimulate");
    QVERIFY2(FController->IsSimulating(), qPrintable(FWorkbench->Dialogs.Texts().join(QLatin1Char('|'))));
    QVERIFY(FController->IsOnline());
    QVERIFY(Point("%I0.5") && Point("%Q0.4"));
}

void TestSimulatedPlant::StopSimulation()
{
    FPeer.Stop();
    FWorkbench->SelectController(FController);
    FWorkbench->Trigger("ActionSimulate");
    QVERIFY(!FController->IsSimulating());
}

QString TestSimulatedPlant::ContactText()
{
    QString text;
    QRecursiveMutex *paint = Supervisory() ? Supervisory()->GetSemaphore(FController) : nullptr;
    if (!paint)
        return text;
    QMutexLocker lock(paint);
    TOperandTagValues().ValueText(*FContact, text);
    return text;
}

void TestSimulatedPlant::scriptAndPanelAreEqual()
{
    QVERIFY(FPeer.Attach(Settings().simulator.tcpPort));
    // The script switched its input on: the program sees it, its output
    // follows, and the panel shows the input as the program sees it.
    QVERIFY2(WaitFor([&] { return Program("%Q0.0") == "fe"; }, 20000), Program("%I0.4").constData());
    QCOMPARE(Program("%I0.4"), QByteArray("fe"));
    QVERIFY(WaitFor([&] { return Shown("%I0.4") == 1 && Shown("%Q0.0") == 1; }, 20000));

    // The panel switches it off: the last one wins, for the program and
    // for the panel.
    IOSim().SetInput(*Point("%I0.4"), 0);
    QVERIFY(WaitFor([&] { return Program("%Q0.0") == "ff"; }, 20000));
    QCOMPARE(Program("%I0.4"), QByteArray("ff"));
    QVERIFY(WaitFor([&] { return Shown("%Q0.0") == 0; }, 20000));
    QCOMPARE(Shown("%I0.4"), 0);

    // A value set on an input (as the watch and the set-value dialog do)
    // is the plant's too: the panel shows it and the program keeps it.
    TTag *tag = Point("%I0.5")->Tag();
    QVERIFY(tag);
    {
        QMutexLocker lock(Supervisory()->GetSemaphore(FController));
        TTag *watched = Supervisory()->AddTag(FController, tag->Reference, mdRAM);
        QVERIFY(Supervisory()->MarkTagToWrite(FController, watched, QByteArray::fromHex("fe")));
    }
    QVERIFY(WaitFor([&] { return Program("%Q0.4") == "fe"; }, 20000));
    QVERIFY(WaitFor([&] { return Shown("%I0.5") == 1; }, 20000));
    IOSim().SetInput(*Point("%I0.5"), 0);
    QVERIFY(WaitFor([&] { return Program("%Q0.4") == "ff"; }, 20000));
}

void TestSimulatedPlant::forceWinsUntilReleased()
{
    // Forced TRUE from the ladder (Alt+F2 on the contact) while the panel
    // has the input off: the program sees TRUE, the panel and the ladder
    // mark the force.
    QCOMPARE(Shown("%I0.5"), 0);
    QVERIFY(SelectInPage(*FPage, *FProgram, FContact));
    FPage->CodeArea()->setFocus();
    QVERIFY(FPage->FormKeyDown(Qt::Key_F2, Qt::AltModifier));
    QVERIFY2(WaitFor([&] { return Program("%Q0.4") == "fe"; }, 20000), Program("%I0.5").constData());
    QCOMPARE(Program("%I0.5"), QByteArray("be"));
    QVERIFY(WaitFor([&] { return Shown("%I0.5") == 1 && ShownForced("%I0.5"); }, 20000));
    QVERIFY2(WaitFor([&] { return ContactText() == QLatin1String("TRUE(f)"); }, 20000), qPrintable(ContactText()));

    // The panel switches the input on and off again: the force holds.
    IOSim().SetInput(*Point("%I0.5"), 1);
    IOSim().SetInput(*Point("%I0.5"), 0);
    QVERIFY(WaitFor([&] { return FPeer.PeekIO(Address("%I0.5"), 1).toHex() == "be"; }, 20000));
    QVERIFY(WaitFor([&] { return Shown("%I0.5") == 1 && ShownForced("%I0.5"); }, 20000));
    QCOMPARE(Program("%I0.5"), QByteArray("be"));
    QCOMPARE(Program("%Q0.4"), QByteArray("fe"));

    // Released (Alt+F4): the panel's value comes back to the program.
    QVERIFY(FPage->FormKeyDown(Qt::Key_F4, Qt::AltModifier));
    QVERIFY(WaitFor([&] { return Program("%Q0.4") == "ff"; }, 20000));
    QVERIFY(WaitFor([&] { return Shown("%I0.5") == 0 && !ShownForced("%I0.5"); }, 20000));
    QVERIFY(WaitFor([&] { return ContactText() == QLatin1String("FALSE"); }, 20000));
}

void TestSimulatedPlant::restartStartsInputsAsThePanelShows()
{
    // The input on when the simulation stops (its memory file is kept)...
    IOSim().SetInput(*Point("%I0.5"), 1);
    QVERIFY(WaitFor([&] { return Program("%Q0.4") == "fe"; }, 20000));
    StopSimulation();
    Simulate();
    QVERIFY(FPeer.Attach(Settings().simulator.tcpPort));
    // ... is off after the restart, in the panel and for the program: once
    // the program answered another input, the first one never came back.
    QCOMPARE(Shown("%I0.5"), 0);
    IOSim().SetInput(*Point("%I0.6"), 1);
    QVERIFY(WaitFor([&] { return Program("%Q0.5") == "fe"; }, 20000));
    QCOMPARE(Program("%I0.5"), QByteArray("ff"));
    QCOMPARE(Program("%Q0.4"), QByteArray("ff"));
    QVERIFY(WaitFor([&] { return Shown("%Q0.5") == 1; }, 20000));
    QCOMPARE(Shown("%I0.5"), 0);
    QCOMPARE(Shown("%Q0.4"), 0);
    IOSim().SetInput(*Point("%I0.6"), 0);
    QVERIFY(WaitFor([&] { return Program("%Q0.5") == "ff"; }, 20000));
}

void TestSimulatedPlant::inputSetRightAfterSimulate()
{
    // Twenty starts in a row, each with the input switched on the moment
    // Simulate returns: every one reaches the program.
    for (int run = 0; run < 20; ++run) {
        StopSimulation();
        Simulate();
        IOSim().SetInput(*Point("%I0.5"), 1);
        QVERIFY2(WaitFor([&] { return Shown("%Q0.4") == 1; }, 20000), qPrintable(QString::number(run)));
        IOSim().SetInput(*Point("%I0.5"), 0);
        QVERIFY(WaitFor([&] { return Shown("%Q0.4") == 0; }, 20000));
    }
}

// A module deleted from the tree while the simulation runs: the panel keeps
// its points, as the program that runs still has them; a switch of one
// still reaches the simulator, without the supervision reading the freed
// variable before it writes, and the point still shows what the simulator
// holds.
void TestSimulatedPlant::moduleDeletedWhileSimulating()
{
    QVERIFY(FPeer.Attach(Settings().simulator.tcpPort));
    TDevices &devices = *FController->Devices();
    TDevice *module = nullptr;
    for (int i = 0; i < devices.Count() && !module; ++i)
        if (TDevice *device = devices.GetItem(i);
            !device->Variables.empty() && device->Variables.front()->IECName(0) == QLatin1String("%I1.0"))
            module = device;
    QVERIFY(module);
    const quint32 address = Address("%I1.0");
    QCOMPARE(FPeer.PeekIO(address, 1).toHex(), QByteArray("ff"));
    FWorkbench->Select(FWorkbench->Form->TreeModel().FindNode(module));
    FWorkbench->Popup("PmDevice", "Delete");
    QVERIFY(!FController->GlobalDB()->FindVariable(QStringLiteral("%I1.0")));
    QVERIFY(FController->IsSimulating());
    QVERIFY(Point("%I1.0"));
    IOSim().SetInput(*Point("%I1.0"), 1);
    QVERIFY(WaitFor([&] { return FPeer.PeekIO(address, 1).toHex() == "fe"; }, 20000));
    QVERIFY(FPeer.PokeIO(address, QByteArray::fromHex("ff")));
    QVERIFY(WaitFor([&] { return Shown("%I1.0") == 0; }, 20000));
    QVERIFY(FPeer.PokeIO(address, QByteArray::fromHex("fe")));
    QVERIFY(WaitFor([&] { return Shown("%I1.0") == 1; }, 20000));
}

// A script added from a file that declares UTF-8, with an accented letter
// in a string: the project keeps it in Windows-1252, and the simulator runs
// it as the user wrote it. It was stopped at load with a syntax error, as
// the bytes staged for it were no longer what the declaration said.
void TestSimulatedPlant::aScriptFileDeclaringUtf8RunsItsAccents()
{
    StopSimulation();
    const QString file = FWorkbench->Documents.FilePath(QStringLiteral("accents.py"));
    QVERIFY(WriteFile(file, QByteArray(DeclaredUtf8Script)));
    FWorkbench->Dialogs.AnswerFile(file);
    FWorkbench->Select(FWorkbench->Form->TreeModel().Folders(FController)->SimulatorScripts);
    FWorkbench->Popup("PmProcessSimulatorScripts", "Add Existing Script");
    auto *page = qobject_cast<TFrmScriptEditor *>(FWorkbench->Form->Pages().ActiveForm());
    QVERIFY(page);
    QCOMPARE(page->Memo()->toPlainText(), QString::fromUtf8(DeclaredUtf8Script));

    Simulate();
    QVERIFY(FPeer.Attach(Settings().simulator.tcpPort));
    const QString stopped = QStringLiteral("Script accents.py stopped");
    QVERIFY(WaitFor([&] { return Program("%Q0.5") == "fe" || MessageCount(stopped) > 0; }, 20000));
    QVERIFY2(MessageCount(stopped) == 0, qPrintable(Messages()));
    QCOMPARE(Program("%Q0.5"), QByteArray("fe"));
    IOSim().SetInput(*Point("%I0.6"), 0);
    QVERIFY(WaitFor([&] { return Program("%Q0.5") == "ff"; }, 20000));
}

QString TestSimulatedPlant::Messages()
{
    const TMessageLines &lines = FWorkbench->Form->Board().Lines(TMessageList::Messages);
    QStringList texts;
    for (int i = 0; i < lines.Count(); ++i)
        texts << lines.Text(i);
    return texts.join(QLatin1Char('\n'));
}

int TestSimulatedPlant::MessageCount(const QString &text)
{
    const TMessageLines &lines = FWorkbench->Form->Board().Lines(TMessageList::Messages);
    int count = 0;
    for (int i = 0; i < lines.Count(); ++i)
        count += lines.Text(i).contains(text) ? 1 : 0;
    return count;
}

void TestSimulatedPlant::simulatorThatEndsIsReportedOnce()
{
    // The simulator this test's workbench started dies as a crash would:
    // the workbench says so once, with the reason, and stops polling it.
    QVERIFY(FController->IsSimulating());
    FPeer.Stop();
    const qint64 pid = FWorkbench->Form->Commands().SimulatorProcess().processId();
    QVERIFY(pid > 0);
    const int failures = MessageCount(QStringLiteral("Communication Failure"));
    QCOMPARE(::kill(pid_t(pid), SIGKILL), 0);
    QVERIFY(WaitFor([&] { return !FController->IsSimulating() && !FController->IsOnline(); }, 20000));
    QCOMPARE(MessageCount(QStringLiteral("The simulator stopped unexpectedly (it crashed)")), 1);
    QVERIFY(FWorkbench->Enabled("ActionBuild"));
    QVERIFY(!IOSim().Controller());
    // Supervision has ended: no more lines come.
    QVERIFY(!Supervisory() || !Supervisory()->Session(FController));
    QVERIFY(MessageCount(QStringLiteral("Communication Failure")) <= failures + 2);
}

// The simulator cannot listen on the configured port (another program
// does): the failure the user is shown carries the simulator's own reason.
void TestSimulatedPlant::failedStartSaysWhy()
{
    QVERIFY(!FController->IsSimulating());
    QTcpServer other;
    QVERIFY(other.listen(QHostAddress::LocalHost, quint16(Settings().simulator.tcpPort)));
    const size_t shown = FWorkbench->Dialogs.Shown.size();
    FWorkbench->SelectController(FController);
    FWorkbench->Trigger("ActionSimulate");
    QVERIFY(!FController->IsSimulating());
    QVERIFY(FWorkbench->Dialogs.Shown.size() > shown);
    const QString text = FWorkbench->Dialogs.Shown.back().text;
    QVERIFY2(text.startsWith(QLatin1String("Failed to start simulator.")) &&
                 text.contains(QStringLiteral("Cannot listen on 127.0.0.1 port %1").arg(Settings().simulator.tcpPort)),
             qPrintable(text));
}

QTEST_MAIN(TestSimulatedPlant)
#include "tst_simulatedplant.moc"
