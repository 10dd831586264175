#pragma once

class TLadderBlock;

// The mouse mode that closes a branch by dragging: it starts on the open
// end of a branch (a node) and follows the element the branch would close
// onto while the pointer moves.
class TParallelDrag {
public:
    bool Active() const { return FNode != nullptr; }
    TLadderBlock *Node() const { return FNode; }
    // The element the branch would close onto, or nullptr.
    TLadderBlock *Target() const { return FTarget; }

    void Start(TLadderBlock *node)
    {
        FNode = node;
        FTarget = nullptr;
    }
    void SetTarget(TLadderBlock *target) { FTarget = target; }
    void Stop() { FNode = FTarget = nullptr; }
    // The element is freed: the drag ends when it started there.
    void Forget(const TLadderBlock *block)
    {
        if (FTarget == block)
            FTarget = nullptr;
        if (FNode == block)
            Stop();
    }

private:
    TLadderBlock *FNode = nullptr;
    TLadderBlock *FTarget = nullptr;
};
