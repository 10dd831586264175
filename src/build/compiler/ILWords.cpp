#include "build/compiler/ILWords.h"

#include "build/compiler/CodeWords.h"

#include <algorithm>
#include <iterator>

namespace {

struct TOperatorWord {
    const char *Keyword;
    uint16_t Word;
};

// In the order of TILOperator.
const TOperatorWord Operators[] = {
    {"LD", NoCodeWord},
    {"AND", NoCodeWord},
    {"OR", NoCodeWord},
    {"OUT_LD", NoCodeWord},
    {"OUT_AND", NoCodeWord},
    {"OUT_OR", NoCodeWord},
    {"OUT_END", NoCodeWord},
    {"OUT_OR_END", NoCodeWord},
    {"ANDLD", CodeWords::AndLoad},
    {"ORLD", CodeWords::OrLoad},
    {"END_LINE", CodeWords::EndLine},
    {"FUNCTION", CodeWords::UserFunction},
    {"FUNCTION_END", CodeWords::UserFunction},
    {"FUNCTION_BLOCK", CodeWords::UserFunctionBlock},
    {"FUNCTION_BLOCK_END", CodeWords::UserFunctionBlock},
    {"JUMP", CodeWords::Jump},
    {"CALL", CodeWords::Call},
    {"RETURN", CodeWords::Return},
    {"LABEL", NoCodeWord},
    {"CALL_END", CodeWords::Call},
    {"JUMP_END", CodeWords::Jump},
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

// The index of the keyword the token reads as once upper-cased; -1 when
// none. An ASCII token, what the rung translator writes, is compared as
// it stands.
template <typename TKeywordOf> int KeywordIndex(const QString &token, int count, TKeywordOf keywordOf)
{
    const bool ascii = std::all_of(token.begin(), token.end(), [](QChar c) { return c.unicode() < 0x80; });
    const QString upper = ascii ? QString() : token.toUpper();
    for (int i = 0; i < count; ++i) {
        const QLatin1StringView keyword(keywordOf(i));
        if (ascii ? token.compare(keyword, Qt::CaseInsensitive) == 0 : upper == keyword)
            return i;
    }
    return -1;
}

} // namespace

bool LoadOperator(const QString &token, TILOperator &op)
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

bool LoadOperand(const QString &token, TILOperator op, TILOperand &operand)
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
    return QLatin1String(Operators[op].Keyword);
}

void PutCodeWord(QByteArray &code, uint32_t word)
{
    code.append(char(word & 0xFF));
    code.append(char((word >> 8) & 0xFF));
}
