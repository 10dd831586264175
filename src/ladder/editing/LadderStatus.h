#pragma once

#include <QString>

class TPOULadder;

// The editor's three status panels: the operand under the cursor with its
// address, type and description; the description of the box pin shown; the
// insert or overwrite mode.
struct TLadderStatusTexts {
    QString Variable;
    QString Description;
    QString Mode;
};

// The status of the element under the cursor. With `advance` (Space), a
// box shown last time shows its next pin, round to the first; without it
// the pin stays, so that a repaint does not browse. Records the element and
// pin shown in the POU.
TLadderStatusTexts RefreshStatusBar(TPOULadder &pou, bool advance);
// "Insert" or "Overwrite", by the workbench's ladder edit mode.
QString EditModeText();
