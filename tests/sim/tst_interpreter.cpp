// The interpreter on code the build writes: a project built in process,
// its image decoded and its programs run over a data memory, scan by scan
// on a clock the test moves.
#include "build/compiler/CodeWords.h"
#include "build/compiler/SystemOpcodes.h"
#include "build/driver/BinWriter.h"
#include "build/driver/Builder.h"
#include "build/image/ImageAssembler.h"
#include "interp/CodeImage.h"
#include "interp/DataMemory.h"
#include "interp/Interpreter.h"
#include "ladder/pou/POULadder.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/iec/IECReference.h"
#include "model/library/AvailableBlock.h"
#include "model/library/AvailableBlocks.h"
#include "model/library/InterfaceParameters.h"
#include "model/library/ParameterDefinition.h"
#include "model/library/ParameterTypeSet.h"
#include "model/library/SystemLibraries.h"
#include "model/pou/POU.h"
#include "platform/Dialogs.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "support/BuildFixtures.h"
#include "support/LadderBuild.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace K7Test;

namespace {

// The good project with the scan blocks in Program0, built into an image
// that is decoded and run over a fresh data memory.
struct TRunningProject {
    TRecordedMessages Messages;
    TScriptedDialogs Dialogs;
    TDialogsScope Scope{Dialogs};
    QTemporaryDir Dir;
    std::unique_ptr<TProject> Project = MakeGoodProject(Dir.filePath(QStringLiteral("plant.qrj")));
    TController *Controller = Project->Controllers()[0];
    QByteArray Image;
    TCodeImage Code;
    std::vector<uint8_t> Data = std::vector<uint8_t>(0x10000, 0xFF);
    TDataMemory Memory{Data.data(), uint32_t(Data.size())};
    std::unique_ptr<TInterpreter> Interpreter;

    TRunningProject()
    {
        AddScanBlocks(*Project);
        TBuilder builder;
        if (!builder.Build(Controller))
            qFatal("%s", qPrintable(Messages.Sink.Build.join('\n')));
        Image = TImageAssembler(builder).AssembleImage();
        Load();
    }

    void Load()
    {
        Code.Load(reinterpret_cast<const uint8_t *>(Image.constData()), uint32_t(Image.size()));
        Interpreter = std::make_unique<TInterpreter>(Code, Memory);
    }

    uint32_t At(const char *name) const
    {
        const TIECReference *v = Controller->GlobalDB()->FindVariable(QLatin1String(name));
        if (!v)
            qFatal("no variable %s", name);
        return v->IOAddress() & 0xFFFF;
    }
    bool Bit(const char *name) { return Memory.ReadBool(At(name)); }
    void SetBit(const char *name, bool value) { Memory.WriteBool(At(name), value); }
    int64_t Number(const char *name, int bytes, bool signedValue = true)
    {
        const uint64_t raw = Memory.ReadBits(At(name), bytes);
        if (!signedValue)
            return int64_t(raw);
        return bytes == 2 ? int16_t(raw) : int32_t(raw);
    }
    void SetNumber(const char *name, int bytes, int64_t value) { Memory.WriteBits(At(name), bytes, uint64_t(value)); }
    // Runs Program0 (the first program) at that time.
    bool Scan(uint64_t now) { return Interpreter->RunProgram(0, now); }
    // Program0's code replaced by these words (a jump target 0 is the
    // code's first word), then decoded again.
    void Rewrite(std::vector<uint16_t> words)
    {
        const TPouCode &program = Code.Programs().front();
        words.push_back(CodeWords::EndOfCode);
        if (words.size() * 2 > program.CodeSize)
            qFatal("Program0 holds %u bytes of code", program.CodeSize);
        for (size_t i = 0; i < words.size(); ++i) {
            Image[int(program.CodeAddress + 2 * i)] = char(words[i] & 0xFF);
            Image[int(program.CodeAddress + 2 * i + 1)] = char(words[i] >> 8);
        }
        Load();
    }
    uint32_t CodeStart() { return Code.Programs().front().CodeAddress; }
    // A STRING at that address: declared length, current length, characters.
    void SetString(uint16_t address, const QByteArray &text)
    {
        Memory.WriteBits(address, 2, uint64_t(text.size()));
        Memory.WriteBits(address + 2, 2, uint64_t(text.size()));
        std::copy(text.begin(), text.end(), Data.begin() + address + 4);
    }
    // The offset of the first code word `word` of Program0 in the image.
    int CodeWord(uint16_t word)
    {
        const TPouCode &program = Code.Programs().front();
        for (uint32_t at = program.CodeAddress; at + 2 <= program.CodeAddress + program.CodeSize; at += 2)
            if (ReadW16(Image, int(at)) == word)
                return int(at);
        return -1;
    }
};

} // namespace

class TestInterpreter : public QObject {
    Q_OBJECT

private slots:
    void imageDecodesItsProgramsAndInstances()
    {
        TRunningProject p;
        QVERIFY2(p.Code.Error().empty(), p.Code.Error().c_str());
        QCOMPARE(p.Code.Programs().size(), size_t(3));
        QCOMPARE(p.Code.NonPreemptive(), 2);
        QCOMPARE(p.Code.TimePreemptive(), 1);
        QCOMPARE(p.Code.Programs()[2].TriggerType, quint16(1));
        QCOMPARE(p.Code.Programs()[2].TriggerValue, quint16(20));
        for (const TPouCode &pou : p.Code.Programs())
            QVERIFY2(pou.Fault.empty(), pou.Fault.c_str());
        QCOMPARE(p.Code.Programs()[0].TriggerType, quint16(0));
        QCOMPARE(p.Code.Programs()[1].TriggerType, quint16(0xFFFF)); // Sub: no task
        QVERIFY(p.Code.CodeWords() > 40);
    }

    // Contacts and coils, the subroutine call and the jump over its set coil.
    void contactsCoilsCallAndJump()
    {
        TRunningProject p;
        p.SetBit("%MX1", true);
        p.SetBit("%MX3", true);
        p.SetBit("%MX6", true);
        p.SetBit("%MX4", false);
        QVERIFY2(p.Scan(0), p.Interpreter->Fault().c_str());
        QVERIFY(p.Bit("%MX2"));
        QVERIFY(p.Bit("%MX5"));
        QVERIFY(p.Bit("%MX8"));
        p.SetBit("%MX1", false);
        p.SetBit("%MX4", true);
        p.SetBit("%MX5", false);
        p.SetBit("%MX6", false);
        QVERIFY(p.Scan(10));
        QVERIFY(!p.Bit("%MX2"));
        QVERIFY(!p.Bit("%MX5")); // jumped over
        QVERIFY(!p.Bit("%MX8"));
        p.SetBit("%MX3", false);
        p.SetBit("%MX7", true);
        QVERIFY(p.Scan(20));
        QVERIFY(!p.Bit("%MX8")); // Sub not called
    }

    // A forced bit keeps its value whatever the coil says.
    void forcedBitHoldsThroughTheScan()
    {
        TRunningProject p;
        p.Memory.SetForcing(true);
        p.SetBit("%MX1", true);
        p.Data[p.At("%MX2")] = 0xBF; // forced FALSE
        QVERIFY(p.Scan(0));
        QVERIFY(!p.Bit("%MX2"));
        p.Data[p.At("%MX2")] |= 0x40; // released
        QVERIFY(p.Scan(1));
        QVERIFY(p.Bit("%MX2"));
    }

    void timersChangeAtExactlyTheirTime_data()
    {
        QTest::addColumn<QString>("steps"); // time:in:q:et ...
        QTest::addColumn<QString>("q");
        QTest::addColumn<QString>("et");
        QTest::addColumn<QString>("in");
        QTest::newRow("TON") << "0:1:0:0 99:1:0:99 100:1:1:100 150:1:1:100 160:0:0:0 170:1:0:0"
                             << "%MX31"
                             << "Elapsed"
                             << "%MX30";
        QTest::newRow("TP") << "0:1:1:0 49:1:1:49 50:1:0:50 60:0:0:0 70:1:1:0 80:0:1:10 120:0:0:0"
                            << "%MX41"
                            << "Pulse"
                            << "%MX40";
        QTest::newRow("TOF") << "0:1:1:0 10:0:1:0 59:0:1:49 60:0:0:50 70:1:1:0"
                             << "%MX43"
                             << "Off"
                             << "%MX42";
    }

    void timersChangeAtExactlyTheirTime()
    {
        QFETCH(QString, steps);
        QFETCH(QString, q);
        QFETCH(QString, et);
        QFETCH(QString, in);
        TRunningProject p;
        for (const QString &step : steps.split(' ')) {
            const QStringList v = step.split(':');
            p.SetBit(qPrintable(in), v[1] == "1");
            QVERIFY2(p.Scan(v[0].toULongLong()), p.Interpreter->Fault().c_str());
            QVERIFY2(p.Bit(qPrintable(q)) == (v[2] == "1"), qPrintable(step));
            QVERIFY2(p.Number(qPrintable(et), 4) == v[3].toLongLong(), qPrintable(step));
        }
    }

    void counterAndEdge()
    {
        TRunningProject p;
        p.SetBit("%MX33", false);
        p.SetBit("%MX47", true);
        for (int i = 0; i < 8; ++i) {
            p.SetBit("%MX32", i % 2 == 0);
            p.SetBit("%MX44", i % 2 == 0);
            QVERIFY(p.Scan(uint64_t(i)));
            QCOMPARE(p.Number("%MW20", 2), int64_t(i / 2 + 1));
            QCOMPARE(p.Bit("%MX34"), i / 2 + 1 >= 3);
            QCOMPARE(p.Bit("%MX45"), i % 2 == 0);
        }
        p.SetBit("%MX33", true);
        QVERIFY(p.Scan(9));
        QCOMPARE(p.Number("%MW20", 2), int64_t(0));
    }

    void arithmeticWrapsAndDivisionByZeroStops()
    {
        TRunningProject p;
        p.SetBit("%MX35", true);
        p.SetNumber("%MW21", 2, 32767);
        p.SetNumber("%MW22", 2, 1);
        p.SetBit("%MX37", true);
        p.SetNumber("%MW24", 2, -7);
        p.SetNumber("%MW25", 2, 2);
        QVERIFY(p.Scan(0));
        QCOMPARE(p.Number("%MW23", 2), int64_t(-32768));
        QVERIFY(p.Bit("%MX36"));
        QCOMPARE(p.Number("%MW26", 2), int64_t(-3));
        p.SetBit("%MX35", false);
        p.SetNumber("%MW21", 2, 5);
        p.SetNumber("%MW25", 2, 0);
        QVERIFY(!p.Scan(1));
        QVERIFY2(p.Interpreter->Fault().find("division by zero at code offset ") == 0, p.Interpreter->Fault().c_str());
        QVERIFY(p.Interpreter->Fault().find("of program 0") != std::string::npos);
        QCOMPARE(p.Number("%MW23", 2), int64_t(-32768)); // EN off: OUT kept
        QVERIFY(!p.Bit("%MX36"));
    }

    void badCodeIsReportedWithItsPlace_data()
    {
        QTest::addColumn<quint16>("word");
        QTest::addColumn<quint16>("replacement");
        QTest::addColumn<bool>("both"); // the word after it too
        QTest::addColumn<QString>("fault");
        QTest::newRow("unknown word") << quint16(0x0000) << quint16(0x7777) << false << "unknown code word 0x7777";
        QTest::newRow("underflow") << quint16(0x0000) << quint16(0x000C) << true << "result stack underflow";
        QTest::newRow("call outside") << quint16(0x000E) << quint16(0x0030) << false << "a jump outside the code";
    }

    void badCodeIsReportedWithItsPlace()
    {
        QFETCH(quint16, word);
        QFETCH(quint16, replacement);
        QFETCH(bool, both);
        QFETCH(QString, fault);
        TRunningProject p;
        const int at = p.CodeWord(word);
        QVERIFY(at > 0);
        for (int i = 0; i < (both ? 4 : 2); i += 2) {
            p.Image[at + i] = char(replacement & 0xFF);
            p.Image[at + i + 1] = char(replacement >> 8);
        }
        p.SetBit("%MX3", true);
        p.Load();
        p.SetBit("%MX2", true);
        QVERIFY(!p.Scan(0));
        QVERIFY2(QString::fromStdString(p.Interpreter->Fault()).startsWith(fault), p.Interpreter->Fault().c_str());
        QVERIFY(p.Interpreter->Fault().find(" at code offset ") != std::string::npos);
    }

    // A rung of contacts and coils runs as one stretch, yet stops where an
    // instruction at a time would: the watchdog at the instruction past the
    // budget, a variable outside data memory at its coil, and the coils
    // before either written.
    void stretchStopsAtItsInstruction_data()
    {
        QTest::addColumn<quint64>("budget");
        QTest::addColumn<quint32>("memory");
        QTest::addColumn<int>("written");
        QTest::addColumn<QString>("fault"); // how it starts; empty for none
        QTest::addColumn<int>("offset");    // of the fault's place; -1 when it names none
        const QString watchdog = QStringLiteral("the scan ran past its watchdog");
        QTest::newRow("unbounded") << quint64(0) << quint32(0x10000) << 8 << QString() << -1;
        QTest::newRow("budget of the whole code") << quint64(11) << quint32(0x10000) << 8 << QString() << -1;
        QTest::newRow("stopped at the first coil") << quint64(1) << quint32(0x10000) << 0 << watchdog << -1;
        QTest::newRow("stopped at the fifth coil") << quint64(5) << quint32(0x10000) << 4 << watchdog << -1;
        QTest::newRow("stopped at the end") << quint64(10) << quint32(0x10000) << 8 << watchdog << -1;
        QTest::newRow("fifth coil outside memory")
            << quint64(0) << quint32(0x2004) << 4 << QStringLiteral("a variable outside data memory (address 8196)")
            << 20;
    }

    void stretchStopsAtItsInstruction()
    {
        QFETCH(quint64, budget);
        QFETCH(quint32, memory);
        QFETCH(int, written);
        QFETCH(QString, fault);
        QFETCH(int, offset);
        TRunningProject p;
        // LD of a closed contact (on over a FALSE byte), eight OUT_AND
        // coils, the line's end.
        std::vector<uint16_t> words = {0x0003, 0x1000};
        for (uint16_t i = 0; i < 8; ++i)
            words.insert(words.end(), {0x0014, uint16_t(0x2000 + i)});
        words.push_back(CodeWords::EndLine);
        p.Rewrite(words);
        TDataMemory smaller(p.Data.data(), memory);
        TInterpreter interpreter(p.Code, smaller);
        interpreter.SetBudget(budget);
        QCOMPARE(interpreter.RunProgram(0, 0), fault.isEmpty());
        const QString what = QString::fromStdString(interpreter.Fault());
        QVERIFY2(what.startsWith(fault), qPrintable(what));
        if (offset >= 0)
            QVERIFY2(what.contains(QStringLiteral(" at code offset %1 of ").arg(offset)), qPrintable(what));
        for (int i = 0; i < 8; ++i)
            QCOMPARE(p.Data[size_t(0x2000 + i)], uint8_t(i < written ? 0xFE : 0xFF));
    }

    // A rung of one contact and one coil runs as one step from the left
    // rail; after an open load, with the stack full or the coil outside
    // memory it runs as its two instructions would.
    void rungOfOneContactAndOneCoil_data()
    {
        QTest::addColumn<QList<int>>("words");
        QTest::addColumn<quint32>("memory");
        QTest::addColumn<int>("coil");      // the byte at 0x2000 after the scan
        QTest::addColumn<QString>("fault"); // how it starts; empty for none
        QTest::addColumn<int>("offset");    // of the fault's place
        // Over 0x1000 TRUE and 0x1002 FALSE.
        QTest::newRow("from the left rail")
            << QList<int>{0x0000, 0x1000, 0x0012, 0x2000} << quint32(0x10000) << 0xFE << QString() << -1;
        QTest::newRow("negated") << QList<int>{0x0003, 0x1002, 0x0018, 0x2000} << quint32(0x10000) << 0xFF << QString()
                                 << -1;
        QTest::newRow("after an open load") << QList<int>{0x0000, 0x1000, 0x0000, 0x1002, 0x0012, 0x2000}
                                            << quint32(0x10000) << 0xFF << QString() << -1;
        QTest::newRow("coil outside memory") << QList<int>{0x0000, 0x1000, 0x0012, 0x2000} << quint32(0x2000) << 0xFF
                                             << QStringLiteral("a variable outside data memory (address 8192)") << 4;
        QList<int> full;
        for (int i = 0; i < 34; ++i)
            full << 0x0000 << 0x1000;
        QTest::newRow("stack full") << (full << 0x0012 << 0x2000) << quint32(0x10000) << 0xFF
                                    << QStringLiteral("result stack overflow") << 132;
    }

    void rungOfOneContactAndOneCoil()
    {
        QFETCH(QList<int>, words);
        QFETCH(quint32, memory);
        QFETCH(int, coil);
        QFETCH(QString, fault);
        QFETCH(int, offset);
        TRunningProject p;
        p.Rewrite(std::vector<uint16_t>(words.begin(), words.end()));
        p.Data[0x1000] = 0xFE;
        p.Data[0x1002] = 0xFF;
        TDataMemory smaller(p.Data.data(), memory);
        TInterpreter interpreter(p.Code, smaller);
        QCOMPARE(interpreter.RunProgram(0, 0), fault.isEmpty());
        const QString what = QString::fromStdString(interpreter.Fault());
        QVERIFY2(what.startsWith(fault), qPrintable(what));
        if (offset >= 0)
            QVERIFY2(what.contains(QStringLiteral(" at code offset %1 of ").arg(offset)), qPrintable(what));
        QCOMPARE(int(p.Data[0x2000]), coil);
    }

    // The same image loaded again with other code (a download, an online
    // change) runs the new code, not the steps decoded from the old.
    void reloadedCodeRunsItsNewSteps_data()
    {
        QTest::addColumn<QList<int>>("words");
        QTest::addColumn<int>("first");  // the byte at 0x2000 after the scan
        QTest::addColumn<int>("second"); // at 0x2002
        QTest::newRow("closed contact") << QList<int>{0x0003, 0x1000, 0x0012, 0x2000} << 0xFF << 0xFF;
        QTest::newRow("another contact") << QList<int>{0x0000, 0x1002, 0x0012, 0x2000} << 0xFF << 0xFF;
        QTest::newRow("negated coil") << QList<int>{0x0000, 0x1000, 0x0018, 0x2000} << 0xFF << 0xFF;
        QTest::newRow("another coil") << QList<int>{0x0000, 0x1000, 0x0012, 0x2002} << 0xFF << 0xFE;
        QTest::newRow("no rung") << QList<int>{} << 0xFF << 0xFF;
    }

    void reloadedCodeRunsItsNewSteps()
    {
        QFETCH(QList<int>, words);
        QFETCH(int, first);
        QFETCH(int, second);
        TRunningProject p;
        p.Rewrite({0x0000, 0x1000, 0x0012, 0x2000});
        p.Data[0x1000] = 0xFE;
        p.Data[0x1002] = 0xFF;
        QVERIFY(p.Scan(0));
        QCOMPARE(int(p.Data[0x2000]), 0xFE);
        p.Data[0x2000] = 0xFF;
        p.Rewrite(std::vector<uint16_t>(words.begin(), words.end()));
        QVERIFY2(p.Scan(1), p.Interpreter->Fault().c_str());
        QCOMPARE(int(p.Data[0x2000]), first);
        QCOMPARE(int(p.Data[0x2002]), second);
    }

    // The watchdog weighs a block call by the bytes its operands span: a
    // loop of 32,000-byte moves stops after about as much data as the
    // budget in instructions times 64 bytes, a loop of additions after the
    // budget in instructions.
    void watchdogWeighsMovedBytes_data()
    {
        QTest::addColumn<bool>("moves");
        QTest::addColumn<int>("least");
        QTest::addColumn<int>("most");
        QTest::newRow("additions") << false << 19000 << 20000;
        QTest::newRow("large moves") << true << 50 << 60;
    }

    void watchdogWeighsMovedBytes()
    {
        QFETCH(bool, moves);
        QFETCH(int, least);
        QFETCH(int, most);
        TRunningProject p;
        const uint16_t counter = 0x2000, one = 0x2002;
        // MOVE: constants mask, EN, IN address and length, ENO, OUT
        // address and length; ADD INT: two mask words, EN, two inputs of 2
        // bytes, ENO, OUT; then the line's end and a jump back to the start.
        std::vector<uint16_t> words;
        if (moves)
            words = {0x0187, 0xFFFF, 0xFFFF, 0x0000, 32000, 0xFFFF, 0x8000, 32000};
        const std::vector<uint16_t> add = {0x0100, 0xFFFF, 0xFFFF, 0xFFFF, 2, 2, counter, one, 0xFFFF, counter};
        words.insert(words.end(), add.begin(), add.end());
        words.insert(words.end(), {CodeWords::EndLine, CodeWords::Jump, uint16_t(p.CodeStart() & 0xFFFF),
                                   uint16_t(p.CodeStart() >> 16)});
        p.Rewrite(words);
        p.Memory.WriteBits(counter, 2, 0);
        p.Memory.WriteBits(one, 2, 1);
        p.Interpreter->SetBudget(60000);
        QVERIFY(!p.Scan(0));
        QVERIFY2(p.Interpreter->Fault().find("the scan ran past its watchdog") == 0, p.Interpreter->Fault().c_str());
        const int additions = int(p.Memory.ReadBits(counter, 2));
        QVERIFY2(additions >= least && additions <= most, qPrintable(QString::number(additions)));
    }

    // Integer arithmetic wraps to the variant's width whatever the 64-bit
    // intermediate: UDINT 4294967295 * 4294967295 leaves 1.
    void unsignedProductWraps()
    {
        TRunningProject p;
        const uint16_t first = 0x2000, second = 0x2004, result = 0x2008;
        // MUL UDINT: two mask words, EN, two inputs of 4 bytes, ENO, OUT.
        p.Rewrite({0x010F, 0xFFFF, 0xFFFF, 0xFFFF, 2, 4, first, second, 0xFFFF, result});
        p.Memory.WriteBits(first, 4, 0xFFFFFFFF);
        p.Memory.WriteBits(second, 4, 0xFFFFFFFF);
        QVERIFY2(p.Scan(0), p.Interpreter->Fault().c_str());
        QCOMPARE(p.Memory.ReadBits(result, 4), uint64_t(1));
    }

    // FIND gives the 1-based place of the first occurrence, 0 when none;
    // long runs of one character take the time of their length.
    void findLocatesTheFirstOccurrence_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("wanted");
        QTest::addColumn<int>("place");
        QTest::newRow("after a false start") << QByteArray("abcabcabd") << QByteArray("abcabd") << 4;
        QTest::newRow("overlapping run") << QByteArray("aaab") << QByteArray("aab") << 2;
        QTest::newRow("last character") << QByteArray("xyz") << QByteArray("z") << 3;
        QTest::newRow("absent") << QByteArray("abc") << QByteArray("abd") << 0;
        QTest::newRow("longer than the text") << QByteArray("abc") << QByteArray("abcd") << 0;
        QTest::newRow("empty") << QByteArray("abc") << QByteArray() << 0;
        QTest::newRow("long runs") << QByteArray(30000, 'a') + 'b' << QByteArray(15000, 'a') + 'b' << 15001;
    }

    void findLocatesTheFirstOccurrence()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, wanted);
        QFETCH(int, place);
        TRunningProject p;
        const uint16_t first = 0x1000, second = 0x9000, result = 0x0F00;
        // FIND: constants mask, EN, IN1 and IN2 as address and length,
        // ENO, OUT.
        p.Rewrite({0x0605, 0xFFFF, 0xFFFF, first, uint16_t(text.size() + 4), second, uint16_t(wanted.size() + 4),
                   0xFFFF, result});
        p.SetString(first, text);
        p.SetString(second, wanted);
        QVERIFY2(p.Scan(0), p.Interpreter->Fault().c_str());
        QCOMPARE(int(p.Memory.ReadBits(result, 2)), place);
    }

    // User functions and function blocks through their instance tables: F
    // (whose code leaves its OUT as it finds it, 7 here) called by P1 and
    // P2, and the Motor instances whose Speed output comes from F.
    // Program0's TON box lacks its ET: the image's timer count places its
    // instance word.
    void userFunctionsAndBlockInstances()
    {
        TRecordedMessages messages;
        TScriptedDialogs dialogs;
        TDialogsScope scope(dialogs);
        QTemporaryDir dir;
        std::unique_ptr<TProject> project = MakeCallsProject(dir.filePath(QStringLiteral("calls.qrj")));
        TController *controller = project->Controllers()[0];
        TBuilder builder;
        QVERIFY2(builder.Build(controller), qPrintable(messages.Sink.Build.join('\n')));
        const QByteArray image = TImageAssembler(builder).AssembleImage();
        TCodeImage code;
        QVERIFY(code.Load(reinterpret_cast<const uint8_t *>(image.constData()), uint32_t(image.size())));
        QCOMPARE(code.Functions().size(), size_t(2));
        QCOMPARE(code.FunctionBlocks().size(), size_t(2));
        std::vector<uint8_t> data(0x10000, 0xFF);
        TDataMemory memory(data.data(), uint32_t(data.size()));
        TInterpreter interpreter(code, memory);
        for (const TPouCode &function : code.Functions()) {
            QCOMPARE(function.Inputs.size(), size_t(2));
            QCOMPARE(function.Outputs.size(), size_t(1));
            memory.WriteBits(function.Outputs[0].first, 2, 7);
        }
        for (int i = 0; i < int(code.Programs().size()); ++i)
            QVERIFY2(interpreter.RunProgram(i, 0), interpreter.Fault().c_str());
        for (const char *name : {"%MW4", "%MW7", "%MW9", "%MW8"})
            QVERIFY2(memory.ReadBits(controller->GlobalDB()->FindVariable(QLatin1String(name))->IOAddress(), 2) == 7,
                     name);
        QVERIFY(memory.ReadBool(controller->GlobalDB()->FindVariable(QStringLiteral("%MX25"))->IOAddress()) == false);
    }

    // The decoder's table agrees with the libraries the build reads: the
    // same opcodes with the same parameters and directions.
    void opcodeTableMatchesTheLibraries()
    {
        TRunningProject p; // loads the family's libraries
        int checked = 0;
        TAvailableBlocks *blocks = AvailableBlocks();
        for (int b = 0; b < blocks->Count(); ++b) {
            const TAvailableBlock *block = blocks->Items(b);
            if (block->Owner != loSystem)
                continue;
            for (int s = 0; s < block->Params->ParametersSetCount(); ++s) {
                const TParameterTypeSet *set = block->Params->ParametersSet(s);
                const TSystemOpcode *entry = FindSystemOpcode(uint16_t(set->FOpcode));
                QVERIFY2(entry, qPrintable(block->Name));
                QCOMPARE(QString::fromLatin1(entry->Block), block->Name);
                QCOMPARE(int(entry->ParamCount), block->Params->DefinitionCount());
                QCOMPARE(entry->FunctionBlock, block->Kind == bkFunctionBlock);
                for (int d = 0; d < entry->ParamCount; ++d)
                    QCOMPARE(SystemOpcodeParams[entry->FirstParam + d].Output,
                             block->Params->Definition(d)->FDirection == dirOut);
                ++checked;
            }
        }
        QVERIFY(checked > 100);
    }
};

QTEST_GUILESS_MAIN(TestInterpreter)
#include "tst_interpreter.moc"
