#include "build/compiler/ILWords.h"

#include "build/compiler/CodeWords.h"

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
