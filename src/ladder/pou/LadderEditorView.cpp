#include "ladder/pou/LadderEditorView.h"

namespace {
ILadderWindows *GLadderWindows = nullptr;
}

void SetLadderWindows(ILadderWindows *windows)
{
    GLadderWindows = windows;
}

ILadderWindows *LadderWindows()
{
    return GLadderWindows;
}
