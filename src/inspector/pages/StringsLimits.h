#pragma once

#include <QStringList>

// The text of the strings editor: its lines and the cursor's line and
// column (both from 0).
struct TStringsText {
    QStringList Lines;
    int Line = 0;
    int Column = 0;
};

// Keeps the text within the field's limits after a change: lines past
// `rows` are dropped and the cursor comes back to the last line kept; the
// cursor's line, when longer than `columns`, is cut to that length and the
// cursor steps one character left. Other long lines are left as they are.
// Nothing happens when `rows` is 0. True when the text or cursor changed.
bool LimitStringsText(TStringsText &text, int columns, int rows);
