#include "build/compiler/ILWords.h"

#include "build/compiler/CodeWords.h"

#include <iterator>

namespace {

struct TOperatorWord {
    QLatin1StringView Keyword;
    uint16_t Word;
};

// In the order of TILOperator.
constexpr TOperatorWord Operators[] = {
    {QLatin1StringView("LD"), NoCodeWord},
    {QLatin1StringView("AND"), NoCodeWord},
    {QLatin1StringView("OR"), NoCodeWord},
    {QLatin1StringView("OUT_LD"), NoCodeWord},
    {QLatin1StringView("OUT_AND"), NoCodeWord},
    {QLatin1StringView("OUT_OR"), NoCodeWord},
    {QLatin1StringView("OUT_END"), NoCodeWord},
    {QLatin1StringView("OUT_OR_END"), NoCodeWord},
    {QLatin1StringView("ANDLD"), CodeWords::AndLoad},
    {QLatin1StringView("ORLD"), CodeWords::OrLoad},
    {QLatin1StringView("END_LINE"), CodeWords::EndLine},
    {QLatin1StringView("FUNCTION"), CodeWords::UserFunction},
    {QLatin1StringView("FUNCTION_END"), CodeWords::UserFunction},
    {QLatin1StringView("FUNCTION_BLOCK"), CodeWords::UserFunctionBlock},
    {QLatin1StringView("FUNCTION_BLOCK_END"), CodeWords::UserFunctionBlock},
    {QLatin1StringView("JUMP"), CodeWords::Jump},
    {QLatin1StringView("CALL"), CodeWords::Call},
    {QLatin1StringView("RETURN"), CodeWords::Return},
    {QLatin1StringView("LABEL"), NoCodeWord},
    {QLatin1StringView("CALL_END"), CodeWords::Call},
    {QLatin1StringView("JUMP_END"), CodeWords::Jump},
};

// In the order of TILOperand.
constexpr QLatin1StringView Operands[] = {
    QLatin1StringView("OPENED_CONTACT"),
    QLatin1StringView("CLOSED_CONTACT"),
    QLatin1StringView("POSITIVE_TRANSITION_CONTACT"),
    QLatin1StringView("NEGATIVE_TRANSITION_CONTACT"),
    QLatin1StringView("COIL"),
    QLatin1StringView("NEGATED_COIL"),
    QLatin1StringView("SET_COIL"),
    QLatin1StringView("RESET_COIL"),
    QLatin1StringView("POSITIVE_TRANSITION_COIL"),
    QLatin1StringView("NEGATIVE_TRANSITION_COIL"),
    QLatin1StringView("SET_RESET_COIL"),
};

// Longer than any keyword of either table.
constexpr qsizetype KeywordRoom = 32;

// The token upper-cased into `upper` when it is ASCII (what the rung
// translator writes) and fits; false otherwise.
bool AsciiUpper(QStringView token, char (&upper)[KeywordRoom])
{
    if (token.size() > KeywordRoom)
        return false;
    for (qsizetype i = 0; i < token.size(); ++i) {
        const char16_t c = token[i].unicode();
        if (c >= 0x80)
            return false;
        upper[i] = char(c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c);
    }
    return true;
}

// The index of the keyword the token reads as once upper-cased; -1 when
// none. The assembler asks for every token of every rung: an ASCII token
// is upper-cased in place and compared byte for byte, any other the
// Unicode way.
template <typename TKeywordOf> int KeywordIndex(QStringView token, int count, TKeywordOf keywordOf)
{
    char upper[KeywordRoom];
    const bool ascii = AsciiUpper(token, upper);
    const QString unicodeUpper = ascii ? QString() : token.toString().toUpper();
    for (int i = 0; i < count; ++i) {
        const QLatin1StringView keyword = keywordOf(i);
        if (ascii ? keyword == QLatin1StringView(upper, token.size()) : unicodeUpper == keyword)
            return i;
    }
    return -1;
}

} // namespace

bool LoadOperator(QStringView token, TILOperator &op)
{
    const int i = KeywordIndex(token, int(std::size(Operators)), [](int i) { return Operators[i].Keyword; });
    if (i < 0)
        return false;
    op = TILOperator(i);
    return true;
}

bool IsContactOperator(TILOperator op)
{
    return op == iloLd || op == iloAnd || op == iloOr;
}

bool IsOutputOperator(TILOperator op)
{
    return op >= iloOutLd && op <= iloOutEndOr;
}

bool LoadOperand(QStringView token, TILOperator op, TILOperand &operand)
{
    const int i = KeywordIndex(token, int(std::size(Operands)), [](int i) { return Operands[i]; });
    if (i < 0)
        return false;
    const bool contact = i <= ildNegativeTransitionContact;
    if ((contact && !IsContactOperator(op)) || (!contact && !IsOutputOperator(op)))
        return false;
    operand = TILOperand(i);
    return true;
}

uint16_t OperatorWord(TILOperator op)
{
    return Operators[op].Word;
}

uint16_t LogicWord(TILOperator op, TILOperand operand)
{
    if (op > iloOutEndOr)
        return NoCodeWord;
    return CodeWords::LogicTable[op][operand];
}

QString OperatorKeyword(TILOperator op)
{
    return Operators[op].Keyword;
}

void PutCodeWord(QByteArray &code, uint32_t word)
{
    // Written in place: appending a two-byte array goes through the
    // general insertion, several times slower, and a build writes every
    // word so.
    const qsizetype at = code.size();
    code.resize(at + 2);
    char *bytes = code.data() + at;
    bytes[0] = char(word & 0xFF);
    bytes[1] = char((word >> 8) & 0xFF);
}
