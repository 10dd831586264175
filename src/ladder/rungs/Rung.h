#pragma once

#include "ladder/elements/LadderBlocks.h"

#include <QStringList>

class TXmlWriter;
struct TRungRecord;
class TSaveState;
class TAvailableBlock;
class TLadderConnector;

// One rung of a ladder POU: its comment, its label (the target of jumps)
// and its elements.
class TRung {
public:
    TRung() = default;
    TRung(const TRung &) = delete;
    TRung &operator=(const TRung &) = delete;

    QStringList FComment;
    QString FLabelName;
    int FCommentHeight = 0;
    int FLabelHeight = 0;
    bool FSelected = false;
    // The element widths must be measured again before the next layout.
    bool FMustRefreshBlocksWidth = false;
    int Height = 1;
    TLadderBlocks LadderBlocks;

    // Writes one `rung` element. Callers renumber first
    // (PrepareBlocksToSave).
    void GetAsXmlStream(TXmlWriter &writer) const;
    // Reads one `rung` record into this empty rung; the context hears of
    // function blocks that had no GUID.
    void SetFromXmlStream(const TRungRecord &rung, TSaveState &context);
    // Numbers the elements 0..n-1 in list order.
    void PrepareBlocksToSave();

    TLadderBlock *NewLadderBlock(TLadderBlockStyle style) { return LadderBlocks.Add(style); }
    // Adds a copy of an element of another rung, keeping its id and size.
    TLadderBlock *CloneBlock(const TLadderBlock &source);
    // Gives this rung's elements the links of their counterparts (same id)
    // in the source rung.
    void CloneBlocksConnections(const TRung &source);
    void InvalidateBlocksId();
    void InvalidateNonSelectedBlocks();

    // On a rung read from the clipboard: whether its selected elements form
    // one run open on the left and on the right, and which elements those
    // ends are. Branch links to unselected elements are cut.
    bool TestForTwoConnectionPoints(TLadderBlock *&left, TLadderBlock *&right);
    // Links the pasted elements (ids >= 0) into this rung at the cursor
    // between `leftBlock` and `rightBlock` (see the paste operation).
    void ConnectPastedBlocks(int leftId, int rightId, bool beforeNode, TLadderBlock *rightBlock,
                             TLadderBlock *leftBlock, const TRung &source);

    // Whether a connector of a repeated group belongs to the pin group of
    // the prototype: the name up to its first digit, followed by "#", names
    // a pin of the same direction; the connector then takes that pin's
    // Multiple.
    static void VerifyParameter(const TAvailableBlock &prototype, TLadderConnector &connector);

    TLadderBlock *FindLastSelectedParallelBlock(const TLadderBlock *block) const;
    TLadderBlock *GetTopMostRightParallel(const TLadderBlock *block) const { return block->GetTopMostRightParallel(); }
    TLadderBlock *GetTopMostLeftParallel(const TLadderBlock *block) const { return block->GetTopMostLeftParallel(); }
    int CalcHeightByBlocks() const;
    bool HasOpenParallel() const;
    TLadderBlock *LastBlock() const;
    TLadderBlock *GetFirstBlock() const;
    bool BlocksPositionsAreAllValid() const;
    void InvalidateBlocksPositions();
};
