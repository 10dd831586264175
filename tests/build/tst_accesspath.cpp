// The access-path files of the CPU's ports and of the communication
// modules, built from the access-path fixture project; and its batch
// build, whose files python3 walks.
#include "build/accesspath/AccessPathBuilder.h"
#include "build/accesspath/SectionedFile.h"
#include "build/driver/BinWriter.h"
#include "build/driver/Builder.h"
#include "build/driver/MotorolaList.h"
#include "build/image/ImageAssembler.h"
#include "build/image/ImageFiles.h"
#include "build/image/ImageLayout.h"
#include "build/result/BuildResult.h"
#include "hardware/accesspath/AccessPath.h"
#include "hardware/accesspath/AccessPathFrame.h"
#include "hardware/accesspath/FramesetContainer.h"
#include "hardware/catalog/DeviceProfile.h"
#include "hardware/devices/Device.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/globals/IECGlobalVariables.h"
#include "model/iec/IECDataTypes.h"
#include "model/iec/IECReference.h"
#include "platform/Dialogs.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "project/project/ProjectFile.h"
#include "support/AccessPathProject.h"
#include "support/BuildFixtures.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace K7Test;

namespace {

// The access-path fixture in a temporary folder, its access path built
// alone or the whole controller built.
struct TAccess {
    TRecordedMessages Messages;
    TScriptedDialogs Dialogs;
    TDialogsScope DialogsScope{Dialogs};
    QTemporaryDir Dir;
    std::unique_ptr<TProject> Project;
    TController *Controller = nullptr;
    TBuildResult Result;
    TAccessPathBuilder Builder;

    explicit TAccess(const QString &family = QStringLiteral("K7M"))
    {
        Project = MakeAccessPathProject(Dir.filePath(QStringLiteral("plant.qrj")), family);
        Controller = Project->Controllers()[0];
        Builder.SetController(Controller);
    }
    void Build() { Builder.Build(Result); }
    // The message of the build's refusal; empty when it built.
    QString Refusal()
    {
        try {
            Build();
        } catch (const K7Exception &e) {
            return e.Message();
        }
        return QString();
    }
    QString Name(const QString &part) const { return Controller->GetBaseCompiledFileName() + part; }
    // A file among the outputs; empty when none.
    QByteArray Output(const QString &fileName) const
    {
        const QByteArray *bytes = Result.Outputs().Find(fileName);
        return bytes ? *bytes : QByteArray();
    }
    QByteArray Module(int code) const
    {
        const TConfigurableDevice *entry = Builder.Find(DeviceOfCode(*Controller, code));
        return entry && entry->Count() ? Output(entry->GetBinFile(0)) : QByteArray();
    }
    TFramesetContainer *Port(int code, const char *port) const
    {
        return PortFrameset(*Controller, code, QLatin1String(port));
    }
    TIECReference *Variable(const char *name) const
    {
        return Controller->GlobalDB()->FindVariable(QLatin1String(name));
    }
    int Address(const char *name) const { return int(Variable(name)->IOAddress()); }
    QString Log() const { return (Messages.Sink.Build + Messages.Sink.Messages).join(QLatin1Char('\n')); }
};

// Word n of the record or section at that offset.
int Word(const QByteArray &file, int offset, int n)
{
    return int(ReadW16(file, offset + 2 * n));
}

int BigEndian(const QByteArray &image, int offset)
{
    return (uint8_t(image[offset]) << 8) | uint8_t(image[offset + 1]);
}

// A structure type of the application (X: INT, Y: DINT, or no members),
// made after the project, which starts the application's types afresh, and
// removed again when the guard goes.
struct TStructureType {
    TIECDataType *Type = nullptr;
    TStructureType() = default;
    void Create(const char *name, bool members)
    {
        Type = IECDataTypes().Add(QLatin1String(name), dtkUserDefined, QStringLiteral("Application"), scApplication,
                                  nullptr, QString(), 0);
        if (members) {
            Type->AddMember(QStringLiteral("X"), IECDataTypes().Find(QStringLiteral("INT")), 0);
            Type->AddMember(QStringLiteral("Y"), IECDataTypes().Find(QStringLiteral("DINT")), 0);
        }
        Type->RefreshSize();
    }
    ~TStructureType()
    {
        const int index = IECDataTypes().IndexOf(Type);
        if (Type && index >= 0)
            IECDataTypes().Delete(index);
    }
    TStructureType(const TStructureType &) = delete;
    TStructureType &operator=(const TStructureType &) = delete;
};

} // namespace

class TestAccessPath : public QObject {
    Q_OBJECT

private slots:
    // Which devices get files, and their names.
    void filesOfTheDevices()
    {
        TAccess p;
        p.Build();
        QCOMPARE(p.Builder.Count(), 5);
        const TConfigurableDevice *cpu = p.Builder.FindFirst(DC_CPU);
        QVERIFY(cpu);
        QCOMPARE(cpu->Count(), 2);
        QCOMPARE(cpu->GetBinFile(0), p.Name(QStringLiteral("background1.bin")));
        QCOMPARE(cpu->GetBinFile(1), p.Name(QStringLiteral("background2.bin")));
        QCOMPARE(cpu->PortOf(1), 1);
        const TDevice *serial = DeviceOfCode(*p.Controller, SerialModule);
        QCOMPARE(p.Builder.Find(serial)->GetBinFile(0),
                 p.Name(QStringLiteral("slaveDevice") + serial->GetSlotDescription() + QStringLiteral(".bin")));
        QCOMPARE(p.Builder.Find(DeviceOfCode(*p.Controller, Lnk05Module))->GetBinFile(0),
                 p.Name(QStringLiteral("slaveDevice3.bin")));
        QCOMPARE(p.Module(Lnk05Module).size(), 4112);
        QCOMPARE(p.Module(ModbusModule).size(), 4128);
        // A module's file is its configuration for the chassis line's table.
        QCOMPARE(p.Result.ModuleConfiguration(serial->Id), p.Builder.Find(serial)->GetBinFile(0));
    }

    // The serial module: port records, then port A's Modbus frames and port
    // B's alarm, refresh and controller-protocol records.
    void serialModuleRecords_data()
    {
        QTest::addColumn<QString>("at"); // "port1", "port2", "records1", "records2"
        QTest::addColumn<int>("record");
        QTest::addColumn<QList<int>>("words"); // -1: the address of `variable`
        QTest::addColumn<QString>("variable");
        // Modbus master, 2 records, net id 1, 57600 baud, 200 ms and 10 ms,
        // no parity with 1 stop bit, address mode, RS232.
        QTest::newRow("port A") << "port1" << 0 << QList<int>{3, 2, 1, 57600, 20, 1, 1, 0xFFFF, 0, 232} << "";
        QTest::newRow("port B") << "port2" << 0 << QList<int>{1, 3, 1, 57600, 20, 1, 1, 0xFFFF, 0, 232} << "";
        // Holding registers from decimal 40001: register 40000, read, 10.
        QTest::newRow("registers from 40001")
            << "records1" << 0 << QList<int>{0xFFFF, 10, -1, 40000, 1, 10, 1, 3, 3, 0xFFFF, 0xFFFF} << "%MW300";
        QTest::newRow("coils written") << "records1" << 1 << QList<int>{0xFFFF, 10, -1, 0, 0, 8, 1, 15, 6, 0xFFFF}
                                       << "%MX200";
        QTest::newRow("alarms") << "records2" << 0 << QList<int>{0xFFFF, 0, -1, 0xFFFF, 1, 2, 0xFFFF} << "%MX300";
        QTest::newRow("refresh") << "records2" << 1 << QList<int>{0xFFFF, 0, -1, 0xFFFF, 0, 2, 0xFFFF} << "%MX310";
        // Refreshed by the second variable of the sequence; 250 ms in
        // units of 10 ms.
        QTest::newRow("controller protocol")
            << "records2" << 2 << QList<int>{1, 25, -1, 30, 1, 4, 5, 0xE0, 3, 0xFFFF, 0xFFFF} << "%MW400";
    }
    void serialModuleRecords()
    {
        QFETCH(QString, at);
        QFETCH(int, record);
        QFETCH(QList<int>, words);
        QFETCH(QString, variable);
        TAccess p;
        p.Build();
        const QByteArray file = p.Module(SerialModule);
        int offset = at == "port1" ? 256 : at == "port2" ? 288 : 0;
        if (at.startsWith(QLatin1String("records")))
            offset = int(ReadW32(file, at == "records1" ? 24 : 28)) + 32 * record;
        for (int n = 0; n < words.size(); ++n) {
            const int expected = words[n] < 0 ? p.Address(qPrintable(variable)) : words[n];
            QVERIFY2(Word(file, offset, n) == expected,
                     qPrintable(QStringLiteral("word %1: %2").arg(n + 1).arg(Word(file, offset, n))));
        }
    }

    // Frames the formats cannot hold stop the build with their message.
    void refusedFrames_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        QTest::newRow("DINT, 6 bytes")
            << "lnk05 %MD20 6"
            << "Number of bytes for frame 1 for slave 8250.15 port Port B must be multiple of "
               "variable data size";
        QTest::newRow("DINT, 253 bytes")
            << "lnk05 %MD20 253"
            << "Number of bytes for frame 1 for slave 8250.15 port Port B must be between 4 and 252";
        QTest::newRow("no coil") << "modbus 15 0"
                                 << "Access Path frame 2 at 8250.15.Port A must have at least 1 "
                                    "variable quantity.";
        QTest::newRow("257 coils") << "modbus 15 257"
                                   << "Frame 2 for 8250.15.Port A must have up to 256 variables";
        QTest::newRow("refresh without a sequence") << "norefresh"
                                                    << "Frame 1 for 8250.15.Port B can't have a refresh variable.";
        QTest::newRow("refresh outside the sequence")
            << "refresh %MX320"
            << "Frame 1 for 8250.15.Port B must have a BOOL variable for Event Variable Refresh "
               "wich is inside of range programed.";
        QTest::newRow("250 bytes of DP input") << "dp"
                                               << "Access Path 8250.15P port DP has more than 244 bytes of input";
        QTest::newRow("7130.15R, 129 bytes")
            << "image 129"
            << "Number of bytes for frame 1 for slave 7130.15R port Port A must be between 1 and 128";
        QTest::newRow("7130.15M, 33 registers") << "mimage 33"
                                                << "Frame 1 for 7130.15M.Port A must have up to 32 variables";
        QTest::newRow("7130.15R, net id 32")
            << "image net 32"
            << "Remote Net Id for frame 1 for slave 7130.15R port Port A must be between 1 and 32";
    }
    void refusedFrames()
    {
        QFETCH(QString, change);
        QFETCH(QString, message);
        TAccess p;
        const QStringList c = change.split(QLatin1Char(' '));
        auto *lnk05 = static_cast<TAccessPathFrameLnk05 *>(p.Port(SerialModule, "Port B")->GetItem(0));
        auto *coils = static_cast<TAccessPathFrameModbus *>(p.Port(SerialModule, "Port A")->GetItem(1));
        auto *image = static_cast<TAccessPathFrameLnk05 *>(p.Port(Lnk05Module, "Port A")->GetItem(0));
        if (c[0] == "lnk05") {
            lnk05->LocalVariable = c[1];
            lnk05->VariableQty = c[2].toInt();
        } else if (c[0] == "modbus") {
            coils->VariableQty = c[2].toInt();
        } else if (c[0] == "norefresh") {
            p.Port(SerialModule, "Port B")->RefreshVariablesQty = 0;
        } else if (c[0] == "refresh") {
            lnk05->RefreshEventVariable = c[1];
        } else if (c[0] == "dp") {
            TFramesetContainer *dp = p.Port(ProfibusModule, "DP");
            dp->Clear();
            for (auto [bytes, direction] : {std::pair{200, pdInOut}, std::pair{50, pdIn}}) {
                auto *frame = static_cast<TAccessPathFrameProfibusDP *>(dp->Add(false));
                frame->LocalVariable = QStringLiteral("%MW510");
                frame->BytesQty = bytes;
                frame->Direction = direction;
            }
        } else if (c[0] == "mimage") {
            static_cast<TAccessPathFrameModbus *>(p.Port(ModbusModule, "Port A")->GetItem(0))->VariableQty =
                c[1].toInt();
        } else if (c[1] == "net") {
            image->RemoteNetId = c[2].toInt();
        } else {
            image->VariableQty = c[1].toInt();
        }
        QCOMPARE(p.Refusal(), message);
    }

    // Both module images: records, baud codes and parity bytes.
    void moduleImages_data()
    {
        QTest::addColumn<int>("module");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("receive from net id 5") << int(Lnk05Module) << 5 << QByteArray("\x85", 1);
        QTest::newRow("send to net id 3") << int(Lnk05Module) << 11 << QByteArray("\x03", 1);
        QTest::newRow("19200 baud") << int(Lnk05Module) << 4105 << QByteArray("\x19", 1);
        QTest::newRow("38400 baud") << int(Lnk05Module) << 4107 << QByteArray("\x57", 1);
        QTest::newRow("odd parity, 2 stop bits") << int(ModbusModule) << 4110 << QByteArray("\xff\xfa", 2);
        QTest::newRow("time-outs and modes") << int(Lnk05Module) << 4096 << QByteArray("\x14\x14\x00\xff", 4);
        QTest::newRow("slave port alarms") << int(Lnk05Module) << 4108 << QByteArray("\x00\xff\xff\xff", 4);
        QTest::newRow("Modbus image's tail") << int(ModbusModule) << 4112 << QByteArray("\x00\xff", 2);
    }
    void moduleImages()
    {
        QFETCH(int, module);
        QFETCH(int, offset);
        QFETCH(QByteArray, bytes);
        TAccess p;
        p.Build();
        QCOMPARE(p.Module(module).mid(offset, bytes.size()).toHex(' '), bytes.toHex(' '));
    }

    // A send frame to net id 5 clears bit 7 where a receive frame sets it.
    void sendFrameToNetIdFive()
    {
        TAccess p;
        static_cast<TAccessPathFrameLnk05 *>(p.Port(Lnk05Module, "Port A")->GetItem(1))->RemoteNetId = 5;
        p.Build();
        QCOMPARE(int(uint8_t(p.Module(Lnk05Module)[11])), 0x05);
    }

    // Function 3 on a BYTE[3] exchanges 3 bytes in 2 registers; the local
    // address passes the array's count and first index.
    void byteArrayInRegisters()
    {
        TAccess p;
        TIECReference *bytes = AddBigEndianGlobal(*p.Controller, "Bytes3", "BYTE", 2, 0);
        bytes->SetIsMotorola(false);
        // First in its data block: the range check counts an array's
        // elements from the array's position in its block.
        auto *block = static_cast<TIECGlobalVariables *>(bytes->Owner());
        block->MoveVariable(block->Count() - 1, 0);
        block->SetVariablesAddresses(block->InitialAddress);
        static_cast<TAccessPathFrameModbus *>(p.Port(ModbusModule, "Port A")->GetItem(0))->LocalVariable =
            QStringLiteral("Bytes3");
        auto *frame = static_cast<TAccessPathFrameModbus *>(p.Port(ModbusModule, "Port A")->GetItem(0));
        frame->VariableQty = 3;
        p.Build();
        const QByteArray image = p.Module(ModbusModule);
        QCOMPARE(int(uint8_t(image[4])), 2);
        QCOMPARE(BigEndian(image, 2048 + 1), int(bytes->IOAddress()) + 4);
        QCOMPARE(int(uint8_t(image[2048 + 7])), 3);
        // The next frame's data follows 3 bytes later.
        QCOMPARE(BigEndian(image, 1024 + 2), 512 + 3);
    }

    // Frames of 128 bytes at most share one data area of both ports, from
    // 512 to 1535: seven of 128 bytes and one of 127 fill it, one byte more
    // is refused.
    void sharedDataArea()
    {
        TAccess p;
        TIECReference *block = AddBigEndianGlobal(*p.Controller, "Block", "BYTE", 127, 0);
        block->SetIsMotorola(false);
        const QList<int> sizes[2] = {{128, 128, 128, 128}, {128, 128, 128, 127}};
        for (int port = 0; port < 2; ++port) {
            TFramesetContainer *f = p.Port(Lnk05Module, port == 0 ? "Port A" : "Port B");
            f->ActivityCommMode = acmMaster;
            f->Clear();
            for (int bytes : sizes[port]) {
                auto *frame = static_cast<TAccessPathFrameLnk05 *>(f->Add(false));
                frame->LocalVariable = QStringLiteral("Block");
                frame->VariableQty = bytes;
            }
        }
        p.Build();
        const QByteArray image = p.Module(Lnk05Module);
        // Table B of port B, its fourth frame: the exchange offset went
        // back to 256 whenever the next frame would have passed 512.
        const int last = 3072 + 3 * 9;
        QCOMPARE(BigEndian(image, last + 5), 512 + 7 * 128);
        QCOMPARE(BigEndian(image, last + 3), 256 + 128);
        QCOMPARE(BigEndian(image, last - 9 + 3), 256);
        auto *more = static_cast<TAccessPathFrameLnk05 *>(p.Port(Lnk05Module, "Port B")->Add(false));
        more->LocalVariable = QStringLiteral("Block");
        more->VariableQty = 1;
        QCOMPARE(p.Refusal(), QStringLiteral("Slave 7130.15R port Port B exceeds 1024 bytes of frames configuration."));
    }

    // The CPU's port files: a 12-byte header, 14 in the chassis line; the
    // frames' refresh time in ms, coils counted from 0.
    void cpuPortFiles_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("header");
        QTest::newRow("jumper line") << "K7M" << 12;
        QTest::newRow("chassis line") << "K7S" << 14;
    }
    void cpuPortFiles()
    {
        QFETCH(QString, family);
        QFETCH(int, header);
        TAccess p(family);
        p.Build();
        const QByteArray com1 = p.Output(p.Name(QStringLiteral("background1.bin")));
        const QByteArray com2 = p.Output(p.Name(QStringLiteral("background2.bin")));
        QCOMPARE(com1.size(), header + 2 * 12);
        QCOMPARE(Word(com1, 0, 5), 200);
        if (header == 14)
            QCOMPARE(Word(com1, 0, 6), 1);
        QCOMPARE(Word(com1, header, 1), 250);
        QCOMPARE(Word(com1, header, 2), p.Address("%MW100"));
        QCOMPARE(Word(com2, 0, 0), 1);
        QCOMPARE(Word(com2, header, 3), 40000);
        QCOMPARE(int(uint8_t(com2[header + 12 + 8])), 15);
        QCOMPARE(int(uint8_t(com2[header + 11])), 3);      // INT
        QCOMPARE(int(uint8_t(com2[header + 12 + 11])), 7); // BOOL
    }

    // A slave first port and a master second one: only the second file,
    // listed second, and only master B in the image; a port without a
    // frameset writes nothing.
    void cpuMasterBOnly_data()
    {
        QTest::addColumn<bool>("dropFrameset");
        QTest::newRow("slave port") << false;
        QTest::newRow("port without frameset") << true;
    }
    void cpuMasterBOnly()
    {
        QFETCH(bool, dropFrameset);
        TAccess p;
        TFramesetContainer *com1 = CpuFrameset(*p.Controller, QStringLiteral("COM1"));
        if (dropFrameset)
            p.Controller->AccessPath()->Delete(com1);
        else
            com1->ActivityCommMode = acmSlave;
        TBuilder builder;
        QVERIFY2(builder.Build(p.Controller), qPrintable(p.Log()));
        const TConfigurableDevice *cpu = builder.AccessPathBuilder().FindFirst(DC_CPU);
        QCOMPARE(cpu->Count(), 2);
        QVERIFY(!builder.Result().Outputs().Find(cpu->GetBinFile(0)));
        QVERIFY(builder.Result().Outputs().Find(cpu->GetBinFile(1)));
        QCOMPARE(builder.FMainFAT.FMasterAAdress, ImageLayout::AbsentAddress);
        QVERIFY(builder.FMainFAT.FMasterBAdress != ImageLayout::AbsentAddress);
        QCOMPARE(builder.MasterFile(1), cpu->GetBinFile(1));
        QVERIFY(!QFileInfo::exists(cpu->GetBinFile(0)));
    }

    // A profile or access path without the framesets a format needs is
    // refused, naming the module and the port, before anything is read.
    // The status of a PROFIBUS-DP port fills its variable and the two
    // UINTs after it: the build counts all three as used, so none of them
    // is reported as declared but never used.
    void profibusStatusUsesItsThreeVariables()
    {
        TAccess p;
        TIECReference *second = AddGlobal(*p.Controller, "DpStatus2", "UINT", 0, 0);
        TIECReference *third = AddGlobal(*p.Controller, "DpStatus3", "UINT", 0, 0);
        QList<TIECReference *> following;
        p.Controller->GlobalDB()->GetListOfSequences(p.Variable("DpStatus"), 2, false, following);
        QCOMPARE(following, QList<TIECReference *>({second, third}));
        std::vector<TIECReference *> used;
        p.Controller->GlobalDB()->RecordUses(&used);
        p.Build();
        p.Controller->GlobalDB()->RecordUses(nullptr);
        QVERIFY(std::find(used.begin(), used.end(), second) != used.end());
        QVERIFY(std::find(used.begin(), used.end(), third) != used.end());
    }

    void missingFramesets_data()
    {
        QTest::addColumn<int>("module");
        QTest::addColumn<QString>("port");
        QTest::newRow("serial module") << int(SerialModule) << "Port B";
        QTest::newRow("image, first port") << int(Lnk05Module) << "Port A";
        QTest::newRow("image, second port") << int(Lnk05Module) << "Port B";
    }
    void missingFramesets()
    {
        QFETCH(int, module);
        QFETCH(QString, port);
        TAccess p;
        // A frame the checks would refuse comes first: the framesets are
        // looked for before.
        static_cast<TAccessPathFrameLnk05 *>(p.Port(Lnk05Module, "Port A")->GetItem(0))->VariableQty = 0;
        p.Controller->AccessPath()->Delete(p.Port(module, qPrintable(port)));
        const QString model = module == SerialModule ? "8250.15" : "7130.15R";
        QCOMPARE(p.Refusal(), QStringLiteral("Couldn't find frames for slave %1 port %2").arg(model, port));
    }

    // The memory map lists the user area's groups in its own order (X, D,
    // W, T, R, A), unlike the user-area information (X, retentive X, W, D
    // ...); an empty user area gives its address and six zeros.
    void memoryMap()
    {
        TAccess p;
        p.Build();
        const QByteArray file = p.Module(SerialModule);
        QCOMPARE(file.mid(320, 14).toHex(' '), QByteArray("00 10 00 08 00 02 00 08 00 01 00 02 00 40"));
        p.Controller->GlobalDB()->UserArea.DestroyVariables();
        TSectionedFile empty(*p.Controller);
        empty.WriteMemoryMap();
        QCOMPARE(empty.Bytes().toHex(' '), QByteArray("00 10 00 00 00 00 00 00 00 00 00 00 00 00"));
    }

    // The variable map counts a STRING's registers up to its last
    // character; the controller's big-endian list counts one more.
    void variableMapAgainstTheBigEndianList()
    {
        TAccess p;
        p.Build();
        const QByteArray file = p.Module(SerialModule);
        const int map = int(ReadW32(file, 32));
        QCOMPARE(Word(file, map, 0), 2 * 12);
        const TIECReference *label = p.Variable("Label");
        const int string = map + 2 + 12;
        QCOMPARE(Word(file, string, 4), 2);
        QCOMPARE(Word(file, string, 5), 10); // characters
        QCOMPARE(Word(file, string, 2), int(label->IOAddress()) + 4);
        const QByteArray list = BuildMotorolaList(p.Controller);
        const int entry = 8 + 12;
        QCOMPARE(Word(list, entry, 0), Word(file, string, 0));
        QCOMPARE(Word(file, string, 1), Word(file, string, 0) + 4);
        QCOMPARE(Word(list, entry, 1), Word(list, entry, 0) + 5);
        QCOMPARE(Word(list, entry, 5), 0);
        // Without marked variables the map is a single 0 and its offset
        // stays absent.
        p.Variable("Counts")->SetIsMotorola(false);
        p.Variable("Label")->SetIsMotorola(false);
        p.Build();
        const QByteArray plain = p.Module(SerialModule);
        QCOMPARE(ReadW32(plain, 32), 0xFFFFFFFFu);
        QCOMPARE(Word(plain, plain.size() - 2, 0), 0);
    }

    // Two marked structures of one type and a frame on a third share one
    // member table; a structure without members gets no descriptor.
    void oneMemberTablePerStructureType()
    {
        TStructureType point;
        TStructureType empty;
        TAccess p;
        point.Create("PT", true);
        empty.Create("NOTHING", false);
        p.Variable("Counts")->SetIsMotorola(false);
        p.Variable("Label")->SetIsMotorola(false);
        const TIECReference *a = AddBigEndianGlobal(*p.Controller, "A", "PT", 0, 0);
        AddBigEndianGlobal(*p.Controller, "B", "PT", 0, 0);
        AddBigEndianGlobal(*p.Controller, "E", "NOTHING", 0, 0);
        AddBigEndianGlobal(*p.Controller, "C", "PT", 0, 0)->SetIsMotorola(false);
        auto *frame = static_cast<TAccessPathFrameModbus *>(p.Port(SerialModule, "Port A")->GetItem(0));
        frame->LocalVariable = QStringLiteral("C");
        frame->VariableQty = 1;
        p.Build();
        const QByteArray file = p.Module(SerialModule);
        const int map = int(ReadW32(file, 32));
        QCOMPARE(Word(file, map, 0), 2 * 12);
        const int table = 2 + 2 * 12;
        QCOMPARE(Word(file, map + 2, 5), table);
        QCOMPARE(Word(file, map + 2 + 12, 5), table);
        QCOMPARE(Word(file, int(ReadW32(file, 24)), 9), table);
        QCOMPARE(Word(file, map + table, 0), int(a->Size()));
        QCOMPARE(Word(file, map + table, 1), 2);
        QCOMPARE(Word(file, map + table, 2), 2); // INT
        QCOMPARE(Word(file, map + table, 4), 5); // DINT
        QCOMPARE(file.size(), map + table + 4 + 2 * 4);
    }

    // The serial module's parity words and the Modbus image's parity bytes
    // are the same whatever language the workbench shows.
    void parityUnderEveryLanguage()
    {
        QByteArray serial[3];
        QByteArray image[3];
        const char *languages[3] = {"en", "pt", "fr"};
        for (int i = 0; i < 3; ++i) {
            QVERIFY(SetLanguage(QLatin1String(languages[i])));
            TAccess p;
            p.Build();
            serial[i] = p.Module(SerialModule);
            image[i] = p.Module(ModbusModule);
        }
        QVERIFY(SetLanguage(QStringLiteral("en")));
        for (int i = 1; i < 3; ++i) {
            QCOMPARE(serial[i].toHex(' '), serial[0].toHex(' '));
            QCOMPARE(image[i].toHex(' '), image[0].toHex(' '));
        }
        QCOMPARE(Word(serial[0], 256, 6), 1);
        QCOMPARE(int(uint8_t(image[0][4110])), 0xFF);
    }

    // A stored Portuguese or French parity reads as its English form.
    void storedParityTexts_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("word");
        QTest::newRow("Par") << "Port A.parity=Par" << 2;
        QTest::newRow("Impar") << "Port A.parity=Impar" << 3;
        QTest::newRow("Nenhum, 2 stop bits") << "Port A.parity=Nenhum|Port A.stopbits=2" << 0;
        QTest::newRow("Paire") << "Port A.parity=Paire" << 2;
        QTest::newRow("Impaire") << "Port A.parity=Impaire" << 3;
        QTest::newRow("Aucun, 2 stop bits") << "Port A.parity=Aucun|Port A.stopbits=2" << 0;
    }
    void storedParityTexts()
    {
        QFETCH(QString, setting);
        QFETCH(int, word);
        TAccess p;
        DeviceOfCode(*p.Controller, SerialModule)->Metadata << setting.split(QLatin1Char('|'));
        p.Build();
        QCOMPARE(Word(p.Module(SerialModule), 256, 6), word);
    }

    // A single build writes the files into `bin`; python3 checks them with
    // the image's masters and, in the chassis line, the slave section.
    void singleBuildFiles_data()
    {
        QTest::addColumn<QString>("family");
        QTest::newRow("jumper line") << "K7M";
        QTest::newRow("chassis line") << "K7S";
    }
    void singleBuildFiles()
    {
        QFETCH(QString, family);
        TAccess p(family);
        TBuilder builder;
        QVERIFY2(builder.Build(p.Controller), qPrintable(p.Log()));
        TImageAssembler(builder).SaveImage();
        QByteArray walk;
        const int walked =
            RunTool(QStringLiteral("python3"),
                    {QStringLiteral(K7_SOURCE_DIR "/tests/build/walk_accesspath.py"),
                     ImageFileName(*p.Controller, TImageFile::Image), family, p.Dir.filePath(QStringLiteral("bin"))},
                    &walk);
        QVERIFY2(walked == 0, walk.constData());
    }

    // `k7soft <folder>` builds both fixture projects (and removes their bin
    // folders); python3 checks what the images beside them hold.
    void batchBuild()
    {
        TDocumentsFolder documents;
        QTemporaryDir dir;
        for (const char *family : {"K7M", "K7S"}) {
            QVERIFY(QDir(dir.path()).mkpath(QLatin1String(family)));
            WriteAccessPathProject(dir.filePath(QLatin1String(family) + QStringLiteral("/plant.qrj")),
                                   QLatin1String(family));
        }
        const TBatchRun run = RunK7soft(dir.path(), documents.Path());
        QVERIFY2(run.ExitCode == 0, qPrintable(run.Lines.join(QLatin1Char('\n'))));
        for (const char *family : {"K7M", "K7S"}) {
            const QString folder = dir.filePath(QLatin1String(family));
            QByteArray walk;
            const int walked = RunTool(QStringLiteral("python3"),
                                       {QStringLiteral(K7_SOURCE_DIR "/tests/build/walk_accesspath.py"),
                                        folder + QStringLiteral("/plant.bin"), QLatin1String(family)},
                                       &walk);
            QVERIFY2(walked == 0, qPrintable(QString::fromLocal8Bit(walk) + run.Lines.join(QLatin1Char('\n'))));
        }
    }

    // A controller-protocol frame of 6 bytes on a DINT stops the batch
    // build with the message as an error line.
    void batchBuildRefusesAFrame()
    {
        TDocumentsFolder documents;
        QTemporaryDir dir;
        auto project = MakeAccessPathProject(dir.filePath(QStringLiteral("plant.qrj")), QStringLiteral("K7M"));
        auto *frame = static_cast<TAccessPathFrameLnk05 *>(
            PortFrameset(*project->Controllers()[0], SerialModule, QStringLiteral("Port B"))->GetItem(0));
        frame->LocalVariable = QStringLiteral("%MD20");
        frame->VariableQty = 6;
        TProjectFile(*project).SaveProject(true);
        const TBatchRun run = RunK7soft(dir.path(), documents.Path());
        QCOMPARE(run.ExitCode, 1);
        const QString error = QStringLiteral("[ Error ]  Number of bytes for frame 1 for slave 8250.15 port Port B "
                                             "must be multiple of variable data size");
        QVERIFY2(run.Lines.join(QLatin1Char('\n')).contains(error), qPrintable(run.Lines.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(TestAccessPath)
#include "tst_accesspath.moc"
