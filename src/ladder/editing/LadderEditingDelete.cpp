// Deleting rungs, selected elements and the element under the cursor.

#include "ladder/editing/LadderEditing.h"
#include "ladder/editor/LadderEditor.h"
#include "ladder/elements/LadderComplexBlock.h"
#include "ladder/elements/LadderLinks.h"
#include "ladder/pou/POULadder.h"
#include "model/pou/ControllerHost.h"
#include "model/services/MessageDlg.h"
#include "platform/Translate.h"

#include <algorithm>

namespace {

// Removes rungs and elements from the POU and keeps function block instances, links and the cursor
// in step. DeleteSelection asks the user and then hands over to the methods that delete. Whole
// rungs are all checked before the first one goes, and AfterRungsDeleted then settles the view;
// elements go one at a time through DeleteBlock. Instances and references to an object are dropped
// before the object itself, while it can still be read. Function blocks and calls, which this test
// picks out, can't be deleted during online programming.
bool NeedsOfflineProgramming(const TLadderBlock *block)
{
    return block->Style() == lbsFunctionBlock || block->Style() == lbsCall;
}

bool Confirmed(const QString &question)
{
    return TranslatedMessageDlg(question, TMsgDlgType::mtConfirmation, mbYes | mbNo) == TModalResult::mrYes;
}

} // namespace

// Offline, or without a controller, every rung passes. With justSelected only the selected
// elements can block the deletion, otherwise one function block or call anywhere in the rung is
// enough.
bool TLadderEditing::ValidateRungForDeletion(const TRung &rung, bool justSelected) const
{
    if (!FPou.Controller() || !FPou.Controller()->IsProgrammingOnline())
        return true;
    const bool blocked = std::any_of(rung.LadderBlocks.begin(), rung.LadderBlocks.end(), [&](const TLadderBlock *b) {
        return (!justSelected || b->FSelected) && NeedsOfflineProgramming(b);
    });
    if (blocked)
        FPou.Log(_("Forbidden operation during online programming."));
    return !blocked;
}

void TLadderEditing::DeleteSelection()
{
    TRung *rung = FPou.CurrentRung();
    if (FRungRange.Active()) {
        if (Confirmed(_("Confirm delete line(s) selection?")))
            DeleteRungs(FRungRange.First(), FRungRange.Last());
    } else if (FHasSelectionRectangle) {
        if (Confirmed(_("Confirm delete block(s) selection?")))
            DeleteSelectedBlocks(rung);
    } else if (FPou.Cursor.FLadderBlock) {
        if (Confirmed(_("Confirm delete block under cursor?")))
            DeleteKey();
    } else if (rung) {
        // An empty rung holds nothing to lose, so it goes without a question.
        if (rung->LadderBlocks.Count() == 0)
            DeleteRung();
        else if (Confirmed(_("Confirm delete rung %1?").arg(FPou.Rungs.IndexOf(rung) + 1)))
            DeleteRung();
    }
    FPou.SetModified(true);
}

void TLadderEditing::DeleteRungWithQuestion()
{
    TRung *rung = FPou.CurrentRung();
    // DeleteSelection looks at the rung range first, so it asks about that same range.
    if (FRungRange.Active())
        DeleteSelection();
    else if (rung && rung->LadderBlocks.Count() == 0)
        DeleteRung();
    else if (rung && Confirmed(_("Confirm delete rung %1 ?").arg(FPou.Rungs.IndexOf(rung) + 1)))
        DeleteRung();
}

bool TLadderEditing::DeleteRungs(TRung *initialRung, TRung *rung)
{
    if (IsInSupervision())
        return false;
    TRungs &rungs = FPou.Rungs;
    const int a = rungs.IndexOf(initialRung);
    const int b = rungs.IndexOf(rung);
    if (a < 0 || b < 0)
        return false;
    FPou.SetModified(true);
    // The two ends may come in either order.
    const int first = std::min(a, b);
    const int last = std::max(a, b);
    // The whole range is checked before anything is removed, so a refusal leaves all its rungs in
    // place.
    for (int i = first; i <= last; ++i)
        if (!ValidateRungForDeletion(*rungs.Items(i), false))
            return false;
    // The neighbour is picked while the indexes still hold. Of six rungs, deleting 2 to 4 makes
    // rung 1 current, deleting 0 to 2 makes rung 3 current, and deleting all leaves none.
    TRung *newCurrent = first > 0 ? rungs.Items(first - 1) : last + 1 < rungs.Count() ? rungs.Items(last + 1) : nullptr;
    // Going backwards keeps the indexes of the rungs still to be deleted unchanged.
    for (int i = last; i >= first; --i) {
        TRung *deleted = rungs.Items(i);
        FPou.DeleteFBInstancesOfRung(*deleted);
        ForgetRung(deleted);
        rungs.Delete(i);
    }
    AfterRungsDeleted(newCurrent);
    return true;
}

bool TLadderEditing::DeleteRung()
{
    if (IsInSupervision())
        return false;
    TRung *rung = FPou.CurrentRung();
    if (!rung || !ValidateRungForDeletion(*rung, false))
        return false;
    TRungs &rungs = FPou.Rungs;
    const int index = rungs.IndexOf(rung);
    TRung *newCurrent = index > 0                   ? rungs.Items(index - 1)
                        : index + 1 < rungs.Count() ? rungs.Items(index + 1)
                                                    : nullptr;
    FPou.DeleteFBInstancesOfRung(*rung);
    ForgetRung(rung);
    rungs.Delete(index);
    AfterRungsDeleted(newCurrent);
    return true;
}

// A null rung is accepted and means that none is left. The current rung is set first because the
// reference rung is derived from it.
void TLadderEditing::AfterRungsDeleted(TRung *newCurrent)
{
    FPou.SetCurrentRung(newCurrent);
    PutCursorAtRungBeggining(newCurrent);
    FPou.ClPosition = 0;
    FEditor.SetReferenceRungByCurrentRung();
    FPou.RefreshHeight();
    // The selected range may still name deleted rungs, so it is dropped.
    ResetRungsSelection(true);
    Changed(true);
}

void TLadderEditing::DeleteSelectedBlocks(TRung *rung)
{
    if (IsInSupervision() || !rung)
        return;
    // Each deletion changes the list and the links, so the search begins again from the start
    // instead of keeping an iterator. The rectangle flag is cleared only when no selected element
    // remains.
    for (;;) {
        if (!ValidateRungForDeletion(*rung, true))
            break;
        const auto selected = std::find_if(rung->LadderBlocks.begin(), rung->LadderBlocks.end(),
                                           [](const TLadderBlock *b) { return b->FSelected; });
        if (selected == rung->LadderBlocks.end()) {
            FHasSelectionRectangle = false;
            break;
        }
        // A refused element stays selected and would be found again without end, so the loop stops
        // here.
        if (!DeleteBlock(*selected))
            break;
    }
    // Also after a refusal: what was deleted must be laid out anew.
    rung->InvalidateBlocksPositions();
    Changed(false);
}

// Works only on elements of the current rung and leaves the new layout to the caller. False means
// that nothing was deleted.
bool TLadderEditing::DeleteBlock(TLadderBlock *block)
{
    TRung *rung = FPou.CurrentRung();
    if (IsInSupervision() || !block || !rung || rung->LadderBlocks.IndexOf(block) < 0)
        return false;
    if (NeedsOfflineProgramming(block) && IsProgrammingOnline())
        return false;
    if (IsOpenBranchEnd(block)) {
        FPou.Log(_("To delete branch, first delete all blocks in the branch"));
        return false;
    }
    TCursorLadder &c = FPou.Cursor;
    // The left neighbour is read now because the block's links are gone after the deletion.
    TLadderBlock *cursorLeft = c.FLadderBlock == block ? block->FLeftFromBlock : nullptr;
    const bool onBlock = c.FLadderBlock == block;
    if (block->Style() == lbsFunctionBlock)
        FPou.DeleteInstance(static_cast<const TLadderFunctionBlock &>(*block));
    ForgetBlock(block);
    rung->LadderBlocks.DeleteBlockAndMakeDependencies(block);
    if (onBlock)
        c.FLadderBlock = cursorLeft;
    // Even a cursor on another element is set again, since its neighbours may have changed.
    // Without an element it returns to the beginning of the rung.
    if (c.FLadderBlock)
        CursorOnBlock(c.FLadderBlock, c.FBeforeNode);
    else
        CursorBetween(nullptr, rung->GetFirstBlock(), 0, c.FBeforeNode);
    FPou.SetModified(true);
    return true;
}

void TLadderEditing::DeleteKey()
{
    TRung *rung = FPou.CurrentRung();
    if (IsInSupervision() || !rung || !FPou.Cursor.FLadderBlock)
        return;
    DeleteBlock(FPou.Cursor.FLadderBlock);
    // DeleteBlock only rewires the links, so the positions must be worked out again.
    rung->InvalidateBlocksPositions();
    Changed(true);
}
