/*
 * Drives one supervision against one simulator process and checks polling, writing, forcing,
 * reconfiguring and going offline. initTestCase starts the process and puts the controller online.
 * The tests then change or read memory through the separate link FPeek and wait until polling
 * shows the effect in a tag, in memory or in the frame log. They share the session, the memory and
 * the log and run in the order of their declaration, so a later test may rely on what an earlier
 * one left. goingOfflineEndsTheSimulator has to stay last, because the simulator process ends with
 * it.
 */
#include "comm/interface/CommTcp.h"
#include "comm/link/CommLink.h"
#include "comm/online/OnlineSession.h"
#include "comm/online/Supervisory.h"
#include "comm/online/SupervisoryController.h"
#include "comm/supervision/ForcedTags.h"
#include "comm/supervision/Tag.h"
#include "model/iec/IECReference.h"
#include "model/iec/IECReferences.h"
#include "model/settings/Settings.h"
#include "project/controller/Controller.h"
#include "support/IECTypes.h"
#include "support/Simulator.h"
#include "support/SupervisionSupport.h"
#include "support/TestImage.h"
#include "support/TestSupport.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QtTest>
#include <functional>

using namespace K7Test;

// Supervision of a simulating controller: the simulator runs as a real
// process; a second link looks into its memory.
class TestSupervision : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void tagsShowWhatTheControllerHolds();
    void writesLand();
    void forcing();
    void theConnectionChangesWhileOnline();
    void goingOfflineEndsTheSimulator();

private:
    // Returns an empty array when the read fails, so a wait that compares it with expected bytes
    // simply tries again.
    QByteArray Peek(quint32 address, int size);
    // A failed QVERIFY in here marks the test as failed but returns only from this helper; the
    // calling test runs on.
    void Poke(quint32 address, const QByteArray &bytes);
    // Counts over the whole log, so a caller interested in new frames has to compare with an
    // earlier count.
    int LoggedCommands(const QByteArray &payloadStart) const;

    TIECTypesScope FTypes;
    QTemporaryDir FDir;
    TSimulatorProcess FSimulator;
    TController FController;
    TIECReferences FReferences;
    TIECReference *FCounter = nullptr;
    TIECReference *FLamp = nullptr;
    TRecordingNotifier FNotifier;
    std::unique_ptr<TSupervisory> FSupervisory;
    std::unique_ptr<TCommTcp> FPeekSettings;
    std::unique_ptr<TCommLink> FPeek;
    QString FSramPath;
};

void TestSupervision::initTestCase()
{
    const QString image = FDir.filePath(QStringLiteral("Plant.bin"));
    // Handed to the simulator with -c; the last test deletes this file and expects to find it
    // again after the process has exited.
    FSramPath = FDir.filePath(QStringLiteral("Plant.K7M.simulator.sram"));
    QVERIFY(WriteFile(image, TTestImage().Bytes()));
    QVERIFY2(FSimulator.Start({QStringLiteral("-f"), image, QStringLiteral("-c"), FSramPath}),
             FSimulator.Output().constData());

    // Settings are global: cleanupTestCase puts these two back to false and 50.
    Settings().debug.saveFrames = true;
    Settings().supervision.sleepDelay = 5;
    auto &simulator = static_cast<TCommTcp &>(*FController.CommInterfaceSimulation()).CommPort();
    simulator.HostIP = QStringLiteral("localhost");
    simulator.SetHostPort(FSimulator.Port());
    FCounter = Declare(FReferences, QStringLiteral("Counter"), QStringLiteral("INT"));
    // The two variables lie 16 bytes apart, so poking the counter's two bytes never touches the
    // lamp's byte at 0x310.
    FCounter->SetIOAddress(0x300);
    FLamp = Declare(FReferences, QStringLiteral("Lamp"), QStringLiteral("BOOL"));
    FLamp->SetIOAddress(0x310);

    FPeekSettings = std::make_unique<TCommTcp>();
    FPeekSettings->CommPort().HostIP = QStringLiteral("127.0.0.1");
    FPeekSettings->CommPort().SetHostPort(FSimulator.Port());
    FPeekSettings->Protocol().IsSimulating = true;
    FPeek = std::make_unique<TCommLink>(*FPeekSettings);
    QVERIFY(FPeek->Protocol().Load());
    FPeek->Protocol().SetRunningStatus(prsProg);

    FSupervisory = std::make_unique<TSupervisory>(&FNotifier, FDir.path());
    // Simulation is switched on before the controller is added, so that it goes online through the
    // simulation interface given host and port above.
    FSupervisory->SetSimulating(FController, true);
    QVERIFY(FSupervisory->AddController(&FController));
    QVERIFY(FController.IsOnline());
}

void TestSupervision::cleanupTestCase()
{
    // The supervision goes before the simulator it polls, since a failed test may have left the
    // controller online.
    FSupervisory.reset();
    FPeek.reset();
    FSimulator.Stop();
    Settings().debug.saveFrames = false;
    Settings().supervision.sleepDelay = 50;
}

QByteArray TestSupervision::Peek(quint32 address, int size)
{
    QByteArray bytes(size, 0);
    return FPeek->Protocol().ReadMem(mdRAM, U(bytes), address, size) ? bytes : QByteArray();
}

void TestSupervision::Poke(quint32 address, const QByteArray &bytes)
{
    QVERIFY(FPeek->Protocol().WriteMem(mdRAM, U(bytes), address, bytes.size()));
}

// The requests in the supervision's frame log whose payload begins so.
int TestSupervision::LoggedCommands(const QByteArray &payloadStart) const
{
    int count = 0;
    // The first two bytes are skipped; the second is the net id, so the count does not depend on
    // which id was in use.
    for (const QByteArray &frame : LoggedRequests(FDir.filePath(QStringLiteral("logcomm.txt"))))
        if (frame.mid(2).startsWith(payloadStart))
            ++count;
    return count;
}

void TestSupervision::tagsShowWhatTheControllerHolds()
{
    TTag *tag = FSupervisory->AddTag(&FController, FCounter, mdRAM);
    QVERIFY(tag);
    QCOMPARE(FSupervisory->GetFrameCount(&FController), 1);
    // The low byte comes first: 34 12 is 0x1234, which is 4660.
    Poke(0x300, QByteArray::fromHex("3412"));
    QVERIFY2(WaitFor([tag] { return tag->ToString() == QLatin1String("4660"); }), qPrintable(tag->ToString()));
    QVERIFY(FNotifier.Deliveries > 0);
    // INT is signed, so ff ff has to show as -1 and not as 65535.
    Poke(0x300, QByteArray::fromHex("ffff"));
    QVERIFY(WaitFor([tag] { return tag->ToString() == QLatin1String("-1"); }));
}

void TestSupervision::writesLand()
{
    TTag *tag = FSupervisory->AddTag(&FController, FCounter, mdRAM);
    QVERIFY(FSupervisory->MarkTagToWrite(&FController, tag, QByteArray::fromHex("0500")));
    QVERIFY(WaitFor([this] { return Peek(0x300, 2) == QByteArray::fromHex("0500"); }));
    // One byte more than a tag can hold for writing must be refused.
    QVERIFY(!FSupervisory->MarkTagToWrite(&FController, tag, QByteArray(TTag::ToWriteCapacity + 1, 0)));
    // Two deletes answer two AddTag calls for the same variable: the one above and the one
    // tagsShowWhatTheControllerHolds left in place. Only then is the frame gone.
    FSupervisory->DeleteTag(&FController, tag);
    FSupervisory->DeleteTag(&FController, tag);
    QCOMPARE(FSupervisory->GetFrameCount(&FController), 0);
}

void TestSupervision::forcing()
{
    // Starting from ff makes each cleared bit visible. Forcing on gives be, with bits 0 and 6
    // cleared; forcing off gives bf, with only bit 6 cleared; the reset brings back ff.
    Poke(0x310, QByteArray::fromHex("ff"));
    TForcedTags *forced = FSupervisory->Session(&FController)->ForcedTags();
    forced->Add(QStringLiteral("Lamp"), FLamp, 0x310, QString(), fosOn, nullptr, -1);
    QVERIFY(WaitFor([this] { return Peek(0x310, 1) == QByteArray::fromHex("be"); }));
    QVERIFY(forced->ForcedStatus);
    {
        // Held across Find and Force, so that the entry found is still the one changed. The block
        // ends before the wait, which needs the supervision to go on working.
        QMutexLocker lock(&forced->Semaphore());
        forced->Force(fosOff, forced->Find(0x310));
    }
    QVERIFY(WaitFor([this] { return Peek(0x310, 1) == QByteArray::fromHex("bf"); }));
    // The force mode is kept alive every 3 s while something stays forced.
    const QByteArray enable = QByteArray::fromHex("14be00aa01");
    // Forcing above may already have logged this frame, so only a rise in the count proves the
    // repetition.
    const int before = LoggedCommands(enable);
    // 4500 ms is one and a half of the 3 s periods.
    QVERIFY(WaitFor([&] { return LoggedCommands(enable) > before; }, 4500));
    forced->ResetAll();
    QVERIFY(WaitFor([this] { return Peek(0x310, 1) == QByteArray::fromHex("ff"); }));
    QVERIFY(WaitFor([&] { return LoggedCommands(QByteArray::fromHex("14bf550010")) > 0; }));
    QVERIFY(!forced->ForcedStatus);
    // Add, Force and ResetAll make three changes; the notices may arrive later than the change in
    // memory.
    QVERIFY(WaitFor([this] { return FNotifier.ForceChanges >= 3; }));
}

// The user may switch the controller between serial and TCP/IP, or give it
// another net id, in its properties while the supervision runs: each pass
// takes the net id the configured interface has then (the simulator answers
// any), and the replaced interface is never read after it is freed.
void TestSupervision::theConnectionChangesWhileOnline()
{
    TTag *tag = FSupervisory->AddTag(&FController, FCounter, mdRAM);
    // The last pass, i = 39, leaves the serial interface configured, yet the tag must go on
    // following the simulator.
    for (int i = 0; i < 40; ++i) {
        FController.SetCommInterface(i % 2 ? citSerial : citTcp);
        // Set again after each switch, because the switch replaces the interface that carries the
        // net id.
        FController.SetConfiguredNetId(7);
        QCoreApplication::processEvents();
    }
    auto sentTo = [this](quint8 netId) {
        const QList<QByteArray> requests = LoggedRequests(FDir.filePath(QStringLiteral("logcomm.txt")));
        return std::count_if(requests.begin(), requests.end(),
                             [netId](const QByteArray &frame) { return quint8(frame.at(1)) == netId; });
    };
    QVERIFY(WaitFor([&] { return sentTo(7) > 0; }));
    Poke(0x300, QByteArray::fromHex("2a00"));
    QVERIFY(WaitFor([tag] { return tag->ToString() == QLatin1String("42"); }));
    FSupervisory->DeleteTag(&FController, tag);
    FController.SetConfiguredNetId(1);
}

void TestSupervision::goingOfflineEndsTheSimulator()
{
    // With the old file gone, finding it below proves that it was written during this shutdown.
    QFile::remove(FSramPath);
    FSupervisory->DeleteController(&FController);
    QVERIFY(!FController.IsOnline());
    QVERIFY(!FController.IsSimulating());
    // The exit code and the file are checked only once the process has ended.
    QVERIFY(FSimulator.WaitForExit(5000));
    QCOMPARE(FSimulator.ExitCode(), 0);
    QVERIFY(QFile::exists(FSramPath));
    QVERIFY(FNotifier.Logged(QStringLiteral("Forced simulator shutdown...")));
    QCOMPARE(FNotifier.Offline.load(), 1);
}

QTEST_GUILESS_MAIN(TestSupervision)
#include "tst_supervision.moc"
