#pragma once

#include "build/result/ILText.h"

#include <QStringView>

// The blank-separated tokens of an instruction-list text, line after line;
// empty lines are skipped. The text must outlive the list.
class TTokenList {
public:
    explicit TTokenList(const TILText &text) : FLines(text) {}

    // The next token, a view into the text's line that lives as long as
    // the text; a null view at the end of the text. Two blanks in a row,
    // or a blank at the start of a line, give an empty (non-null) token,
    // which the assembler reports.
    QStringView GetToken();
    bool AtEnd() const { return FLineIndex >= FLines.Count() && FOffset < 0; }
    // The lines, and the index of the line the last token came from.
    const TILText &Lines() const { return FLines; }
    int LineIndex() const { return FLineIndex; }
    // The note of the line the next token comes from, when no token of it
    // was taken yet (the rest of a line whose words were all taken, and
    // empty lines, which hold none, are passed first); 0 otherwise.
    // LineIndex() is then that line's.
    uint32_t NextLineNote();
    // Goes on at the next line, past the rest of this one.
    void SkipLine()
    {
        FOffset = -1;
        ++FLineIndex;
    }

private:
    const TILText &FLines;
    // The line tokens are taken from, looked up once per line.
    QStringView FLine;
    int FLineIndex = 0;
    int FOffset = -1; // 0-based position of the next token; -1 = take the next line
};
