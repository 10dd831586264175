#pragma once

class TLadderBlock;

// Where the editor's cursor stands in a rung: on an element, or between the
// elements left and right of it. On an element, left and right are its
// links.
class TCursorLadder {
public:
    int x = 0;
    int y = 0;
    TLadderBlock *FLadderBlock = nullptr;
    TLadderBlock *FLeftLadderBlock = nullptr;
    TLadderBlock *FRightLadderBlock = nullptr;
    // Left of the connection node at the cursor's position.
    bool FBeforeNode = true;
};
