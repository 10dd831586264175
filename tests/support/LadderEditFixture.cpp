/*
 * Fixes the zoom and window size before a test edits, and empties the program by deleting its
 * first rung repeatedly, giving up at the first refusal.
 */
#include "support/LadderEditFixture.h"

namespace K7Test {

TLadderEditFixture::TLadderEditFixture()
{
    editor.SetZoom(70);
    editor.SetWindow(QSize(1000, 700), 0);
}

bool TLadderEditFixture::Empty()
{
    while (pou.Rungs.Count() > 0) {
        pou.SetCurrentRung(pou.Rungs.Items(0));
        if (!edit.DeleteRung())
            return false;
    }
    edit.NewRung(arpAppend);
    return true;
}

} // namespace K7Test
