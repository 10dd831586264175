#include "build/compiler/ILWords.h"

#include <iterator>

namespace {

struct TOperatorWord {
    const char *Keyword;
    uint16_t Word;
};

// In the order of TILOperator.
const TOperatorWord Operators[] = {
    {"LD", NoCodeWord},       {"AND", NoCodeWord},        {"OR", NoCodeWord},
    {"OUT_LD", NoCodeWord},   {"OUT_AND", NoCodeWord},    {"OUT_OR", NoCodeWord},
    {"OUT_END", NoCodeWord},  {"OUT_OR_END", NoCodeWord}, {"ANDLD", 0x000C},
    {"ORLD", 0x000D},         {"END_LINE", 0x0031},       {"FUNCTION", 0x02F1},
    {"FUNCTION_END", 0x02F1}, {"FUNCTION_BLOCK", 0x02F2}, {"FUNCTION_BLOCK_END", 0x02F2},
    {"JUMP", 0x0030},         {"CALL", 0x000E},           {"RETURN", 0x000F},
    {"LABEL", NoCodeWord},    {"CALL_END", 0x000E},       {"JUMP_END", 0x0030},
};

// In the order of TILOperand.
const char *const Operands[] = {"OPENED_CONTACT",
                                "CLOSED_CONTACT",
                                "POSITIVE_TRANSITION_CONTACT",
                                "NEGATIVE_TRANSITION_CONTACT",
                                "COIL",
                                "NEGATED_COIL",
                                "SET_COIL",
                                "RESET_COIL",
                                "POSITIVE_TRANSITION_COIL",
                                "NEGATIVE_TRANSITION_COIL",
                                "SET_RESET_COIL"};

constexpr uint16_t X = NoCodeWord;

// Rows: the eight logic operators in enumeration order; columns: operands.
const uint16_t LogicTable[8][11] = {
    {0x0000, 0x0003, 0x0006, 0x0009, X, X, X, X, X, X, X},
    {0x0001, 0x0004, 0x0007, 0x000A, X, X, X, X, X, X, X},
    {0x0002, 0x0005, 0x0008, 0x000B, X, X, X, X, X, X, X},
    {X, X, X, X, 0x0010, 0x0016, 0x002A, 0x0024, 0x001E, 0x0022, 0x0033},
    {X, X, X, X, 0x0014, 0x001A, 0x002E, 0x0028, 0x001E, 0x0022, 0x0033},
    {X, X, X, X, 0x0015, 0x001B, 0x002F, 0x0029, 0x001F, 0x0023, 0x0033},
    {X, X, X, X, 0x0012, 0x0018, 0x002C, 0x0026, 0x001C, 0x0020, 0x0032},
    {X, X, X, X, 0x0013, 0x0019, 0x002D, 0x0027, 0x001D, 0x0021, 0x0033},
};

} // namespace

bool LoadOperator(const QString &token, TILOperator &op)
{
    const QString upper = token.toUpper();
    for (int i = 0; i < int(std::size(Operators)); ++i)
        if (upper == QLatin1String(Operators[i].Keyword)) {
            op = TILOperator(i);
            return true;
        }
    return false;
}

bool IsContactOperator(TILOperator op)
{
    return op == iloLd || op == iloAnd || op == iloOr;
}

bool IsOutputOperator(TILOperator op)
{
    return op >= iloOutLd && op <= iloOutEndOr;
}

bool LoadOperand(const QString &token, TILOperator op, TILOperand &operand)
{
    const QString upper = token.toUpper();
    for (int i = 0; i < int(std::size(Operands)); ++i)
        if (upper == QLatin1String(Operands[i])) {
            const bool contact = i <= ildNegativeTransitionContact;
            if ((contact && !IsContactOperator(op)) || (!contact && !IsOutputOperator(op)))
                return false;
            operand = TILOperand(i);
            return true;
        }
    return false;
}

uint16_t OperatorWord(TILOperator op)
{
    return Operators[op].Word;
}

uint16_t LogicWord(TILOperator op, TILOperand operand)
{
    if (op > iloOutEndOr)
        return NoCodeWord;
    return LogicTable[op][operand];
}

QString OperatorKeyword(TILOperator op)
{
    return QLatin1String(Operators[op].Keyword);
}

void PutCodeWord(QByteArray &code, uint32_t word)
{
    code.append(char(word & 0xFF));
    code.append(char((word >> 8) & 0xFF));
}

QString LinkAttribute(const QString &value)
{
    QString out = value;
    out.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    out.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    out.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    out.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return out;
}
