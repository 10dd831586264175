#pragma once

#include "build/compiler/CodeWords.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

// The words of the intermediate instruction list that the ladder compiler
// writes between rungs and code, and the code words they stand for.

enum TILOperator {
    iloLd,
    iloAnd,
    iloOr,
    iloOutLd,
    iloOutAnd,
    iloOutOr,
    iloOutEnd,
    iloOutEndOr,
    iloAndLd,
    iloOrLd,
    iloEndLine,
    iloFunction,
    iloFunctionEnd,
    iloFunctionBlock,
    iloFunctionBlockEnd,
    iloJump,
    iloCall,
    iloReturn,
    iloLabel,
    iloCallEnd,
    iloJumpEnd
};

enum TILOperand {
    ildOpenedContact,
    ildClosedContact,
    ildPositiveTransitionContact,
    ildNegativeTransitionContact,
    ildCoil,
    ildNegatedCoil,
    ildSetCoil,
    ildResetCoil,
    ildPositiveTransitionCoil,
    ildNegativeTransitionCoil,
    ildSetResetCoil
};

inline constexpr uint16_t NoCodeWord = CodeWords::None;
inline constexpr uint16_t EndOfCodeWord = CodeWords::EndOfCode;

// Keyword to operator, any letter case; false for another token.
bool LoadOperator(QStringView token, TILOperator &op);
// Keyword to operand, any letter case; false when the keyword is unknown or
// outside the operator's group (contacts for LD/AND/OR, coils for the five
// output operators).
bool LoadOperand(QStringView token, TILOperator op, TILOperand &operand);
// Whether the operand belongs to the operator's group.
bool OperandFits(TILOperator op, TILOperand operand);
// The operator's own code word; NoCodeWord when it has none.
uint16_t OperatorWord(TILOperator op);
// The code word of a contact or coil instruction; NoCodeWord for a pair
// that is never selected.
uint16_t LogicWord(TILOperator op, TILOperand operand);
QString OperatorKeyword(TILOperator op);
bool IsContactOperator(TILOperator op);
bool IsOutputOperator(TILOperator op);

// Appends a little-endian code word.
void PutCodeWord(QByteArray &code, uint32_t word);
