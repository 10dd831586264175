#pragma once

#include "ladder/editing/LadderEditing.h"
#include "ladder/editor/LadderEditor.h"
#include "ladder/pou/POULadder.h"
#include "support/ExampleLadder.h"

namespace K7Test {

// The example program edited without a window in a 1000 × 700 view at
// zoom 70.
struct TLadderEditFixture {
    TExampleLadder example;
    TPOULadder &pou = *example.Program;
    TLadderEditor editor{pou};
    TLadderEditing edit{editor};

    TLadderEditFixture();
    // Every rung deleted, then one empty rung, the current one. False when a
    // rung would not go.
    bool Empty();
    // A rung's pixels as the editor's last layout placed them.
    const TRungGeometry &Geometry(const TRung *rung) const { return editor.Geometry(rung); }
    QRect RungRect(int index) const { return Geometry(pou.Rungs.Items(index)).Rect(); }
};

} // namespace K7Test
