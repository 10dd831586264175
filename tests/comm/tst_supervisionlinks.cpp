/*
 * Checks how supervision treats controllers whose identity may differ from the project, lines that
 * fail and a line shared by two controllers. The simulator, proxy, notifier and scripted dialogs
 * last for the whole run, while init and cleanup give each test a new TSupervisory and its own
 * controllers. A test typically builds a controller with Remote, adds it and a tag, waits for a
 * value, a stop or a failure, and ends with GoOffline. FPeek reaches the simulator directly, past
 * the proxy, so memory can be set without counting as proxy traffic.
 */
#include "comm/interface/CommSerial.h"
#include "comm/interface/CommTcp.h"
#include "comm/link/CommLink.h"
#include "comm/online/Supervisory.h"
#include "comm/supervision/Tag.h"
#include "hardware/catalog/ControllerFamily.h"
#include "model/iec/IECReference.h"
#include "model/iec/IECReferences.h"
#include "model/settings/Settings.h"
#include "platform/Dialogs.h"
#include "project/controller/Controller.h"
#include "support/IECTypes.h"
#include "support/Simulator.h"
#include "support/SupervisionSupport.h"
#include "support/TcpProxy.h"
#include "support/TestImage.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QtTest>
#include <functional>

using namespace K7Test;

namespace {

// The serial test names the pseudo-terminal as this port number.
constexpr int TestComPort = 96;
// Going offline from a dead line must end well within this; a hang guard,
// not a speed goal.
constexpr int OfflineBound = 20000;

// Compared in full with the text shown, so it has to follow the program's wording letter by
// letter.
const char *const Question = "PLC project is differente from loaded project. Continue anyway?";

// Scripted dialogs that can act while a question is open.
class THookedDialogs : public TScriptedDialogs {
public:
    TModalResult MessageDlg(const QString &message, TMsgDlgType type, TMsgDlgButtons buttons) override
    {
        // The hook runs before the scripted answer is given, so whatever it does happens while the
        // caller still waits for the question. Calling an empty std::function would throw, hence
        // the test.
        if (OnQuestion)
            OnQuestion();
        return TScriptedDialogs::MessageDlg(message, type, buttons);
    }
    std::function<void()> OnQuestion;
};

} // namespace

// Supervision of controllers that are not simulators: a controller at
// 127.0.0.2 reached through the test's proxy to k7sim (so the identity is
// checked), two controllers on one serial line, and lines that die.
class TestSupervisionLinks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void checksumQuestion_data();
    void checksumQuestion();
    void familyMismatchStopsPolling();
    void deleteWhileTheQuestionIsOpen();
    void silentLineMidPass();
    void simulatorKilledMidPass();
    void twoControllersShareASerialLine();

private:
    // A controller at the proxy's address with the simulator's family,
    // alive until the test's supervision is gone.
    TController *Remote(const TControllerFamily *family, quint32 checksum);
    // FControllers keeps ownership; the pointer is valid until cleanup.
    TController *NewController();
    void Poke(quint32 address, const QByteArray &bytes);
    // Takes the controller offline and checks that it ends in bounded time.
    void GoOffline(TController *controller);

    TIECTypesScope FTypes;
    QTemporaryDir FDir;
    TSimulatorProcess FSimulator;
    std::unique_ptr<TTcpProxy> FProxy;
    TIECReferences FReferences;
    TIECReference *FCounter = nullptr;
    // FFamily is built from what the simulator reports, FOtherFamily so as not to match it.
    TControllerFamily FFamily, FOtherFamily;
    quint32 FChecksum = 0;
    std::unique_ptr<TCommTcp> FPeekSettings;
    std::unique_ptr<TCommLink> FPeek;
    THookedDialogs FDialogs;
    std::unique_ptr<TDialogsScope> FDialogsScope;
    TRecordingNotifier FNotifier;
    std::unique_ptr<TSupervisory> FSupervisory;
    // Declared after FSupervisory and therefore destroyed before it, which is why cleanup frees
    // the supervision explicitly first.
    std::vector<std::unique_ptr<TController>> FControllers;
};

void TestSupervisionLinks::initTestCase()
{
    const QString image = FDir.filePath(QStringLiteral("Plant.bin"));
    QVERIFY(WriteFile(image, TTestImage().Bytes()));
    QVERIFY2(FSimulator.Start({QStringLiteral("-f"), image}), FSimulator.Output().constData());
    // The proxy listens on another loopback address than the one FPeek uses and passes the traffic
    // on to the simulator's port.
    FProxy = std::make_unique<TTcpProxy>(QStringLiteral("127.0.0.2"), FSimulator.Port());
    QVERIFY(FProxy->Start() > 0);

    FPeekSettings = std::make_unique<TCommTcp>();
    FPeekSettings->CommPort().HostIP = QStringLiteral("127.0.0.1");
    FPeekSettings->CommPort().SetHostPort(FSimulator.Port());
    FPeekSettings->Protocol().IsSimulating = true;
    FPeek = std::make_unique<TCommLink>(*FPeekSettings);
    QVERIFY(FPeek->Protocol().Load());
    // Has to come before the next lines, which take the project checksum and the CPU family from
    // its result.
    QVERIFY(FPeek->Protocol().ReadInfo());
    FChecksum = FPeek->Protocol().ProjectChecksum;
    FFamily.Metadata = QStringList{QStringLiteral("spiid=") + FPeek->Protocol().CpuFamily};
    // familyMismatchStopsPolling relies on the simulator reporting some other id than this one.
    FOtherFamily.Metadata = QStringList{QStringLiteral("spiid=7F")};

    FCounter = Declare(FReferences, QStringLiteral("Counter"), QStringLiteral("INT"));
    FCounter->SetIOAddress(0x300);
    Settings().supervision.sleepDelay = 5;
    Settings().debug.saveFrames = true;
    FDialogsScope = std::make_unique<TDialogsScope>(FDialogs);
}

void TestSupervisionLinks::cleanupTestCase()
{
    FSupervisory.reset();
    // Dialogs stay scripted until the supervision is gone, so a late question cannot reach a real
    // dialog.
    FDialogsScope.reset();
    FPeek.reset();
    FProxy.reset();
    FSimulator.Stop();
    Settings().supervision.sleepDelay = 50;
    Settings().debug.saveFrames = false;
}

void TestSupervisionLinks::init()
{
    FSupervisory = std::make_unique<TSupervisory>(&FNotifier, FDir.path());
    FNotifier.Stops = 0;
    FNotifier.Questions = 0;
    // The hook of deleteWhileTheQuestionIsOpen refers to local variables of that test and must not
    // outlive it into the next one.
    FDialogs.OnQuestion = nullptr;
    FDialogs.Shown.clear();
    // Undoes silentLineMidPass here, so that it also happens when that test failed half way.
    FProxy->Silent = false;
}

// A failed test leaves its controllers online: the supervision goes first.
void TestSupervisionLinks::cleanup()
{
    FSupervisory.reset();
    FControllers.clear();
}

TController *TestSupervisionLinks::Remote(const TControllerFamily *family, quint32 checksum)
{
    TController *controller = NewController();
    controller->SetCommInterface(citTcp);
    auto &port = static_cast<TCommTcp &>(*controller->CommInterface()).CommPort();
    port.HostIP = QStringLiteral("127.0.0.2");
    port.SetHostPort(FProxy->Port());
    // Family and checksum are the identity compared with the simulator's. Each test varies at most
    // one of them, so it is clear which one caused a stop.
    controller->SetFamily(family);
    controller->SetProjectCRC(checksum);
    return controller;
}

TController *TestSupervisionLinks::NewController()
{
    // The vector holds pointers, so its growth moves those and not the controllers; addresses
    // handed out earlier stay valid.
    FControllers.push_back(std::make_unique<TController>());
    return FControllers.back().get();
}

void TestSupervisionLinks::Poke(quint32 address, const QByteArray &bytes)
{
    QByteArray copy = bytes;
    QVERIFY(FPeek->Protocol().WriteMem(mdRAM, U(copy), address, copy.size()));
}

void TestSupervisionLinks::GoOffline(TController *controller)
{
    QElapsedTimer timer;
    timer.start();
    // The controller must be offline as soon as this returns, so the time around the call covers
    // the whole shutdown. The object itself lives on in FControllers and can still be asked below.
    FSupervisory->DeleteController(controller);
    qInfo("offline after %lld ms", timer.elapsed());
    QVERIFY(timer.elapsed() < OfflineBound);
    QVERIFY(!controller->IsOnline());
    QVERIFY(!FSupervisory->FindController(controller));
}

void TestSupervisionLinks::checksumQuestion_data()
{
    QTest::addColumn<bool>("sameChecksum");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("polled");
    // The answer in this row is never used: with equal checksums none is scripted and no question
    // may appear.
    QTest::newRow("same checksum: no question") << true << int(TModalResult::mrNo) << true;
    QTest::newRow("other checksum, Yes") << false << int(TModalResult::mrYes) << true;
    QTest::newRow("other checksum, No") << false << int(TModalResult::mrNo) << false;
}

void TestSupervisionLinks::checksumQuestion()
{
    QFETCH(bool, sameChecksum);
    QFETCH(int, answer);
    QFETCH(bool, polled);
    Poke(0x300, QByteArray::fromHex("3412"));
    // Adding one is enough to differ, and still differs if the unsigned value wraps to 0.
    TController *const controller = Remote(&FFamily, sameChecksum ? FChecksum : FChecksum + 1);
    // Scripted before the controller is added, because the question can come at any moment after
    // that.
    if (!sameChecksum)
        FDialogs.Answer(TModalResult(answer));
    // Succeeds in all three rows; a refusal shows only later, as a stop reported to the notifier.
    QVERIFY(FSupervisory->AddController(controller));
    TTag *tag = FSupervisory->AddTag(controller, FCounter, mdRAM);
    QVERIFY(tag);
    if (polled) {
        // 34 12, low byte first, is 0x1234 or 4660.
        QVERIFY2(WaitFor([tag] { return tag->ToString() == QLatin1String("4660"); }), qPrintable(tag->ToString()));
        QCOMPARE(FNotifier.Stops.load(), 0);
    } else {
        QVERIFY(WaitFor([this] { return FNotifier.Stops > 0; }));
        // Gives polling that wrongly went on time to fill the tag; without the wait, the tag might
        // be empty merely because no pass had finished yet.
        QTest::qWait(300);
        QCOMPARE(tag->ToString(), QStringLiteral("????"));
    }
    QCOMPARE(FNotifier.Questions.load(), sameChecksum ? 0 : 1);
    if (!sameChecksum) {
        QCOMPARE(int(FDialogs.Shown.size()), 1);
        QCOMPARE(FDialogs.Shown[0].text, QString::fromLatin1(Question));
        // Exactly Yes and No: an additional button would fail the comparison.
        QCOMPARE(FDialogs.Shown[0].buttons, TMsgDlgButtons(mbYes | mbNo));
    }
    GoOffline(controller);
}

void TestSupervisionLinks::familyMismatchStopsPolling()
{
    // The checksum is right, so the stop can come only from the family, and no question may be
    // asked.
    TController *const controller = Remote(&FOtherFamily, FChecksum);
    QVERIFY(FSupervisory->AddController(controller));
    TTag *tag = FSupervisory->AddTag(controller, FCounter, mdRAM);
    QVERIFY(WaitFor([this] { return FNotifier.Stops > 0; }));
    QVERIFY(FNotifier.Logged(QStringLiteral("Connected CPU doesn't belong to the family of the controller project.")));
    // Read after the stop. If the proxy's count is the same 300 ms later, nothing more was sent
    // through it.
    const qint64 forwarded = FProxy->Forwarded();
    QTest::qWait(300);
    QCOMPARE(FProxy->Forwarded(), forwarded);
    QCOMPARE(tag->ToString(), QStringLiteral("????"));
    QCOMPARE(FNotifier.Questions.load(), 0);
    GoOffline(controller);
}

void TestSupervisionLinks::deleteWhileTheQuestionIsOpen()
{
    TController *const controller = Remote(&FFamily, FChecksum + 1);
    bool returned = false;
    // DeleteController is called from inside the open question. If it waited for that question to
    // be answered, it would never return, since the answer comes only after this hook. The
    // captured locals stay valid because the test waits for returned.
    FDialogs.OnQuestion = [&] {
        // The user takes the controller offline while the question is open.
        FSupervisory->DeleteController(controller);
        returned = true;
    };
    QVERIFY(FSupervisory->AddController(controller));
    QVERIFY(WaitFor([&] { return returned; }, OfflineBound));
    QVERIFY(!controller->IsOnline());
    QVERIFY(!FSupervisory->FindController(controller));
    // Going offline must not make the question appear a second time.
    QCOMPARE(FNotifier.Questions.load(), 1);
}

void TestSupervisionLinks::silentLineMidPass()
{
    Poke(0x300, QByteArray::fromHex("0700"));
    TController *const controller = Remote(&FFamily, FChecksum);
    QVERIFY(FSupervisory->AddController(controller));
    TTag *tag = FSupervisory->AddTag(controller, FCounter, mdRAM);
    // The value 7 has to be seen first; it proves that the line worked and that the failure then
    // hits running polling.
    QVERIFY(WaitFor([tag] { return tag->ToString() == QLatin1String("7"); }));
    FProxy->Silent = true;
    // A dead line must not leave the last value standing: the tag goes from 7 back to the question
    // marks.
    QVERIFY(WaitFor([tag] { return tag->ToString() == QLatin1String("????"); }, OfflineBound));
    QVERIFY(WaitFor([this] { return FNotifier.Logged(QStringLiteral("Communication Failure")); }, OfflineBound));
    GoOffline(controller);
}

void TestSupervisionLinks::simulatorKilledMidPass()
{
    // A process of its own, because it is killed below while FSimulator and FPeek are still needed
    // by other tests.
    TSimulatorProcess simulator;
    const QString image = FDir.filePath(QStringLiteral("Plant.bin"));
    QVERIFY(simulator.Start({QStringLiteral("-f"), image}));
    TController &controller = *NewController();
    FSupervisory->SetSimulating(controller, true);
    auto &port = static_cast<TCommTcp &>(*controller.CommInterfaceSimulation()).CommPort();
    port.HostIP = QStringLiteral("localhost");
    port.SetHostPort(simulator.Port());
    QVERIFY(FSupervisory->AddController(&controller));
    TTag *tag = FSupervisory->AddTag(&controller, FCounter, mdRAM);
    // No value was poked into this simulator, so the test waits for any successful read instead of
    // a certain number.
    QVERIFY(WaitFor([tag] { return !tag->Failed; }));
    simulator.Kill();
    QVERIFY(WaitFor([tag] { return tag->ToString() == QLatin1String("????"); }, OfflineBound));
    QVERIFY(WaitFor([this] { return FNotifier.Logged(QStringLiteral("Communication Failure")); }, OfflineBound));
    GoOffline(&controller);
    // Going offline has to end the simulation too, even though the process was already dead.
    QVERIFY(!controller.IsSimulating());
}

void TestSupervisionLinks::twoControllersShareASerialLine()
{
    TPtyPair pty;
    QVERIFY(pty.Start());
    TSimulatorProcess simulator;
    const QString image = FDir.filePath(QStringLiteral("Plant.bin"));
    // The simulator holds one end of the pair and the supervision opens the other, which the next
    // line enters under the test's port number.
    QVERIFY(simulator.Start({QStringLiteral("-f"), image, QStringLiteral("--serial"), pty.First()}));
    Settings().serialPorts[TestComPort] = pty.Second();
    TController *controllers[2] = {};
    TTag *tags[2] = {};
    for (int i = 0; i < 2; ++i) {
        controllers[i] = NewController();
        controllers[i]->SetCommInterface(citSerial);
        auto &serial = static_cast<TCommSerial &>(*controllers[i]->CommInterface());
        serial.CommPort().Port = TestComPort;
        // Net ids 11 and 12 tell the two controllers apart on the line and, further down, in the
        // frame log.
        serial.Protocol().NetId = 11 + i;
        // Both carry the simulator's true identity, so neither is stopped by a question or a
        // mismatch.
        controllers[i]->SetFamily(&FFamily);
        controllers[i]->SetProjectCRC(FChecksum);
        QVERIFY(FSupervisory->AddController(controllers[i]));
        tags[i] = FSupervisory->AddTag(controllers[i], FCounter, mdRAM);
    }
    // Checked on its own first, because two null results would also compare equal in the next
    // line.
    QVERIFY(FSupervisory->FindThread(controllers[0]));
    QCOMPARE(FSupervisory->FindThread(controllers[0]), FSupervisory->FindThread(controllers[1]));
    // The same simulator answers both: each shows what it holds.
    TCommTcp peekSettings;
    // A separate link is needed here, since FPeek is connected to the other simulator process.
    peekSettings.CommPort().HostIP = QStringLiteral("127.0.0.1");
    peekSettings.CommPort().SetHostPort(simulator.Port());
    peekSettings.Protocol().IsSimulating = true;
    TCommLink peek(peekSettings);
    QVERIFY(peek.Protocol().Load());
    // 2a 00 is 42; both tags have to show it, as both read the same memory.
    QByteArray value = QByteArray::fromHex("2a00");
    QVERIFY(peek.Protocol().WriteMem(mdRAM, U(value), 0x300, 2));
    for (TTag *tag : tags)
        QVERIFY2(WaitFor([tag] { return tag->ToString() == QLatin1String("42"); }), qPrintable(tag->ToString()));
    // Polled in turn, each with its own net id.
    int reads[2] = {};
    // The second byte of a request is its net id: 11 counts in reads[0] and 12 in reads[1]. Other
    // ids are passed over, which also keeps the index within the array.
    for (const QByteArray &request : LoggedRequests(FDir.filePath(QStringLiteral("logcomm.txt"))))
        if (quint8(request[1]) == 11 || quint8(request[1]) == 12)
            ++reads[quint8(request[1]) - 11];
    QVERIFY(reads[0] > 0);
    QVERIFY(reads[1] > 0);
    GoOffline(controllers[0]);
    // Taking the first controller offline must not take down the line that the second still uses.
    QVERIFY(controllers[1]->IsOnline());
    GoOffline(controllers[1]);
    // Removed only when both controllers are offline, so the port keeps its meaning as long as one
    // of them may use it.
    Settings().serialPorts.remove(TestComPort);
}

// No test needs a window, since the dialogs are scripted; a core application is enough.
QTEST_GUILESS_MAIN(TestSupervisionLinks)
#include "tst_supervisionlinks.moc"
