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

// Appends a little-endian code word where the code has no room left, or
// shares its bytes.
void PutCodeWordGrowing(QByteArray &code, uint32_t word);

// Appends a little-endian code word. A build writes every word of every
// POU so, into code given its room beforehand: while the room lasts the
// word and the terminator are written here, as the array's own resize
// does, without a call into the library for each word.
inline void PutCodeWord(QByteArray &code, uint32_t word)
{
    QByteArray::DataPointer &d = code.data_ptr();
    if (d.needsDetach() || d.freeSpaceAtEnd() < 2) {
        PutCodeWordGrowing(code, word);
        return;
    }
    char *bytes = d.data() + d.size;
    bytes[0] = char(word & 0xFF);
    bytes[1] = char((word >> 8) & 0xFF);
    bytes[2] = '\0';
    d.size += 2;
}
