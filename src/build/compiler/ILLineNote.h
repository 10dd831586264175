#pragma once

#include "build/compiler/ILWords.h"

#include <cstdint>

// What the rung translator knows of a line it writes into an instruction-
// list text, kept as the line's note: the assembler that reads the text
// next takes the line's words from the note instead of reading them again.
// A line without a note (a label, a call, a text read from a file) is read
// word by word.
struct TILLineNote {
    enum TKind { lnNone, lnHeading, lnOperator, lnLogic };

    TKind Kind = lnNone;
    // lnHeading: the rung's 1-based number.
    int Rung = 0;
    // lnOperator: an operator alone on its line (ANDLD, ORLD, END_LINE);
    // lnLogic: a contact or coil, its operand, and where the name of its
    // variable starts in the line, the rest of the line.
    TILOperator Op = iloLd;
    TILOperand Operand = ildOpenedContact;
    int NameAt = 0;

    // Limits of what a note holds; a line beyond them gets none.
    static constexpr int MaxRung = (1 << 29) - 1;
    static constexpr int MaxNameAt = 255;
    static_assert(iloJumpEnd < 32 && ildSetResetCoil < 16, "an operator takes 5 bits, an operand 4");

    static uint32_t Heading(int rung) { return rung >= 1 && rung <= MaxRung ? lnHeading | uint32_t(rung) << 2 : 0; }
    static uint32_t Operator(TILOperator op) { return lnOperator | uint32_t(op) << 2; }
    static uint32_t Logic(TILOperator op, TILOperand operand, int nameAt)
    {
        return nameAt >= 0 && nameAt <= MaxNameAt
                   ? lnLogic | uint32_t(op) << 2 | uint32_t(operand) << 7 | uint32_t(nameAt) << 11
                   : 0;
    }

    static TILLineNote Read(uint32_t note)
    {
        TILLineNote read;
        read.Kind = TKind(note & 3);
        read.Rung = int(note >> 2);
        read.Op = TILOperator((note >> 2) & 31);
        read.Operand = TILOperand((note >> 7) & 15);
        read.NameAt = int((note >> 11) & MaxNameAt);
        return read;
    }
};
