// The hardware table's module sections and the CPU I/O table, built from
// small compositions of the catalog's devices; and the batch build of the
// module fixture projects, walked by python3.
#include "build/driver/BinWriter.h"
#include "build/driver/Builder.h"
#include "build/driver/PousFAT.h"
#include "build/hardware/CpuIOTable.h"
#include "build/hardware/HardwareFAT.h"
#include "build/image/ImageAssembler.h"
#include "build/image/ImageFiles.h"
#include "build/image/ImageLayout.h"
#include "hardware/catalog/DeviceProfile.h"
#include "hardware/devices/Device.h"
#include "hardware/devices/Devices.h"
#include "hardware/devices/IOVariableArea.h"
#include "model/checksum/Crc32.h"
#include "model/task/Tasks.h"
#include "platform/Dialogs.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "project/project/ProjectFile.h"
#include "support/BuildFixtures.h"
#include "support/ModulesProject.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace K7Test;

namespace {

// Lets the rows group digits for reading: "0000003f 0100" gives the six bytes 00 00 00 3f 01 00,
// in the order they have in the table.
QByteArray Hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// A project built in a temporary folder, its settings changed first.
struct TBuilt {
    // The order of these members matters. Messages and dialogs are in place before the project is
    // made, and the builder and project are destroyed before the folder and the dialogs they may
    // still use.
    TRecordedMessages Messages;
    TScriptedDialogs Dialogs;
    TDialogsScope DialogsScope{Dialogs};
    QTemporaryDir Dir;
    std::unique_ptr<TProject> Project;
    // Points into Project, which owns it.
    TController *Controller = nullptr;
    TBuilder Builder;
    bool Ok = false;

    // A project made in the folder by `make`, given the project file.
    template <typename TMake> explicit TBuilt(TMake make)
    {
        // Runs in the constructor body, when the members above already exist, so `make` can write
        // into Dir. The other two constructors delegate here with a lambda; capturing their
        // arguments by reference is fine because it is called at once.
        Project = make(Dir.filePath(QStringLiteral("plant.qrj")));
        Controller = Project->Controllers()[0];
    }
    explicit TBuilt(const QString &family)
        : TBuilt([&](const QString &file) { return MakeModulesProject(file, family); })
    {
    }
    TBuilt(const QString &family, int chassis, const QList<TPlacement> &placements)
        : TBuilt([&](const QString &file) { return MakeComposedProject(file, family, chassis, placements); })
    {
    }

    // Settings have to be changed before this call. Tests that expect a failure still read Table()
    // afterwards to see what was written.
    bool Build() { return Ok = Builder.Build(Controller); }
    TDevice *Device(int code) const
    {
        // Returns the first match, passing over devices without a profile. The tests use the
        // result without a check, so a code they ask for must be part of their composition.
        for (int i = 0; i < Controller->Devices()->Count(); ++i)
            if (TDevice *d = Controller->Devices()->GetItem(i); d->Profile && d->Profile->Code == code)
                return d;
        return nullptr;
    }
    QByteArray Output(const QString &file) const
    {
        // A file that was not built and a file that is empty both come back as an empty array.
        const QByteArray *bytes = Builder.Result().Outputs().Find(file);
        return bytes ? *bytes : QByteArray();
    }
    QByteArray Table() const { return Output(Builder.FHardwareFAT.FFileName); }
    // The file offset of the section a header slot names; -1 when empty.
    int Section(int slot) const
    {
        // The header holds absolute addresses. Taking off the table's initial address turns them
        // into offsets in Table(), the form all the tests below compute with.
        const uint32_t address = ReadW32(Table(), slot);
        return address == ImageLayout::AbsentAddress ? -1 : int(address - Builder.FHardwareFAT.FInitialAddress);
    }
    QString Log() const { return (Messages.Sink.Build + Messages.Sink.Messages).join(QLatin1Char('\n')); }
};

float Float(const QByteArray &bytes, int offset)
{
    // Copies the bits instead of casting the pointer, which the language does not allow for
    // reading one type as another. The bytes 00 00 00 3f become 0x3F000000, which is 0.5.
    const uint32_t bits = ReadW32(bytes, offset);
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

// Most tests build a small composition through TBuilt, find a section through its slot in the
// table header and compare bytes at fixed offsets in it. The tests for slave buffers and CPU I/O
// modes call one table builder directly with a hand-filled TBuildResult, and the last ones check
// the files on disk with an external script.
class TestHardware : public QObject {
    Q_OBJECT

private slots:
    // Which sections each task list gets, and their sizes.
    void sectionSizes_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("size"); // -1: empty, its slot 0xFFFFFFFF
        // The slave sections of the chassis line also carry the serial
        // module's configuration file: -(n + 1) for n records and the file.
        // Scan: two digital input modules (the multiplex module has no
        // input record in the jumper line), a PT100 and a thermocouple
        // group, two slaves, both counters, the multiplex record.
        QTest::newRow("K7M scan inputs") << "K7M" << 16 << 2 * 10 + 2;
        // A fixed size whatever the number of modules: 8 sub-blocks of 128 bytes.
        QTest::newRow("K7M scan temperature") << "K7M" << 36 << 1024;
        QTest::newRow("K7M scan slaves") << "K7M" << 40 << 2 + 2 * 14;
        QTest::newRow("K7M scan counters") << "K7M" << 44 << 8;
        QTest::newRow("K7M scan multiplex") << "K7M" << 48 << 12;
        // The event entry: the inputs its setting enables, nothing else.
        QTest::newRow("K7M event inputs") << "K7M" << 52 << 10 + 2;
        QTest::newRow("K7M event analog") << "K7M" << 60 << -1;
        QTest::newRow("K7M event counters") << "K7M" << 68 << -1;
        QTest::newRow("K7M time inputs") << "K7M" << 76 << 10 + 2;
        QTest::newRow("K7M time analog inputs") << "K7M" << 84 << 16 + 6;
        QTest::newRow("K7M time analog outputs") << "K7M" << 88 << 16 + 6;
        QTest::newRow("K7M time slaves") << "K7M" << 92 << 2 + 14;
        QTest::newRow("K7M time counters") << "K7M" << 96 << 8;
        QTest::newRow("K7S scan inputs") << "K7S" << 16 << 3 * 16 + 2;
        QTest::newRow("K7S scan temperature") << "K7S" << 36 << 2 * (16 + 24) + 2;
        // The size is worked out after the build: -3 stands for two slaves, so 32 * 2 = 64 bytes
        // and then the length of the serial module's file.
        QTest::newRow("K7S scan slaves") << "K7S" << 40 << -3;
        QTest::newRow("K7S no multiplex record") << "K7S" << 48 << -1;
        QTest::newRow("K7S no turn-off") << "K7S" << 32 << -1;
        QTest::newRow("K7S event inputs") << "K7S" << 60 << 16 + 2;
        QTest::newRow("K7S event analog") << "K7S" << 68 << -1;
        // The sum 14 + 24 + 6 gives 44 bytes, already a multiple of 4, so the next section follows
        // without padding.
        QTest::newRow("K7S time analog inputs") << "K7S" << 88 << 14 + 6 * 4 + 6;
        QTest::newRow("K7S time slaves") << "K7S" << 96 << -2;
    }
    void sectionSizes()
    {
        QFETCH(QString, family);
        QFETCH(int, slot);
        QFETCH(int, size);
        TBuilt p(family);
        QVERIFY2(p.Build(), qPrintable(p.Log()));
        const int start = p.Section(slot);
        // The file's length is known just after the build, so the coded sizes are resolved here:
        // -2 gives 32 * 1 and -3 gives 32 * 2, each plus the file. The value becomes positive and
        // skips the check for an empty section below.
        if (size <= -2) {
            const QString serial = p.Builder.Result().ModuleConfiguration(p.Device(601)->Id);
            size = 32 * (-size - 1) + int(p.Output(serial).size());
        }
        if (size < 0) {
            QCOMPARE(start, -1);
            return;
        }
        // A section can't start at 0, since the header stands there.
        QVERIFY(start > 0);
        QCOMPARE(start % 4, 0);
        // The next section starts right after it, on a multiple of 4.
        int next = int(p.Builder.FHardwareFAT.FTotalSize);
        for (int s = 8; s < int(ReadW16(p.Table(), 2)); s += 4)
            if (const int other = p.Section(s); other > start && other < next && (s < 52 || s > 56 || family == "K7M"))
                next = other;
        // Rounds up to a multiple of 4: a section at 100 with 22 bytes ends at 122, and the next
        // one starts at 124.
        QCOMPARE(next, (start + size + 3) & ~3);
    }

    // Records of the scan lists, byte by byte.
    void records_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("at"); // offset in the section
        QTest::addColumn<QByteArray>("bytes");
        // 16 points (code 1) with hot swap (+ 6), kept: 7, 0x80.
        QTest::newRow("K7M hot-swap input") << "K7M" << 16 << 10 << Hex("07 80");
        QTest::newRow("K7M CPU inputs, 8 points") << "K7M" << 16 << 0 << Hex("00 00");
        QTest::newRow("K7M input section end") << "K7M" << 16 << 20 << Hex("ffff");
        // Range 2000 / 4000 = 0.5; INT channel type 1, channel word 0x0787.
        QTest::newRow("K7M analog scale") << "K7M" << 24 << 0 << Hex("0000003f 0100");
        QTest::newRow("K7M analog channel word") << "K7M" << 24 << 10 << Hex("8707 ffff ffff");
        QTest::newRow("K7M multiplex codes") << "K7M" << 48 << 0 << Hex("01 03");
        QTest::newRow("K7M multiplex end") << "K7M" << 48 << 8 << Hex("ffff ffff");
        QTest::newRow("K7M counters") << "K7M" << 44 << 0 << Hex("0000 0000 ffff ffff");
        QTest::newRow("K7M slave header") << "K7M" << 40 << 0 << Hex("02 ff");
        QTest::newRow("K7M single-port generic") << "K7M" << 40 << 6 << Hex("ff ff");
        // The first slave record takes 14 bytes after the 2-byte header, so the second begins at
        // 16 and this is its offset 6.
        QTest::newRow("K7M standard tail") << "K7M" << 40 << 16 + 6 << Hex("ffff ffff ff ff ff ff");
        // VarByte 3, TypeByte 48, slot 2: 0x1000; kept: 0x8000; 16 points.
        QTest::newRow("K7S input record") << "K7S" << 16 << 16 << Hex("03 30 0010");
        QTest::newRow("K7S keep and bytes") << "K7S" << 16 << 16 + 10 << Hex("0080 0200 ffff");
        // The third record starts at 32, and its byte count stands at 12 as in the record above.
        // Twelve points need two bytes, the same as sixteen.
        QTest::newRow("K7S 12 keys") << "K7S" << 16 << 32 + 12 << Hex("0200");
        QTest::newRow("K7S slot index and mask") << "K7S" << 24 << 2 << Hex("0018");
        // The mask 0x0005 has bits 0 and 2 set, while the quantity is 4, so the quantity is not
        // simply the number of bits in the mask.
        QTest::newRow("K7S mask and quantity") << "K7S" << 24 << 10 << Hex("0500 0400");
        QTest::newRow("K7S slave count") << "K7S" << 40 << 0 << Hex("0200");
        QTest::newRow("K7S no buffer") << "K7S" << 40 << 2 + 12 << Hex("0000 00000000");
    }
    void records()
    {
        QFETCH(QString, family);
        QFETCH(int, slot);
        QFETCH(int, at);
        QFETCH(QByteArray, bytes);
        TBuilt p(family);
        QVERIFY2(p.Build(), qPrintable(p.Log()));
        // An empty section gives -1, and the offsets would then select bytes from somewhere else
        // in the table. The check stops the test first.
        QVERIFY(p.Section(slot) > 0);
        QCOMPARE(p.Table().mid(p.Section(slot) + at, bytes.size()).toHex(' '), bytes.toHex(' '));
    }

    // Four PT100 channels, one record per sub-block; the thermocouple group
    // of the same sub-block follows, its second selector byte naming the
    // next enabled channel, round to the lowest.
    void temperatureBlock_data()
    {
        QTest::addColumn<QString>("disabled"); // a channel setting of the thermocouple module
        QTest::addColumn<int>("channel");
        QTest::addColumn<QByteArray>("selectors");
        // Taken together the rows give the selector of each channel: 03 for 1, 07 for 2, 02 for 3
        // and 06 for 4. The first byte is the channel's own and the second that of the next
        // enabled one, so channel 1 gives 03 07.
        QTest::newRow("1 -> 2") << "" << 1 << Hex("03 07");
        QTest::newRow("4 wraps to 1") << "" << 4 << Hex("06 03");
        // With channel 2 off, the second byte of channel 1 is that of channel 3, so 03 07 becomes
        // 03 02.
        QTest::newRow("1 skips 2") << "in2.enableScan=false" << 1 << Hex("03 02");
        QTest::newRow("4 wraps past a gap") << "in2.enableScan=false" << 4 << Hex("06 03");
    }
    void temperatureBlock()
    {
        QFETCH(QString, disabled);
        QFETCH(int, channel);
        QFETCH(QByteArray, selectors);
        TBuilt p(QStringLiteral("K7M"));
        if (!disabled.isEmpty())
            p.Device(502)->Metadata << disabled;
        QVERIFY2(p.Build(), qPrintable(p.Log()));
        const QByteArray t = p.Table();
        const int block = p.Section(36);
        // The PT100 group comes first in each sub-block, at multiples of 128: its scale at offset
        // 0 and the word 7 at offset 4.
        for (int k = 0; k < 4; ++k) {
            QCOMPARE(Float(t, block + 128 * k), 0.5f);
            QCOMPARE(int(ReadW16(t, block + 128 * k + 4)), 7);
        }
        // Offset 896 is 7 * 128, the start of the eighth sub-block. No module fills it, so its
        // first word is 0xFFFF.
        QCOMPARE(int(ReadW16(t, block + 896)), 0xFFFF);
        // The thermocouple record is the second of its sub-block, 16 bytes in. Channel 4 is at 128
        // * 3 + 16 = 400 from the start of the section.
        const int record = block + 128 * (channel - 1) + 16;
        QCOMPARE(int(ReadW16(t, record + 4)), 6);
        QCOMPARE(t.mid(record + 10, 2).toHex(' '), selectors.toHex(' '));
        // Sub-block 2 lost its thermocouple record with channel 2.
        QCOMPARE(int(ReadW16(t, block + 128 + 16)), disabled.isEmpty() ? 0 : 0xFFFF);
    }

    // Nine PT100 groups: the ninth record of a sub-block is an error and
    // never spills into the next sub-block.
    void ninthTemperatureRecord()
    {
        // Eight PT100 modules fill each sub-block exactly: 8 records of 16 bytes are 128 bytes.
        QList<TPlacement> placements{{110, {}}};
        for (int i = 0; i < 8; ++i)
            placements << TPlacement{501, {}};
        placements << TPlacement{901, {}};
        TBuilt p(QStringLiteral("K7M"), 203, placements);
        // The rack takes eight; the ninth comes from a project file.
        p.Controller->Devices()->Add(ShippedProfile(501));
        QVERIFY(!p.Build());
        QVERIFY2(p.Log().contains(QStringLiteral("Too many temperature channels 1: module 7080.04")),
                 qPrintable(p.Log()));
        const QByteArray t = p.Table();
        const int block = p.Section(36);
        // The eighth record starts at 7 * 16 = 112 and must be kept in full; the word 7 at offset
        // 4 marks it as a PT100 record.
        QCOMPARE(int(ReadW16(t, block + 7 * 16 + 4)), 7);
        // The next sub-block starts at 128, exactly where a ninth record would land. It still has
        // its own first record, with the same scale as the first sub-block's.
        QCOMPARE(int(ReadW16(t, block + 128 + 4)), 7);
        QCOMPARE(ReadW32(t, block + 128), ReadW32(t, block));
    }

    // A thermocouple group with no variable set after it has no cold
    // junction to point to: an error, and 0xFFFF in its place.
    void thermocoupleWithoutColdJunction()
    {
        TBuilt p(QStringLiteral("K7M"));
        // Keeps the thermocouple variables themselves and drops everything after them, which is
        // where the cold junction is looked for.
        p.Device(502)->Variables.resize(1);
        QVERIFY(!p.Build());
        QVERIFY2(p.Log().contains(QStringLiteral("Module 7081.04 (A7): a thermocouple group needs the cold-junction "
                                                 "variables after it.")),
                 qPrintable(p.Log()));
        // First sub-block, second record. The four bytes from offset 12 on are the ones that point
        // to the cold junction, and both words are filled with 0xFFFF.
        const int record = p.Section(36) + 16;
        QCOMPARE(p.Table().mid(record + 12, 4).toHex(' '), Hex("ffff ffff").toHex(' '));
    }

    // A module in a one-slot chassis: rack chassis 2 and slot 15, module
    // word 0xF800, and one deferred patch for the record that carries it.
    void oneSlotChassis()
    {
        TBuilt p(QStringLiteral("K7S"), 215, {{107, {}}, {901, {}}});
        TDevices &devices = *p.Controller->Devices();
        QVERIFY(devices.Add(nullptr, nullptr, ShippedProfile(211), 0));
        // The chassis added above is found by its number, 2, which is also the number expected in
        // the rack record below.
        TDevice *chassis = devices.GetChassis(2);
        QVERIFY(chassis);
        // The module takes the place of the chassis's slot 0, the one slot it has. The slot number
        // 15 in the table is therefore not its position in the chassis.
        QVERIFY(devices.Add(devices.GetSlotDevice(chassis, 0), chassis, ShippedProfile(304), 0));
        QVERIFY2(p.Build(), qPrintable(p.Log()));
        const QByteArray t = p.Table();
        const int rack = p.Section(12);
        // The rack section has a 6-byte record for each device with a profile, in list order.
        // Counting those ahead of the module gives the index of its record; a device without a
        // profile takes no record and must not be counted.
        const int module = devices.IndexOf(p.Device(304));
        int records = 0;
        for (int i = 0; i < module; ++i)
            records += devices.GetItem(i)->Profile ? 1 : 0;
        QCOMPARE(t.mid(rack + 6 * records + 2, 2).toHex(' '), Hex("02 0f").toHex(' '));
        const int inputs = p.Section(16);
        // 0xF800 is 15 << 11, or 0x7800, plus 0x8000. The slot 2 of the records test gives 0x1000
        // in the same way, as 2 << 11.
        QCOMPARE(int(ReadW16(t, inputs + 16 + 2)), 0xF800);
        const auto &patches = p.Builder.Result().BinModifiers();
        QCOMPARE(int(patches.size()), 1);
        // The patch has to point at the very word checked above, and it keeps both the word as
        // written and the option bit 0x8000.
        QCOMPARE(patches[0].offset, inputs + 16 + 2);
        QCOMPARE(int(patches[0].wordSaved), 0xF800);
        QCOMPARE(int(patches[0].wordOption), 0x8000);
        QCOMPARE(patches[0].fileName, p.Builder.FHardwareFAT.FFileName);
    }

    // The chassis line's slave section carries each module's configuration:
    // buffers from 32 bytes per module on, 4-aligned, with size and CRC; a
    // module without one takes no room.
    void slaveBuffers_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("fits");
        QTest::newRow("10 bytes") << 10 << true;
        // A configured file of no bytes is not the same as no configuration: it still goes through
        // the address, length and CRC checks of the first module.
        QTest::newRow("empty file") << 0 << true;
        QTest::newRow("65535 bytes") << 65535 << false; // larger than the table
        QTest::newRow("65536 bytes") << 65536 << false;
    }
    void slaveBuffers()
    {
        QFETCH(int, length);
        QFETCH(bool, fits);
        TBuilt p(QStringLiteral("K7S"), 215, {{107, {}}, {901, {}}, {601, {}}, {606, {}}});
        // A result filled by hand lets the row choose the length of the configuration. The table
        // is then built directly, without compiling the project.
        TBuildResult result;
        const QString file = p.Dir.filePath(QStringLiteral("serial.bin"));
        QByteArray config(length, 'c');
        result.Outputs().Put(file, config);
        // Ties the file to the module by its id. Module 606 gets none and so stands for the module
        // without a configuration.
        result.SetModuleConfiguration(p.Device(601)->Id, file);
        THardwareFAT fat;
        const TPousFAT programs;
        // The refusal is an exception here and not a logged message, and there is no table to look
        // at afterwards.
        if (!fits) {
            QVERIFY_THROWS_EXCEPTION(K7Exception, fat.Build(p.Controller, 0x2000, programs, result));
            return;
        }
        fat.Build(p.Controller, 0x2000, programs, result);
        const QByteArray t = fat.TableBytes();
        // 0x2000 is the start address given to Build above, so it comes off to turn the header's
        // address into an offset.
        const int start = int(ReadW32(t, 40)) - 0x2000;
        QCOMPARE(int(ReadW16(t, start)), 2);
        // Two modules reserve 2 * 32 = 64 bytes at the start of the section, and the first buffer
        // follows. The records need less: the count word and 18 bytes for each module end at 38.
        const int buffer = 0x2000 + start + 64;
        QCOMPARE(ReadW32(t, start + 2 + 8), uint32_t(buffer));
        // The length is a 16-bit field, at offset 12 of the record, between the buffer's address
        // and its CRC.
        QCOMPARE(int(ReadW16(t, start + 2 + 12)), length);
        QCOMPARE(ReadW32(t, start + 2 + 14), BufferCRC32(config.constData(), config.size()));
        QCOMPARE(t.mid(start + 64, length), config);
        // Ten bytes end at buffer + 10, so the next buffer starts at buffer + 12.
        const int next = int((uint32_t(buffer) + uint32_t(length) + 3) & ~3u);
        // The second record, at 2 + 18 = 20, still names the next free address, but with length
        // and CRC 0.
        QCOMPARE(ReadW32(t, start + 20 + 8), uint32_t(next));
        QCOMPARE(int(ReadW16(t, start + 20 + 12)), 0);
        QCOMPARE(ReadW32(t, start + 20 + 14), 0u);
        // The section is also put out as a file of its own, and it ends at the aligned end of the
        // last buffer.
        QCOMPARE(*result.Outputs().Find(p.Controller->BuildConfig2SlavesFileName()),
                 t.mid(start, next - 0x2000 - start));
    }

    // The same table whatever language the workbench shows: parity words
    // and the cold-junction default are read language-neutral.
    void sameBytesInPortuguese()
    {
        QByteArray tables[2];
        const char *languages[2] = {"en", "pt"};
        for (int i = 0; i < 2; ++i) {
            // The language is set before the project is made, so that making, reading and building
            // it all happen under that language.
            QVERIFY(SetLanguage(QLatin1String(languages[i])));
            TBuilt p(QStringLiteral("K7S"));
            // "Par" is the Portuguese word for even. It has to be understood with English shown as
            // well.
            p.Device(107)->Metadata << QStringLiteral("COM1.lnk05.parity=Par");
            QStringList &thermocouple = p.Device(502)->Metadata;
            // Without this line the setting falls back to its default, and that default is what
            // must not depend on the language.
            thermocouple.removeAll(QStringLiteral("coldJunction=false"));
            QVERIFY2(p.Build(), qPrintable(p.Log()));
            tables[i] = p.Table();
        }
        // Puts English back, because the tests that follow compare English messages.
        QVERIFY(SetLanguage(QStringLiteral("en")));
        QCOMPARE(tables[1].toHex(' '), tables[0].toHex(' '));
        // The serial-port section follows the header of one event and one
        // time entry.
        QCOMPARE(int(uint8_t(tables[0][60 + 20 + 24 + 7])), 2);
    }

    // Settings the table cannot express: an error naming the module, the
    // word 0xFFFF, and no half-written table.
    void refusedSettings_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("device");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("message");
        QTest::newRow("text for a key count") << "K7S" << 306 << "multiplexButtonsQty=many"
                                              << "The setting multiplexButtonsQty of module 7040.32 (A10) is not a "
                                                 "number: \"many\".";
        // An empty message marks a row whose build must succeed.
        QTest::newRow("thermocouple type") << "K7S" << 502 << "thermocoupleType=Q"
                                           << "";
    }
    void refusedSettings()
    {
        QFETCH(QString, family);
        QFETCH(int, device);
        QFETCH(QString, setting);
        QFETCH(QString, message);
        TBuilt p(family);
        QStringList &settings = p.Device(device)->Metadata;
        // The key keeps its '=' so that another setting that merely begins with the same letters
        // is not removed with it. The old line goes before the new one is added, so the module has
        // just one value for the key.
        const QString key = setting.section(QLatin1Char('='), 0, 0) + QLatin1Char('=');
        settings.erase(
            std::remove_if(settings.begin(), settings.end(), [&](const QString &line) { return line.startsWith(key); }),
            settings.end());
        settings << setting;
        QCOMPARE(p.Build(), message.isEmpty());
        if (!message.isEmpty())
            QVERIFY2(p.Log().contains(message), qPrintable(p.Log()));
    }

    void jumperOutsideTheTable()
    {
        TBuilt p(QStringLiteral("K7M"));
        // Must be set before the build, which then finds no address for this jumper position.
        p.Device(304)->GroupJumper = 2;
        QVERIFY(!p.Build());
        QVERIFY2(p.Log().contains(QStringLiteral("Module 7010.16 (A2): its settings give no jumper address.")),
                 qPrintable(p.Log()));
        // The second input record starts at 10, and its module word is at offset 2. It gets 0xFFFF
        // while the rest of the section is still laid out as usual.
        QCOMPARE(int(ReadW16(p.Table(), p.Section(16) + 10 + 2)), 0xFFFF);
    }

    // Point modes against the program's claims.
    void cpuIOModes_data()
    {
        QTest::addColumn<QStringList>("modes");
        QTest::addColumn<QStringList>("claims");
        QTest::addColumn<int>("word"); // offset of the word in the table
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("message"); // "" when none
        QTest::addColumn<bool>("high");
        QTest::newRow("all empty") << QStringList() << QStringList() << 0 << 0 << "" << false;
        // Input n has its word at 2 * (n - 1), so I1 is at 0 and I5 at 8. Outputs start at 16 in
        // the same way: Q2 is at 18 and Q7 at 28.
        QTest::newRow("bidirectional 2:1") << QStringList{"i1.config=aBiCounter21"}
                                           << QStringList{"cpu1", "precision1=,2:1"} << 0 << 0x40 << "" << true;
        // The message asks for NORMAL, but the table keeps the configured mode: the word is still
        // 2.
        QTest::newRow("counter without instance")
            << QStringList{"i3.config=aUniCounter"} << QStringList() << 4 << 2
            << "Input I3 is configured as Counter but no counter Function Block instance using this input was found "
               "in project. Set the input as NORMAL."
            << false;
        // I1 and I2 form one bidirectional counter, and the claim on I1 covers both. The next row
        // claims I2 alone, without I1 configured, and gets a message.
        QTest::newRow("second input judged by the first")
            << QStringList{"i1.config=aBiCounter", "i2.config=aBiCounter"}
            << QStringList{"cpu1", "precision1=,1:1", "precision2=,1:1"} << 2 << 0x20 << "" << false;
        QTest::newRow("second input without the first") << QStringList{"i2.config=aBiCounter"} << QStringList{"cpu2"}
                                                        << 2 << 0x20 << "Input I2 is configured as Counter" << false;
        // The flag for high precision follows the configured 2:1 mode, even though the claim asked
        // for 1:1 and the build complains.
        QTest::newRow("wrong precision") << QStringList{"i1.config=aUniCounter21"}
                                         << QStringList{"cpu1", "precision1=,1:1"} << 0 << 4
                                         << "Input I1 must be configured as Counter of precision 1:1" << true;
        QTest::newRow("PTO left normal") << QStringList() << QStringList{"pto1"} << 16 << 0
                                         << "CPU output Q1 must be set to PTO when a PTO Function Block instance "
                                            "exists in project."
                                         << false;
        QTest::newRow("PTO set") << QStringList{"q1.config=pto"} << QStringList{"pto1"} << 16 << 2 << "" << false;
        QTest::newRow("PWM without instance")
            << QStringList{"q2.config=pwm"} << QStringList() << 18 << 1
            << "Output Q2 is set as PWM but no PWM Function Block instance using this output was found in project."
            << false;
        QTest::newRow("Q7 left normal") << QStringList{"i1.config=aUniCounter"} << QStringList{"hs1"} << 28 << 0
                                        << "CPU output Q7 must be set to Counter 1 Status when a HS_COUNTER Function "
                                           "Block instance exists in project."
                                        << false;
        QTest::newRow("counter status") << QStringList{"i1.config=aUniCounter", "q7.config=counter1"}
                                        << QStringList{"hs1"} << 28 << 1 << "" << false;
        QTest::newRow("two counters on one input")
            << QStringList{"i4.config=aBiCounter"} << QStringList{"cpu4", "angle4"} << 6 << 0x20
            << "Function Blocks HS_COUNTER, CPU_COUNTER and ANGLE_COUNTER can't use simultaneously CPU input I4"
            << false;
        QTest::newRow("interrupt of an enabled task")
            << QStringList{"i3.config=interruption"} << QStringList() << 4 << 1 << "" << false;
        // A disabled task clears the word without a message. An input with no task at all, in the
        // next row, gives 0 and a message.
        QTest::newRow("interrupt of a disabled task")
            << QStringList{"i3.config=interruption", "disable"} << QStringList() << 4 << 0 << "" << false;
        QTest::newRow("interrupt without a task")
            << QStringList{"i5.config=interruption"} << QStringList() << 8 << 0
            << "is set to generate interruption but there is no task associated to this input" << false;
    }
    void cpuIOModes()
    {
        QFETCH(QStringList, modes);
        QFETCH(QStringList, claims);
        QFETCH(int, word);
        QFETCH(int, value);
        QFETCH(QString, message);
        QFETCH(bool, high);
        TBuilt p(QStringLiteral("K7M"));
        TDevice *cpu = p.Device(110);
        // Removes the modes the fixture project sets, so that the row's own modes are the ones in
        // effect.
        cpu->Metadata.erase(
            std::remove_if(cpu->Metadata.begin(), cpu->Metadata.end(),
                           [](const QString &line) { return line.contains(QLatin1String(".config=")); }),
            cpu->Metadata.end());
        // "disable" is not a setting of the CPU. It switches off the task OnEdge, the one behind
        // the interrupt rows for I3.
        for (const QString &mode : modes)
            if (mode == QLatin1String("disable"))
                p.Controller->Tasks()->GetTask(QStringLiteral("OnEdge"))->Enabled = false;
            else
                cpu->Metadata << mode;
        // The claims normally gathered during a build are entered by hand, so no ladder has to be
        // compiled for a row.
        TBuildResult result;
        TSpecialClaims &c = result.Claims();
        for (const QString &claim : claims) {
            // A claim ends with its channel number, "pto1" for instance. In "precision2=,1:1" the
            // last digit belongs to the ratio, so the number is read at index 9, right after the
            // word "precision". Channels count from 1 and the arrays from 0, hence the -1.
            const int n = claim.back().digitValue();
            const size_t e = size_t((claim.startsWith(QLatin1String("precision")) ? claim.at(9).digitValue() : n) - 1);
            if (claim.startsWith(QLatin1String("cpu")))
                c.HasCpuCounter[e] = true;
            else if (claim.startsWith(QLatin1String("angle")))
                c.HasAngleCounter[e] = true;
            else if (claim.startsWith(QLatin1String("hs")))
                c.HasHSCounter[e] = true;
            else if (claim.startsWith(QLatin1String("pto")))
                c.HasPto[e] = true;
            else if (claim.startsWith(QLatin1String("pwm")))
                c.HasPwm[e] = true;
            else
                c.CounterPrecisionRequired[e] = claim.mid(claim.indexOf(QLatin1Char('=')) + 1);
        }
        // The builder is not run here, so the log is put into build mode by hand before the table
        // reports anything.
        p.Messages.Log.SetLogMode(lmBuild);
        // The size is fixed whatever the modes: the last word starts at 36, which makes 38 bytes.
        QCOMPARE(TCpuIOTable(*p.Controller, result).Build(), 38);
        const QByteArray table = *result.Outputs().Find(p.Controller->CpuIOFileName());
        QCOMPARE(int(ReadW16(table, word)), value);
        // The two words after the points hold the start addresses of the CPU's first two variable
        // areas.
        QCOMPARE(int(ReadW16(table, 34)), int(p.Device(110)->Variables[0]->InitialAddress()));
        QCOMPARE(int(ReadW16(table, 36)), int(p.Device(110)->Variables[1]->InitialAddress()));
        if (message.isEmpty())
            QVERIFY2(p.Log().isEmpty(), qPrintable(p.Log()));
        else
            QVERIFY2(p.Log().contains(message), qPrintable(p.Log()));
        QCOMPARE(result.Claims().HasHiCounterPrecision, high);
    }

    // A CPU without digital_schema has no CPU I/O table: no file, and -1 in
    // the main table.
    void noCpuIOTable()
    {
        TBuilt p([](const QString &file) { return MakeGoodProject(file); });
        QVERIFY2(p.Build(), qPrintable(p.Log()));
        // The file must be missing from the outputs altogether. Output() would not show this, as
        // it gives an empty array for an empty file too.
        QVERIFY(!p.Builder.Result().Outputs().Find(p.Controller->CpuIOFileName()));
        QCOMPARE(p.Builder.FMainFAT.FCpuIOAddress, ImageLayout::AbsentAddress);
    }

    // A single build leaves the table, the slave section's copy and the
    // CPU I/O table in `bin`; python3 walks them and the image.
    void singleBuildFiles_data()
    {
        QTest::addColumn<QString>("family");
        QTest::newRow("jumper line") << "K7M";
        QTest::newRow("chassis line") << "K7S";
    }
    void singleBuildFiles()
    {
        QFETCH(QString, family);
        TBuilt p(family);
        QVERIFY2(p.Build(), qPrintable(p.Log()));
        // Build keeps its outputs in memory. The image and the files in `bin` have to be saved
        // before the script can read them.
        TImageAssembler(p.Builder).SaveImage();
        QByteArray walk;
        // The script is found through the source folder fixed at compile time. Its exit code
        // decides the test, and what it printed becomes the failure message.
        const int walked = RunTool(QStringLiteral("python3"),
                                   {QStringLiteral(K7_SOURCE_DIR "/tests/build/walk_hardware.py"),
                                    ImageFileName(*p.Controller, TImageFile::Image), family,
                                    p.Dir.filePath(QStringLiteral("bin")), p.Controller->Name()},
                                   &walk);
        QVERIFY2(walked == 0, walk.constData());
    }

    // `k7soft <folder>` builds both fixture projects; python3 walks the
    // tables in the images it copies beside them.
    void batchBuildOfModuleProjects()
    {
        TDocumentsFolder documents;
        QTemporaryDir dir;
        for (const char *family : {"K7M", "K7S"}) {
            // Both projects are called plant.qrj, so each family needs a folder of its own.
            QVERIFY(QDir(dir.path()).mkpath(QLatin1String(family)));
            WriteModulesProject(dir.filePath(QLatin1String(family) + QStringLiteral("/plant.qrj")),
                                QLatin1String(family));
        }
        // One run has to find and build both projects below the folder. The documents folder is a
        // temporary one handed to the program.
        const TBatchRun run = RunK7soft(dir.path(), documents.Path());
        QVERIFY2(run.ExitCode == 0, qPrintable(run.Lines.join(QLatin1Char('\n'))));
        for (const char *family : {"K7M", "K7S"}) {
            QByteArray walk;
            // Just the image and the family are passed here, without the `bin` folder and
            // controller name that the single build adds.
            const int walked =
                RunTool(QStringLiteral("python3"),
                        {QStringLiteral(K7_SOURCE_DIR "/tests/build/walk_hardware.py"),
                         dir.filePath(QLatin1String(family) + QStringLiteral("/plant.bin")), QLatin1String(family)},
                        &walk);
            QVERIFY2(walked == 0, walk.constData());
        }
    }

    // Seventeen modules in a chassis-line family stop the batch build.
    void seventeenModules()
    {
        TDocumentsFolder documents;
        QTemporaryDir dir;
        auto project = MakeComposedProject(dir.filePath(QStringLiteral("big.qrj")), QStringLiteral("K7S"), 215,
                                           {{107, {}}, {901, {}}});
        TDevices &devices = *project->Controllers()[0]->Devices();
        // Seventeen is one more than the limit in the message. The modules are added directly by
        // profile, as in the test of the ninth temperature group, without a place in the rack.
        for (int i = 0; i < 17; ++i)
            devices.Add(ShippedProfile(301));
        // The batch build is a separate run that reads the project from disk, so the added modules
        // must be saved first.
        TProjectFile(*project).SaveProject(true);
        const TBatchRun run = RunK7soft(dir.path(), documents.Path());
        // The exit code tells a script that the build failed, and the printed lines have to give
        // the reason.
        QCOMPARE(run.ExitCode, 1);
        QVERIFY2(run.Lines.join(QLatin1Char('\n'))
                     .contains(QStringLiteral("This PLC family allows up to 16 modules in one composition")),
                 qPrintable(run.Lines.join(QLatin1Char('\n'))));
    }
};

// No window is opened, so a QCoreApplication is enough. The .moc include has to come after the
// class it describes.
QTEST_GUILESS_MAIN(TestHardware)
#include "tst_hardware.moc"
