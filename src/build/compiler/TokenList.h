#pragma once

#include <QString>
#include <QStringList>

// The blank-separated tokens of an instruction-list text, line after line;
// empty lines are skipped.
class TTokenList {
public:
    explicit TTokenList(QStringList lines) : FLines(std::move(lines)) {}

    // The next token, a view into the list's line that lives as long as
    // the list; a null view at the end of the text. Two blanks in a row,
    // or a blank at the start of a line, give an empty (non-null) token,
    // which the assembler reports.
    QStringView GetToken();
    bool AtEnd() const { return FLineIndex >= FLines.size() && FOffset < 0; }
    // The lines, and the index of the line the last token came from.
    const QStringList &Lines() const { return FLines; }
    int LineIndex() const { return FLineIndex; }

private:
    QStringList FLines;
    int FLineIndex = 0;
    int FOffset = -1; // 0-based position of the next token; -1 = take the next line
};
