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
};

} // namespace K7Test
