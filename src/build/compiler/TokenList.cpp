#include "build/compiler/TokenList.h"

QStringView TTokenList::GetToken()
{
    for (;;) {
        if (FOffset < 0) {
            if (FLineIndex >= FLines.Count())
                return QStringView();
            FOffset = 0;
            FLine = FLines.Line(FLineIndex);
        }
        const QStringView line = FLine;
        if (FOffset >= line.size()) {
            FOffset = -1;
            ++FLineIndex;
            continue;
        }
        // Tokens are a few characters long: a plain scan beats a search
        // call.
        qsizetype end = FOffset;
        while (end < line.size() && line.at(end) != QLatin1Char(' '))
            ++end;
        // Not null even when empty: the line holds at least this character.
        const QStringView token(line.constData() + FOffset, end - FOffset);
        FOffset = int(end) + 1;
        return token;
    }
}

uint32_t TTokenList::NextLineNote()
{
    if (FOffset >= 0) {
        // Words of the line remain.
        if (FOffset < FLine.size())
            return 0;
        FOffset = -1;
        ++FLineIndex;
    }
    // A noted line is never empty.
    while (FLineIndex < FLines.Count() && FLines.Note(FLineIndex) == 0 && FLines.Line(FLineIndex).isEmpty())
        ++FLineIndex;
    return FLineIndex < FLines.Count() ? FLines.Note(FLineIndex) : 0;
}
