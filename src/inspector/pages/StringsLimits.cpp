/*
 * Trims an edited text to the field's limits and pulls the cursor back with it.
 */
#include "inspector/pages/StringsLimits.h"

#include <algorithm>

bool LimitStringsText(TStringsText &text, int columns, int rows)
{
    if (rows <= 0)
        return false;
    bool changed = false;
    while (text.Lines.size() > rows) {
        text.Lines.removeLast();
        changed = true;
    }
    if (text.Line >= rows) {
        text.Line = rows - 1;
        changed = true;
    }
    const bool empty = text.Lines.join(QLatin1Char('\n')).isEmpty();
    if (!empty && text.Line >= 0 && text.Line < text.Lines.size() && text.Lines[text.Line].size() > columns) {
        // With `columns` 5 and the cursor at 6 in a six-character line, five characters stay and
        // the cursor lands on 5.
        text.Lines[text.Line].truncate(std::max(0, columns));
        text.Column = std::max(0, text.Column - 1);
        changed = true;
    }
    const int lineLength = text.Line >= 0 && text.Line < text.Lines.size() ? int(text.Lines[text.Line].size()) : 0;
    text.Column = std::min(text.Column, lineLength);
    return changed;
}
