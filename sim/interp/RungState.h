#pragma once

// The rung the interpreter is in: the result it works on, whether the last
// instruction closed it (the next load then starts at the left rail), and
// the results pushed below the one it works on.
struct TRungState {
    static constexpr int StackDepth = 32;

    bool Result = true;
    bool Closed = true;
    int Depth = 0;
    bool Stack[StackDepth];
};
