#include "build/compiler/ILWords.h"

#include "build/compiler/CodeWords.h"

#include <algorithm>
#include <array>
#include <bit>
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
// A table's keywords of one length are bits of a 32-bit word.
static_assert(std::size(Operators) <= 32 && std::size(Operands) <= 32);

// Whether the token reads as the keyword (upper-case ASCII, of the same
// size) once upper-cased the ASCII way, looked at in place.
bool SameUpper(QStringView token, QLatin1StringView keyword)
{
    for (qsizetype i = 0; i < token.size(); ++i) {
        const char16_t c = token[i].unicode();
        const char k = keyword.data()[i];
        if (c != char16_t(k) && !(k >= 'A' && k <= 'Z' && c == char16_t(k + ('a' - 'A'))))
            return false;
    }
    return true;
}

bool IsAscii(QStringView token)
{
    return std::all_of(token.begin(), token.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// The keywords of a table of `count` (at most 32), as bits by length.
template <typename TKeywordOf> std::array<uint32_t, KeywordRoom + 1> KeywordsByLength(int count, TKeywordOf keywordOf)
{
    std::array<uint32_t, KeywordRoom + 1> lengths{};
    for (int i = 0; i < count; ++i)
        lengths[size_t(keywordOf(i).size())] |= uint32_t(1) << i;
    return lengths;
}

// The index of the keyword the token reads as once upper-cased; -1 when
// none. The assembler asks for every token of every rung: the token is
// compared in place with the keywords of its length, the ASCII way; a
// token that is not ASCII, whose upper case may differ in length and
// reach ASCII letters, is upper-cased the Unicode way and compared with
// all of them.
template <typename TKeywordOf> int KeywordIndex(QStringView token, int count, TKeywordOf keywordOf)
{
    // Made once for each table: every table is asked through a lambda of
    // its own, so each has its own instance of this function. A table
    // asked through a shared function type would share one.
    static const std::array<uint32_t, KeywordRoom + 1> byLength = KeywordsByLength(count, keywordOf);
    if (token.size() <= KeywordRoom)
        for (uint32_t same = byLength[size_t(token.size())]; same != 0; same &= same - 1) {
            const int i = std::countr_zero(same);
            if (SameUpper(token, keywordOf(i)))
                return i;
        }
    if (IsAscii(token))
        return -1;
    const QString upper = token.toString().toUpper();
    for (int i = 0; i < count; ++i)
        if (upper == keywordOf(i))
            return i;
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
    if (i < 0 || !OperandFits(op, TILOperand(i)))
        return false;
    operand = TILOperand(i);
    return true;
}

bool OperandFits(TILOperator op, TILOperand operand)
{
    return operand <= ildNegativeTransitionContact ? IsContactOperator(op) : IsOutputOperator(op);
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

void PutCodeWordGrowing(QByteArray &code, uint32_t word)
{
    // Written in place: appending a two-byte array goes through the
    // general insertion, several times slower.
    const qsizetype at = code.size();
    code.resize(at + 2);
    char *bytes = code.data() + at;
    bytes[0] = char(word & 0xFF);
    bytes[1] = char((word >> 8) & 0xFF);
}
