// The CANopen network files of the build: checked record by record on the
// fixture project, and walked by python3 after a single build (the file
// in bin) and a batch build (the chassis line's slave record).
#include "build/accesspath/AccessPathBuilder.h"
#include "build/accesspath/NetworkBuilder.h"
#include "build/driver/BinWriter.h"
#include "build/driver/Builder.h"
#include "build/image/ImageAssembler.h"
#include "build/image/ImageFiles.h"
#include "build/result/BuildResult.h"
#include "hardware/canopen/NetLocalCan.h"
#include "hardware/canopen/NetRemoteCan.h"
#include "model/checksum/Crc32.h"
#include "platform/Dialogs.h"
#include "platform/K7Exception.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "project/project/ProjectFile.h"
#include "support/BuildFixtures.h"
#include "support/CanopenProject.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace K7Test;

namespace {

// The CANopen fixture project in a temporary folder with its port's file
// built.
struct TNetworkFixture {
    // Members are destroyed in reverse order, so the project goes before its folder, and the
    // messages and dialogs outlive both. Dialogs must stay ahead of DialogsScope, which is built
    // from it.
    TRecordedMessages Messages;
    TScriptedDialogs Dialogs;
    TDialogsScope DialogsScope{Dialogs};
    QTemporaryDir Dir;
    std::unique_ptr<TProject> Project;
    // Borrowed from Project, which owns it, so it is valid only while the fixture lives.
    TController *Controller = nullptr;
    TBuildResult Result;

    // The family picks the hardware line: K7M is the jumper line, K7S the chassis line.
    explicit TNetworkFixture(const QString &family = QStringLiteral("K7M"))
    {
        Messages.Log.SetLogMode(lmBuild);
        Project = MakeCanopenProject(Dir.filePath(QStringLiteral("plant.qrj")), family);
        Controller = Project->Controllers()[0];
    }
    TNetLocalCan &Port() const { return CanPort(*Controller); }
    TNetRemoteCan &Node(int index) const { return *Port().GetRemote(index); }
    // A node without EDS, with that id.
    TNetRemoteCan &AddPlainNode(int nodeId, const QString &name)
    {
        auto node = std::make_unique<TNetRemoteCan>();
        node->Name = name;
        node->NodeId = nodeId;
        return *static_cast<TNetRemoteCan *>(Port().Add(std::move(node)));
    }
    // Runs only the network builder, not a whole controller build, and takes the port's file out
    // of Result by its compiled name. When the builder stored nothing under that name the returned
    // array is empty, and reading a byte of it would be out of range.
    QByteArray Build()
    {
        // Cleared on each run so that Errors() and OnlyError() speak of this build alone.
        Messages.Sink.Build.clear();
        TNetworkBuilder(Controller, Result).Build();
        const QByteArray *bytes = Result.Outputs().Find(Port().CompiledFileName);
        return bytes ? *bytes : QByteArray();
    }
    QStringList Errors() const { return Messages.Sink.Build; }
    // The build logged exactly one error, with that text.
    bool OnlyError(const QString &text) const { return Errors().size() == 1 && Logged(text); }
    // Matches part of a line, so tests give the message text without the prefix the log puts
    // before it.
    bool Logged(const QString &text) const
    {
        for (const QString &line : Errors())
            if (line.contains(text))
                return true;
        return false;
    }
};

// Goes through uint8_t because char may be signed: 0x85 would otherwise come back as -123 and not
// equal 133. The offset must lie inside the file.
int Byte(const QByteArray &file, int offset)
{
    return uint8_t(file.at(offset));
}

} // namespace

// The tests share one picture of the file: length at 0, CRC at 4, master node id at 8, PDO record
// count at 9, node count at 10, heartbeat producer at 11 and its time at 12. The node table takes
// bytes 36 to 67, one byte per node, and the 16-byte PDO records start at 68. A change to that
// layout has to be carried through the offsets in these tests and the walk script.
class TestCanopenBuild : public QObject {
    Q_OBJECT

private slots:
    void fileNameAndFrame()
    {
        TNetworkFixture f;
        const QByteArray file = f.Build();
        QCOMPARE(f.Port().CompiledFileName, f.Controller->GetBaseCompiledFileName() + "slaveCan0.bin");
        QVERIFY(f.Port().CompiledFileName.contains(QLatin1String("/bin/")));
        // Neither the length nor the CRC counts the 8 bytes that hold them; both cover the file
        // from byte 8 on.
        QCOMPARE(int(ReadW32(file, 0)), file.size() - 8);
        QCOMPARE(ReadW32(file, 4), BufferCRC32(file.constData() + 8, file.size() - 8));
        QVERIFY2(f.Errors().isEmpty(), qPrintable(f.Errors().join('\n')));
        // The fixture's node has id 5, and the top bit marks it as mandatory: 0x80 + 5 = 0x85.
        QCOMPARE(Byte(file, 36), 0x85);
    }

    // A port without nodes: the header and an empty node table.
    void emptyPort()
    {
        TNetworkFixture f;
        f.Port().Clear();
        const QByteArray file = f.Build();
        // 36 bytes of header plus the 32 of the node table, which is written in full even with no
        // nodes.
        QCOMPARE(file.size(), 68);
        QCOMPARE(Byte(file, 9), 0);
        QCOMPARE(Byte(file, 10), 0);
        QCOMPARE(ReadW16(file, 28), 68u);
        QCOMPARE(ReadW16(file, 30), 0u);
        // This word is the offset just past the PDO records, 68 + 16 * count, so without records
        // it equals the start offset at 28.
        QCOMPARE(ReadW16(file, 32), 68u);
        QCOMPARE(file.mid(36, 32), QByteArray(32, '\0'));
        QCOMPARE(int(ReadW32(file, 0)), 60);
    }

    void heartbeatProducer_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("producer");
        QTest::addColumn<int>("byte");
        QTest::addColumn<int>("time");
        QTest::addColumn<bool>("error");
        QTest::newRow("the master") << true << 127 << 127 << 200 << false;
        QTest::newRow("a node") << true << 5 << 5 << 200 << false;
        // Node 9 is not on the network, so the producer byte falls back to 0 and an error is
        // logged, yet the time is still written.
        QTest::newRow("no such node") << true << 9 << 0 << 200 << true;
        // The same missing node 9 raises no error here: with the heartbeat off the id is not
        // reported and both fields are 0.
        QTest::newRow("heartbeat off") << false << 9 << 0 << 0 << false;
    }
    void heartbeatProducer()
    {
        QFETCH(bool, enabled);
        QFETCH(int, producer);
        QFETCH(int, byte);
        QFETCH(int, time);
        QFETCH(bool, error);
        TNetworkFixture f;
        f.Port().EnableHeartBeat = enabled;
        f.Port().HeartBeatNodeId = producer;
        const QByteArray file = f.Build();
        QCOMPARE(Byte(file, 11), byte);
        QCOMPARE(int(ReadW32(file, 12)), time);
        QCOMPARE(f.Logged(QStringLiteral("CANopen %1 Heartbeat node id not in the network").arg(f.Port().ToString())),
                 error);
    }

    // A node whose id the master or an earlier node has is reported by
    // name; the file is still written.
    void repeatedNodeIds_data()
    {
        QTest::addColumn<int>("nodeId");
        QTest::newRow("an earlier node's") << 5;
        QTest::newRow("the master's") << 127;
    }
    void repeatedNodeIds()
    {
        QFETCH(int, nodeId);
        TNetworkFixture f;
        f.AddPlainNode(nodeId, QStringLiteral("Second"));
        const QByteArray file = f.Build();
        QVERIFY2(f.OnlyError(QStringLiteral("CANopen %1/Second device has repeatdly node id").arg(f.Port().ToString())),
                 qPrintable(f.Errors().join('\n')));
        // The repeated node is still counted and keeps its own table entry, at 37, after the
        // fixture's node at 36. For id 127 that entry is 0xFF.
        QCOMPARE(Byte(file, 10), 2);
        QCOMPARE(Byte(file, 37), 0x80 | nodeId);
    }

    void nodeTable()
    {
        TNetworkFixture f;
        f.AddPlainNode(3, QStringLiteral("Mandatory3"));
        f.AddPlainNode(4, QStringLiteral("Optional4")).Mandatory = false;
        const QByteArray file = f.Build();
        // Entries follow the order in which nodes were added, not their ids: 5 and 3 mandatory, 4
        // optional and so without the top bit, then an unused zero.
        QCOMPARE(file.mid(36, 4), QByteArray::fromHex("85830400"));
    }

    void masterNodeIdOutsideTheRange()
    {
        TNetworkFixture f;
        f.Port().NodeId = 0;
        // Names a node that exists as the producer, so that a heartbeat error cannot join the one
        // OnlyError expects.
        f.Port().HeartBeatNodeId = 5;
        const QByteArray file = f.Build();
        QCOMPARE(Byte(file, 8), 0);
        QVERIFY2(f.OnlyError(QStringLiteral("CANopen master %1 has an invalid node id").arg(f.Port().ToString())),
                 qPrintable(f.Errors().join('\n')));
    }

    // An enabled PDO without mappings: an error, no address, no data.
    void pdoWithoutVariables()
    {
        TNetworkFixture f;
        // The index counts from zero, so 1 is the second receive PDO.
        TPDO *pdo = f.Node(0).PDOCollection()->GetReceivePDO(1);
        pdo->Enabled = true;
        const QByteArray file = f.Build();
        QVERIFY2(f.OnlyError(QStringLiteral("CANopen %1/%2 device PDO %3 does not have variables mapped")
                                 .arg(f.Port().ToString(), f.Node(0).Name, pdo->Name)),
                 qPrintable(f.Errors().join('\n')));
        // The second receive PDO's record follows the first.
        const int record = 68 + 16;
        QCOMPARE(Byte(file, record + 1), 0);
        QCOMPARE(ReadW16(file, record + 4), 0xFFFFu);
        // The CAN identifier is still filled in: 0x300, the CANopen base for a second receive PDO,
        // plus node id 5.
        QCOMPARE(ReadW32(file, record + 12), 0x305u);
    }

    // 65 enabled receive PDOs on one network: the error, and every record.
    void moreThanSixtyFourPdos()
    {
        TNetworkFixture f;
        TNetRemoteCan &node = f.AddPlainNode(9, QStringLiteral("Many"));
        // Indexes from 0x1400 up are the CANopen communication parameters of receive PDOs. These
        // 64 exceed the limit only together with the one the fixture already has enabled.
        for (int i = 0; i < 64; ++i)
            node.PDOCollection()->AddPdoRec(QStringLiteral("R%1").arg(i), 0x1400 + i)->Enabled = true;
        const QByteArray file = f.Build();
        QVERIFY(f.Logged(QStringLiteral("A maximum of 64 RPDOs and 64 TPDOs can be assigned to CANopen network %1")
                             .arg(f.Port().ToString())));
        // The 64 records added here plus 3 others; going over the limit drops none, so the offset
        // at 32 becomes 68 + 16 * 67 = 1140.
        QCOMPARE(Byte(file, 9), 67);
        QCOMPARE(int(ReadW16(file, 32)), 68 + 16 * 67);
    }

    // Nodes beyond the 32 of the node table: the table holds the first 32
    // and the build says so; the counts never wrap without an error.
    void moreThanThirtyTwoNodes()
    {
        TNetworkFixture f;
        for (int i = 0; i < 300; ++i)
            f.AddPlainNode(10 + i, QStringLiteral("N%1").arg(i));
        const QByteArray file = f.Build();
        // The last slot, 31, holds the node added with i = 30, since the fixture's own node takes
        // slot 0: id 40 with the mandatory bit is 168.
        QCOMPARE(Byte(file, 36 + 31), 10 + 30 + 0x80);
        // Logged rather than OnlyError, as the ids run up to 309 and other errors may be reported
        // beside this one.
        QVERIFY2(f.Logged(QStringLiteral("has 301 remote devices; its node table holds 32")),
                 qPrintable(f.Errors().join(QLatin1Char('\n'))));
        // The count field is one byte, so 301 is stored as 45; the error above is what tells the
        // user.
        QCOMPARE(Byte(file, 10), 301 & 0xFF);
    }

    // Read-only access is recognised in either case and wins over the abort flag, giving mode 2.
    // Otherwise the flag gives 1, and its absence 0.
    void sdoRecords_data()
    {
        QTest::addColumn<QString>("access");
        QTest::addColumn<bool>("abort");
        QTest::addColumn<int>("mode");
        QTest::newRow("ro") << "ro" << true << 2;
        QTest::newRow("RO") << "RO" << false << 2;
        QTest::newRow("abort") << "RW" << true << 1;
        QTest::newRow("plain") << "rww" << false << 0;
    }
    void sdoRecords()
    {
        QFETCH(QString, access);
        QFETCH(bool, abort);
        QFETCH(int, mode);
        TNetRemoteCan node;
        node.NodeId = 7;
        TSDO sdo;
        sdo.Index = 0x1400;
        sdo.SubIndex = 1;
        sdo.DataType = edtUDInt;
        sdo.AccessType = access;
        sdo.AbortIfError = abort;
        // The top bit is set so that the check covers all 32 bits of the value.
        sdo.DefaultValue = 0x80000207;
        TBinWriter out;
        TNetworkBuilder::BuildSDO(out, sdo, node);
        // In order: node id 7, the mode, subindex 1, 04, index 0x1400 as 00 14, two zero bytes,
        // and the value low byte first as 07 02 00 80.
        QCOMPARE(out.Data().toHex(),
                 QByteArray("07") + QByteArray::number(mode).rightJustified(2, '0') + "01040014000007020080");
    }

    // A single build writes bin/<controller>.slaveCan0.bin (in the chassis
    // line also into the hardware table); python3 checks both.
    void singleBuild_data()
    {
        QTest::addColumn<QString>("family");
        QTest::newRow("jumper line") << "K7M";
        QTest::newRow("chassis line") << "K7S";
    }
    void singleBuild()
    {
        QFETCH(QString, family);
        TNetworkFixture f(family);
        TBuilder builder;
        QVERIFY2(builder.Build(f.Controller), qPrintable(f.Errors().join('\n')));
        // Build must succeed first, as the assembler works from the builder's results; the files
        // checked below are looked for only after this call.
        TImageAssembler(builder).SaveImage();
        const QString file = f.Dir.filePath(QStringLiteral("bin/") + f.Controller->Name() + ".slaveCan0.bin");
        QVERIFY(QFileInfo(file).isFile());
        QStringList arguments = {QStringLiteral(K7_SOURCE_DIR "/tests/build/walk_canopen.py"), file};
        // For the chassis line the script reads the slave record inside the controller's image
        // instead of the separate file, whose existence is checked above for both lines.
        if (family == QLatin1String("K7S"))
            arguments = {arguments[0], ImageFileName(*f.Controller, TImageFile::Image), QStringLiteral("--slave")};
        QByteArray walk;
        QVERIFY2(RunTool(QStringLiteral("python3"), arguments, &walk) == 0, walk.constData());
    }

    // `k7soft <folder>` builds both fixture projects; python3 walks the
    // chassis line's slave record in the image.
    void batchBuild()
    {
        TDocumentsFolder documents;
        QTemporaryDir dir;
        // Each family gets its own subfolder because both projects are named plant.qrj and their
        // output lands beside them.
        for (const char *family : {"K7M", "K7S"}) {
            QVERIFY(QDir(dir.path()).mkpath(QLatin1String(family)));
            WriteCanopenProject(dir.filePath(QLatin1String(family) + QStringLiteral("/plant.qrj")),
                                QLatin1String(family));
        }
        const TBatchRun run = RunK7soft(dir.path(), documents.Path());
        QVERIFY2(run.ExitCode == 0, qPrintable(run.Lines.join(QLatin1Char('\n'))));
        QByteArray walk;
        const int walked = RunTool(QStringLiteral("python3"),
                                   {QStringLiteral(K7_SOURCE_DIR "/tests/build/walk_canopen.py"),
                                    dir.filePath(QStringLiteral("K7S/plant.bin")), QStringLiteral("--slave")},
                                   &walk);
        QVERIFY2(walked == 0, walk.constData());
    }

    // The add operation refuses a 33rd node and leaves the port as it was.
    void addOperationRefusesAFullPort()
    {
        TNetworkFixture f;
        // Starts at 1 because the fixture already has one node: 31 more make exactly 32, a full
        // table.
        for (int i = 1; i < 32; ++i)
            f.AddPlainNode(10 + i, QStringLiteral("N%1").arg(i));
        QVERIFY_THROWS_EXCEPTION(K7Exception, f.Project->AddNetRemote(f.Controller, f.Port(), FixtureEds()));
        // Count and first node are checked after the exception, to show that the refused node was
        // neither left in the port nor written over an existing one.
        QCOMPARE(f.Port().Count(), 32);
        QCOMPARE(f.Node(0).Name, QStringLiteral("QA_IO8_TERMINAL_1"));
        QCOMPARE(f.Node(0).DeviceType, QStringLiteral("QA IO8 Terminal"));
    }
};

QTEST_GUILESS_MAIN(TestCanopenBuild)
#include "tst_canopen.moc"
