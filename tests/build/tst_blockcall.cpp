// The code of function and function-block calls: the user layout with its
// link line, the library layout with its constants control, EN/ENO
// placeholders and multiple inputs, the choice of the opcode variant and
// the texts of a mismatch.
#include "build/compiler/BlockCall.h"
#include "build/result/BuildResult.h"
#include "model/iec/IECReferences.h"
#include "model/library/AvailableBlock.h"
#include "model/pou/IECLiteralReferences.h"
#include "support/IECTypes.h"
#include "support/TestPou.h"

#include <QtTest>

using namespace K7Test;

namespace {

// One pin of a fixture block. A pin marked Multiple takes several operands in one call, from 2 to
// 8 as MakeBlock sets it up.
struct TPin {
    const char *Name;
    TIECDirection Direction;
    bool Multiple = false;
};

// A block with one pin list and one opcode variant per entry of `sets`
// (each a type name per pin).
std::unique_ptr<TAvailableBlock> MakeBlock(const TIECTypesScope &types, const char *name, TBlockKind kind,
                                           TLibraryOwner owner, std::initializer_list<TPin> pins,
                                           std::initializer_list<std::pair<int, QStringList>> sets)
{
    // The pins become the parameter definitions in the order given, and that order is also the
    // order of the type names in each set and of the operands a test passes.
    auto block = std::make_unique<TAvailableBlock>();
    block->Name = QLatin1String(name);
    block->Kind = kind;
    block->Owner = owner;
    for (const TPin &pin : pins) {
        TParameterDefinition definition;
        definition.FName = QLatin1String(pin.Name);
        definition.FDirection = pin.Direction;
        definition.FMultiple = pin.Multiple;
        // The limits matter for a multiple pin only; a plain pin keeps 0 for both.
        definition.FMin = pin.Multiple ? 2 : 0;
        definition.FMax = pin.Multiple ? 8 : 0;
        // An output must be a variable, while an input takes a constant or a variable.
        // refusedOperands changes this for a single pin after the block is made.
        definition.FParamType = pin.Direction == dirOut ? bptVariable : bptBoth;
        block->Params->AddDefinition(definition);
    }
    // The sets keep the order of the list, and the writer picks the first one that fits, so the
    // order in a test's call is part of what it tests.
    for (const auto &[opcode, typeNames] : sets) {
        TParameterTypeSet *set = block->Params->CreateParameterSet(opcode);
        for (const QString &type : typeNames)
            set->AddType(types.Type(qPrintable(type)), QString(), -1, pbtAddress, -1, ivtSingle);
    }
    return block;
}

// Lower-case byte pairs with a blank between them. Words stand low byte first, so address 0x0210
// reads `10 02`.
QString Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' '));
}

// Everything one call needs, with the messages it causes. The members are built in the order
// declared, so Controller must stay above Pou, which is given its address.
struct TCall {
    TIECTypesScope Types;
    TIECReferences Variables;
    TIECLiteralReferences Literals;
    // Filled by the callback that Write hands to the writer. The severity is dropped, so the tests
    // compare texts only.
    QStringList Logged;

    // Declares the variable and gives it a fixed address. That address is what appears in the
    // written code, so a test can tell its operands apart in the bytes.
    TIECReference *Variable(const char *name, const char *type, uint32_t address)
    {
        TIECReference *v = Declare(Variables, QLatin1String(name), QLatin1String(type));
        v->SetIOAddress(address);
        return v;
    }
    TIECReference *Literal(const char *type, const char *value)
    {
        return Literals.Add(QStringLiteral("10"), QLatin1String(value), Types.Type(type));
    }
    TTestController Controller;
    TTestPou Pou{kinProgram, &Controller, ownUser};
    TBuildResult Build;

    // Makes a new writer and a new link list for each call, while declarations, literals and
    // logged messages stay in the struct from one call to the next. The result is false when the
    // writer refuses the call.
    bool Write(TAvailableBlock &block, TILOperator op, TCallParams params, QByteArray &code, QStringList &links,
               const QString &instance = QString())
    {
        TBlockCallWriter writer(&Pou, nullptr, Build, nullptr, false,
                                [&](const QString &msg, TCompileErrorSeverity) { Logged << msg; });
        TLinkList list;
        const bool written = writer.Write(block, instance, op, params, code, list);
        // The entries' lines, without the document's opening and closing.
        links = LinkInfoLines(list).mid(1, qsizetype(list.size()));
        return written;
    }
};

// Wraps each reference as an operand, in order. A null pointer is let through on purpose: it
// stands for a pin with nothing on it, as refusedOperands needs.
TCallParams Params(std::initializer_list<TIECReference *> references)
{
    TCallParams params;
    for (TIECReference *reference : references) {
        TCallParam param;
        param.Reference = reference;
        params.push_back(param);
    }
    return params;
}

} // namespace

// Each test builds a small block, writes one call of it and compares the bytes, link lines and
// messages with fixed expected ones. A change in the layout of a call therefore shows up here as a
// difference in bytes.
class TestBlockCall : public QObject {
    Q_OBJECT

private slots:
    void userFunctionCall()
    {
        TCall call;
        auto f = MakeBlock(call.Types, "F", bkFunction, loUser, {{"IN1", dirIn}, {"IN2", dirIn}, {"OUT", dirOut}},
                           {{0, {"INT", "INT", "INT"}}});
        QByteArray code;
        QStringList links;
        QVERIFY(call.Write(
            *f, iloFunctionEnd,
            Params({call.Literal("INT", "5"), call.Variable("A", "INT", 0x0200), call.Variable("R", "INT", 0x0210)}),
            code, links));
        // Read as words: 02f1, then 000b, the 11 words up to but not including the closing 0031.
        // The 0002 counts the inputs, and fffe has bit 0 clear because the first input is a
        // constant. Each input follows as 0002 with its value or address (0005, 0200), and the
        // result comes last as 0210.
        QCOMPARE(Hex(code), QStringLiteral("f1 02 0b 00 00 00 02 00 fe ff ff ff 02 00 05 00 02 00 00 02 10 02 31 00"));
        // The link address counts bytes from the start of the call: 4 is the third word, after the
        // opening word and the length.
        QCOMPARE(links, QStringList({" <function name=\"F\" address=\"4\" />"}));
        QVERIFY(call.Logged.isEmpty());
    }

    void userFunctionBlockWithoutOutputs()
    {
        TCall call;
        auto fb = MakeBlock(call.Types, "FB", bkFunctionBlock, loUser, {{"IN", dirIn}}, {{0, {"INT"}}});
        QByteArray code;
        QStringList links;
        // Without a declared instance the call is refused.
        QVERIFY(!call.Write(*fb, iloFunctionBlock, Params({call.Variable("A", "INT", 0x0300)}), code, links,
                            QStringLiteral("M1")));
        // The message gives block and instance together, and nothing else may be logged.
        QCOMPARE(call.Logged, QStringList({"FB.M1 is not declared as a Function Block instance."}));
        call.Logged.clear();
        // Declares the instance and gives it index 3, which is the word `03 00` expected in the
        // code at byte 4.
        call.Build.SetFatIndex(
            call.Pou.FBInstances()->Add(QStringLiteral("M1"), QStringLiteral("FB"), QStringLiteral("g"), QString(), 0),
            3);
        // The output of the refused call is cleared first, so that the comparison sees the second
        // call alone.
        code.clear();
        links.clear();
        QVERIFY(call.Write(*fb, iloFunctionBlock, Params({call.Variable("A", "INT", 0x0300)}), code, links,
                           QStringLiteral("M1")));
        // The count of outputs and the output list are each 0xFFFF.
        QCOMPARE(Hex(code), QStringLiteral("f2 02 0a 00 03 00 01 00 ff ff ff ff ff ff 02 00 00 03 ff ff"));
        // Unlike the line for a function, this one carries the instance name as well. Address 4 is
        // where the index of the instance stands.
        QCOMPARE(links, QStringList({" <function_block name=\"FB\" address=\"4\" instance_name=\"M1\"/>"}));
    }

    void libraryCalls_data()
    {
        // Each row gives the enabling mode, the number of operands passed and the code. With EN
        // and ENO left out their places hold ffff: opcode 0400, ffff for EN, 0100 and 0102 for IN
        // and PT, ffff for ENO, then 0104 and 0106 for Q and ET.
        QTest::addColumn<int>("autoEnable");
        QTest::addColumn<int>("params");
        QTest::addColumn<QString>("code");
        // TON-like: EN IN PT ENO Q ET, one opcode; the operands are IN, PT,
        // Q and ET with EN and ENO left out.
        QTest::newRow("EN/ENO left out") << int(laeUserChoice) << 4
                                         << "00 04 ff ff 00 01 02 01 ff ff 04 01 06 01 31 00";
        // With all six pins given there is no placeholder: the six addresses follow the opcode in
        // pin order.
        QTest::newRow("EN/ENO drawn") << int(laeAuto) << 6 << "00 04 00 01 02 01 04 01 06 01 08 01 0a 01 31 00";
        // An unconnected call still keeps the two places of EN and ENO, but writes nothing for the
        // other four pins.
        QTest::newRow("nothing connected") << int(laeUserChoice) << 0 << "00 04 ff ff ff ff 31 00";
    }
    void libraryCalls()
    {
        QFETCH(int, autoEnable);
        QFETCH(int, params);
        QFETCH(QString, code);
        TCall call;
        auto ton =
            MakeBlock(call.Types, "TONLIKE", bkFunction, loSystem,
                      {{"EN", dirIn}, {"IN", dirIn}, {"PT", dirIn}, {"ENO", dirOut}, {"Q", dirOut}, {"ET", dirOut}},
                      {{0x0400, {"BOOL", "BOOL", "INT", "BOOL", "BOOL", "INT"}}});
        ton->FAutoEnable = TLadderEnabling(autoEnable);
        TCallParams operands;
        // The types of IN, PT, Q and ET, for the row that passes four operands. The variable at
        // index i gets address 0x100 + 2 * i, so the fourth lies at 0106.
        const char *types[] = {"BOOL", "INT", "BOOL", "INT"};
        if (params == 6)
            operands = Params({call.Variable("E", "BOOL", 0x100), call.Variable("I", "BOOL", 0x102),
                               call.Variable("P", "INT", 0x104), call.Variable("O", "BOOL", 0x106),
                               call.Variable("Q", "BOOL", 0x108), call.Variable("T", "INT", 0x10a)});
        else
            for (int i = 0; i < params; ++i)
                operands.push_back(
                    Params({call.Variable(qPrintable(QStringLiteral("V%1").arg(i)), types[i], 0x100 + 2 * uint32_t(i))})
                        .front());
        QByteArray bytes;
        QStringList links;
        QVERIFY2(call.Write(*ton, iloFunctionEnd, operands, bytes, links), qPrintable(call.Logged.join('\n')));
        QCOMPARE(Hex(bytes), code);
        // A library block is called by its opcode, so there is nothing for the linker to fill in.
        QVERIFY(links.isEmpty());
    }

    void multipleInputsAndFirstFittingVariant()
    {
        TCall call;
        // ADD-like: IN (multiple) and OUT; INT first, DINT second, a later
        // INT variant that also fits is never chosen.
        auto add = MakeBlock(call.Types, "ADDLIKE", bkFunction, loSystem, {{"IN", dirIn, true}, {"OUT", dirOut}},
                             {{0x0101, {"DINT", "DINT"}}, {0x0100, {"INT", "INT"}}, {0x0102, {"INT", "INT"}}});
        // Allowing constants is what brings the control word into the code. The order of the
        // variants matters too: the DINT one is tried and does not fit, 0x0100 fits, and 0x0102 is
        // not reached.
        add->FAcceptConstant = true;
        QByteArray code;
        QStringList links;
        // The first three operands all belong to the multiple pin IN, and the last one to OUT. The
        // constant 7 is input 1 counted from 0, so bit 1 of the control word is clear: fffd.
        QVERIFY(call.Write(*add, iloFunction,
                           Params({call.Variable("A", "INT", 0x200), call.Literal("INT", "7"),
                                   call.Variable("B", "INT", 0x202), call.Variable("R", "INT", 0x204)}),
                           code, links));
        // Opcode, one control word (input 1 is a constant), the count and
        // size of the multiple inputs, then the operands.
        QCOMPARE(Hex(code), QStringLiteral("00 01 fd ff 03 00 02 00 00 02 07 00 02 02 04 02"));
        // The block allows up to 8 inputs, and one control word of two bytes has room for them.
        QCOMPARE(add->FConstantBytes, 2);
    }

    void mismatchTexts_data()
    {
        QTest::addColumn<bool>("twoSets");
        QTest::addColumn<QString>("text");
        // With one variant the text can say what was expected. Only the pin that differs is named:
        // OUT is INT on both sides and is left out.
        QTest::newRow("one variant") << false
                                     << "Block B does not match allowed data types.  Parameters expected/typed: "
                                        "IN (INT/REAL)    ";
        // With several variants no single type was expected, so the text lists what was typed on
        // every pin, OUT included.
        QTest::newRow("several variants")
            << true
            << "Block B does not match allowed data types. Consult help for details about allowed data types.  "
               "Parameters typed: IN (REAL)    OUT (INT)    ";
    }
    void mismatchTexts()
    {
        QFETCH(bool, twoSets);
        QFETCH(QString, text);
        TCall call;
        auto block = twoSets ? MakeBlock(call.Types, "B", bkFunction, loSystem, {{"IN", dirIn}, {"OUT", dirOut}},
                                         {{1, {"INT", "INT"}}, {2, {"DINT", "DINT"}}})
                             : MakeBlock(call.Types, "B", bkFunction, loSystem, {{"IN", dirIn}, {"OUT", dirOut}},
                                         {{1, {"INT", "INT"}}});
        QByteArray code;
        QStringList links;
        QVERIFY(!call.Write(*block, iloFunction,
                            Params({call.Variable("X", "REAL", 0x200), call.Variable("Y", "INT", 0x204)}), code,
                            links));
        QCOMPARE(call.Logged, QStringList({text}));
        // A mismatch must be found before the opcode is written, or a broken call would stay in
        // the code.
        QVERIFY(code.isEmpty());
    }

    void operandsBeyondTheInterfaceAreAMismatch()
    {
        TCall call;
        auto block =
            MakeBlock(call.Types, "B", bkFunction, loSystem, {{"IN", dirIn}, {"OUT", dirOut}}, {{1, {"INT", "INT"}}});
        QByteArray code;
        QStringList links;
        // The types all fit, but IN takes a single operand, so the third operand has no pin left
        // to go to.
        QVERIFY(!call.Write(*block, iloFunction,
                            Params({call.Variable("X", "INT", 0x200), call.Variable("Y", "INT", 0x202),
                                    call.Variable("Z", "INT", 0x204)}),
                            code, links));
        QCOMPARE(call.Logged.size(), 1);
        QVERIFY(call.Logged.first().startsWith(QLatin1String("Block B")));
    }

    void refusedOperands_data()
    {
        QTest::addColumn<int>("paramType");
        QTest::addColumn<bool>("literal");
        QTest::addColumn<QString>("text");
        // Every operand in these rows is an INT as the variant wants it, so the refusal comes from
        // the kind of operand and not from its type.
        QTest::newRow("constant for a variable pin")
            << int(bptVariable) << true << "Param IN of block B cannot be constant";
        QTest::newRow("variable for a constant pin")
            << int(bptConstant) << false << "Param IN of block B cannot be variable, a constant is required.";
        QTest::newRow("null") << int(bptBoth) << false << "Param IN of block B cannot be null";
    }
    void refusedOperands()
    {
        QFETCH(int, paramType);
        QFETCH(bool, literal);
        QFETCH(QString, text);
        TCall call;
        auto block =
            MakeBlock(call.Types, "B", bkFunction, loSystem, {{"IN", dirIn}, {"OUT", dirOut}}, {{1, {"INT", "INT"}}});
        // MakeBlock lets an input take both kinds, so the pin is narrowed here before the call.
        block->Params->Definition(0)->FParamType = TBlockParamType(paramType);
        // The null row shares `literal` = false with the row before it, so it is recognised by its
        // tag.
        TIECReference *in = QTest::currentDataTag() == QLatin1String("null") ? nullptr
                            : literal                                        ? call.Literal("INT", "3")
                                                                             : call.Variable("X", "INT", 0x200);
        QByteArray code;
        QStringList links;
        QVERIFY(!call.Write(*block, iloFunction, Params({in, call.Variable("Y", "INT", 0x202)}), code, links));
        QCOMPARE(call.Logged, QStringList({text}));
    }

    void constantsControlHoldsAtMost272Inputs()
    {
        TIECTypesScope types;
        auto block = MakeBlock(types, "WIDE", bkFunction, loSystem, {{"IN", dirIn, true}}, {{1, {"INT"}}});
        block->Params->Definition(0)->FMax = 272;
        QString error;
        // One element holds 16 inputs: 272 / 16 = 17. No operands are passed, so the size comes
        // from the pin's FMax and not from the operands of a call.
        QCOMPARE(TBlockCallWriter::ConstantsControl(*block, {}, error).size(), size_t(17));
        QVERIFY(error.isEmpty());
        block->Params->Definition(0)->FMax = 273;
        // One input more would need an eighteenth element. The result is then empty and the reason
        // comes back through `error`.
        QVERIFY(TBlockCallWriter::ConstantsControl(*block, {}, error).empty());
        QCOMPARE(error, QStringLiteral("Block WIDE has more inputs than its constants control holds."));
    }
};

QTEST_GUILESS_MAIN(TestBlockCall)
#include "tst_blockcall.moc"
