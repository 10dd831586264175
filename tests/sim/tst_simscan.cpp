// k7sim running a built project on the manual clock, as a real process: a
// protocol link drives the inputs and reads the outputs scan by scan.
#include "build/driver/BinWriter.h"
#include "build/driver/Builder.h"
#include "build/image/ImageAssembler.h"
#include "comm/interface/CommTcp.h"
#include "comm/link/CommLink.h"
#include "comm/protocol/Lnk05pp.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/iec/IECReference.h"
#include "platform/Dialogs.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "support/BuildFixtures.h"
#include "support/Simulator.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace K7Test;

// Builds a project into a controller image, runs it in a simulator process and checks it over a
// TCP protocol link, which writes inputs before a clock step and reads outputs after it. The
// process starts once in initTestCase and is shared, so memory, timer and counter states pass from
// one row to the next. Rows therefore have to run in the written order, and the division by zero
// test needs the operands left by the last row.
class TestSimScan : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TRecordedMessages messages;
        TScriptedDialogs dialogs;
        TDialogsScope scope(dialogs);
        FProject = MakeGoodProject(FDir.filePath(QStringLiteral("plant.qrj")));
        AddScanBlocks(*FProject);
        TController *controller = FProject->Controllers()[0];
        TBuilder builder;
        QVERIFY2(builder.Build(controller), qPrintable(messages.Sink.Build.join('\n')));
        TImageAssembler(builder).SaveImage();
        const QString image = FDir.filePath(QStringLiteral("bin/")) + controller->Name() + QStringLiteral(".bin");
        // With the manual clock the test sets the time through Step, so elapsed times can be
        // compared exactly.
        QVERIFY2(FSimulator.Start({QStringLiteral("-f"), image, QStringLiteral("--clock"), QStringLiteral("manual")}),
                 FSimulator.Output().constData());
        FTcp.CommPort().HostIP = QStringLiteral("127.0.0.1");
        FTcp.CommPort().SetHostPort(FSimulator.Port());
        FLink = std::make_unique<TCommLink>(FTcp);
        QVERIFY(P().Load());
    }

    void cleanupTestCase()
    {
        FLink.reset();
        FSimulator.Stop();
    }

    // Each step: the time it advances, inputs written before it, outputs
    // read after it ("name=value" pairs; BOOL as 0/1, numbers as INT or
    // TIME by their group).
    void scanByScan_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("inputs");
        QTest::addColumn<QString>("outputs");
        // Tick (every 20 ms from 0) runs once a scan at most: at 0, 99, 100, 120.
        QTest::newRow("first scan") << 0 << "%MX1=1 %MX30=1 %MX35=1 %MW21=32767 %MW22=1 %MX53=1 %MW30=0"
                                    << "%MX2=1 %MX31=0 Elapsed=0 %MW23=-32768 %MX36=1 %MW30=1";
        // The clock is now at 99. Several 20 ms ticks have come due since 0, yet %MW30 rises only
        // from 1 to 2.
        QTest::newRow("before PT") << 99 << "%MX1=0"
                                   << "%MX2=0 %MX31=0 Elapsed=99 %MW30=2";
        // 99 + 1 = 100: the timer's output turns on and the tick due at 100 runs as well.
        QTest::newRow("at PT") << 1 << "%MW21=100"
                               << "%MX31=1 Elapsed=100 %MW23=101 %MW30=3";
        // At 110 no tick is due, so %MW30 stays 3, while the rise of %MX32 counts once.
        QTest::newRow("count") << 10 << "%MX32=1"
                               << "%MW20=1 %MX34=0 %MW30=3";
        QTest::newRow("again") << 10 << "%MX32=0"
                               << "%MW20=1 %MW30=4";
        // -9 / 2 gives -4, as the quotient is cut toward zero and not rounded down to -5. At 130
        // no tick is due.
        QTest::newRow("divide") << 10 << "%MX37=1 %MW24=-9 %MW25=2"
                                << "%MW26=-4 %MX38=1 %MW30=4";
    }

    void scanByScan()
    {
        QFETCH(int, step);
        QFETCH(QString, inputs);
        QFETCH(QString, outputs);
        for (const QString &pair : inputs.split(' ', Qt::SkipEmptyParts))
            QVERIFY2(Write(pair.section('=', 0, 0), pair.section('=', 1).toLongLong()), qPrintable(pair));
        QVERIFY2(FSimulator.Step(step), FSimulator.Output().constData());
        for (const QString &pair : outputs.split(' ', Qt::SkipEmptyParts))
            QCOMPARE(Read(pair.section('=', 0, 0)), pair.section('=', 1).toLongLong());
    }

    // A division by zero stops the program in PROG with a line; the
    // protocol and the memory stay, and RUN scans again.
    void divisionByZeroStopsInProg()
    {
        // %MX37 is still 1 and %MW24 still -9 from the last row, so the next scan divides by this
        // zero.
        QVERIFY(Write(QStringLiteral("%MW25"), 0));
        QVERIFY(FSimulator.Step(10));
        QVERIFY2(FSimulator.Output().contains("Program stopped: division by zero at code offset "),
                 FSimulator.Output().constData());
        QVERIFY(P().ReadInfo());
        QCOMPARE(P().RunningStatus(), prsProg);
        QCOMPARE(Read(QStringLiteral("%MW26")), -4);
        // The divisor has to change before RUN, or the next scan would stop again; -9 / 3 then
        // gives -3.
        QVERIFY(Write(QStringLiteral("%MW25"), 3));
        QVERIFY(P().ForceRun());
        QVERIFY(FSimulator.Step(10));
        QCOMPARE(Read(QStringLiteral("%MW26")), -3);
        QVERIFY(P().ReadInfo());
        QCOMPARE(P().RunningStatus(), prsRun);
    }

private:
    TLnk05pp &P() { return FLink->Protocol(); }

    const TIECReference &Variable(const QString &name)
    {
        const TIECReference *v = FProject->Controllers()[0]->GlobalDB()->FindVariable(name);
        if (!v)
            qFatal("no variable %s", qPrintable(name));
        return *v;
    }
    static int SizeOf(const QString &name) { return name.startsWith("%MX") ? 1 : name.startsWith("%MW") ? 2 : 4; }

    bool Write(const QString &name, qint64 value)
    {
        QByteArray bytes(SizeOf(name), 0);
        // Low byte first: -9 as an INT goes out as F7 FF.
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char(quint64(value) >> (8 * i));
        // A BOOL is held inverted in bit 0: 0xFE, with the bit clear, means 1 and 0xFF means 0.
        // Read turns it back the same way.
        if (name.startsWith("%MX"))
            bytes[0] = char(value ? 0xFE : 0xFF);
        return P().WriteMem(mdRAM, U(bytes), Variable(name).IOAddress() & 0xFFFF, bytes.size());
    }

    qint64 Read(const QString &name)
    {
        QByteArray bytes(SizeOf(name), 0);
        // A failed read gives a value that no BOOL or INT can have, so the caller's comparison
        // fails and shows it.
        if (!P().ReadMem(mdRAM, U(bytes), Variable(name).IOAddress() & 0xFFFF, bytes.size()))
            return -999999;
        if (name.startsWith("%MX"))
            return (bytes[0] & 1) ? 0 : 1;
        // Words above 0x7FFF are negative: 0xFFFC is 65532 - 65536 = -4.
        return bytes.size() == 2
                   ? qint64(ReadW16(bytes, 0) > 0x7FFF ? int(ReadW16(bytes, 0)) - 0x10000 : int(ReadW16(bytes, 0)))
                   : qint64(qint32(ReadW32(bytes, 0)));
    }

    // Members are destroyed in reverse order: the link goes before FTcp, which it was built on,
    // and the directory with the image goes last.
    QTemporaryDir FDir;
    std::unique_ptr<TProject> FProject;
    TSimulatorProcess FSimulator;
    TCommTcp FTcp;
    std::unique_ptr<TCommLink> FLink;
};

QTEST_GUILESS_MAIN(TestSimScan)
#include "tst_simscan.moc"
