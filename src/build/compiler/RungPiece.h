#pragma once

#include "build/compiler/ILWords.h"

#include <QString>
#include <cstdint>

class TILText;
class TLadderBlock;

// One line of a rung's text while the translator reduces the rung: an
// element after its operator word, the element alone, the word alone, or
// an empty line. Merge after merge copies these instead of the lines'
// characters; the text is made once, when the rung is written, and the
// translator knows then what the line holds without reading it.
struct TRungPiece {
    static constexpr int NoOperator = -1;

    const TLadderBlock *Element = nullptr;
    // A TILOperator, or NoOperator.
    int Op = NoOperator;

    // Appends the line's text: the operator's word in lower case, then a
    // blank and the element's text. An element's text may hold the line
    // separator, and so make more than one line.
    void AppendText(QString &text) const;
    // Appends the line(s) to `out`, noted (see TILLineNote) where the
    // assembler may take the words from the note; `scratch` is room to
    // make a text in.
    void Write(TILText &out, QString &scratch) const;
    // Writes the line's text, noted only when it is an operator alone.
    void WriteText(TILText &out, QString &scratch) const;
    // Whether the line's text starts with "ld": a branch that loads its
    // own result is joined by ANDLD.
    bool StartsWithLoad() const;
};
