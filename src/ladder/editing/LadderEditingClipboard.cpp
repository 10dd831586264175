// Copying, cutting and pasting rungs and groups of elements through the
// workbench clipboard.

#include "ladder/editing/LadderEditing.h"
#include "ladder/editor/LadderEditor.h"
#include "ladder/elements/LadderComplexBlock.h"
#include "ladder/pou/POULadder.h"
#include "ladder/rungs/RungsPayload.h"
#include "model/app/App.h"
#include "model/archive/SaveState.h"
#include "model/clipboard/GenericClipboard.h"
#include "model/library/AvailableBlock.h"
#include "model/pou/ControllerHost.h"
#include "model/pou/IECFunctionBlockInstances.h"
#include "model/services/NewGuid.h"
#include "model/xml/XmlWriter.h"
#include "platform/Translate.h"

#include <QScopeGuard>
#include <optional>

namespace {

// Turns the current selection into clipboard XML, and clipboard XML back into rungs or elements of
// the open POU. Copying takes the first source that applies: an active rung range, the selection
// rectangle, or the element under the cursor. The range is stored under the rungs key and the
// other two under the blocks key, and on paste that key decides which path runs. Both paste paths
// read into temporary rungs, check the incoming elements with AcceptPastedBlock, and clone them
// into the POU only when all have passed, so a refused paste adds no element.
IPasteTarget *GPasteTarget = nullptr;

bool IsBox(const TLadderBlock *block)
{
    return block->Style() == lbsFunction || block->Style() == lbsFunctionBlock;
}

QString AllowedUpTo(const TLadderFunctionBlock &box)
{
    return _("Allowed up to ") + QString::number(box.Block ? box.Block->FMaximum : 0) + QLatin1Char(' ') + box.Name +
           _("'s");
}

// Pasted boxes that came without a GUID got one: the next save writes every
// POU's instances and code again, as after reading them from the file.
void TakeRepairs(const TPOULadder &pou, const TSaveState &read)
{
    if (read.RepairedGuid())
        MarkRepairedGuid(pou.Controller());
}

} // namespace

// The pointer is kept without ownership, so the target must outlive its registration. Null
// unregisters it, and PasteRungs then inserts below the current rung without asking.
void SetPasteTarget(IPasteTarget *target)
{
    GPasteTarget = target;
}

void TLadderEditing::CopyBlocks(TRung &rung)
{
    TGenericClipboard clipboard;
    clipboard.Copy(QLatin1String(ClipboardKey::LadderBlocks), [&](TXmlWriter &writer) {
        rung.PrepareBlocksToSave();
        rung.GetAsXmlStream(writer);
        // One index serves as both ends of the range, so only the variables for this rung follow
        // it in the clipboard.
        const int index = FPou.Rungs.IndexOf(&rung);
        FPou.GetVariablesAsXmlStream(writer, index, index);
    });
}

void TLadderEditing::ClipboardCopy(bool hasFocus)
{
    if (!hasFocus)
        return;
    TRung *rung = FPou.CurrentRung();
    if (FRungRange.Active()) {
        const int from = FPou.Rungs.IndexOf(FRungRange.First());
        const int to = FPou.Rungs.IndexOf(FRungRange.Last());
        // A range end that is no longer in the POU has index -1. The clipboard then keeps its
        // former content.
        if (from < 0 || to < 0)
            return;
        TGenericClipboard clipboard;
        clipboard.Copy(QLatin1String(ClipboardKey::LadderRungs), [&](TXmlWriter &writer) {
            WriteRungsPayload(writer, FPou.Rungs, from, to, [&](TXmlWriter &payload, const auto &) {
                // The range may have been selected upwards, so the ends are ordered here: from 5
                // and to 2 ask for the variables of rungs 2 to 5.
                FPou.GetVariablesAsXmlStream(payload, std::min(from, to), std::max(from, to));
            });
        });
    } else if (FHasSelectionRectangle) {
        if (rung && rung->LadderBlocks.SelectionCount() > 0)
            CopyBlocks(*rung);
    } else if (rung && FPou.Cursor.FLadderBlock) {
        TLadderBlock *block = FPou.Cursor.FLadderBlock;
        // PasteBlocks takes over only elements marked FSelected, so the element under the cursor
        // must carry the mark while it is written. The guard removes it again on every way out.
        const auto unselect = qScopeGuard([block] { block->FSelected = false; });
        block->FSelected = true;
        CopyBlocks(*rung);
    }
}

void TLadderEditing::ClipboardCut()
{
    TRung *rung = FPou.CurrentRung();
    if (FRungRange.Active()) {
        // Copying comes first because the deletion takes away the very rungs that ClipboardCopy
        // reads. If the deletion is refused, the copy stays on the clipboard. Unlike
        // DeleteSelection, cutting asks no question.
        ClipboardCopy(true);
        DeleteRungs(FRungRange.First(), FRungRange.Last());
    } else if (FHasSelectionRectangle) {
        ClipboardCopy(true);
        DeleteSelectedBlocks(rung);
    } else if (rung && FPou.Cursor.FLadderBlock) {
        ClipboardCopy(true);
        DeleteKey();
    }
}

void TLadderEditing::ClipboardPaste()
{
    if (IsInSupervision())
        return;
    TGenericClipboard clipboard;
    QString key;
    std::optional<TRungsPayload> payload;
    const auto read = [&payload](TXmlStreamParser &parser) { payload = ReadRungsPayload(parser); };
    if (!clipboard.Paste(key, read) || !payload)
        return;
    // Content under a key other than these two is ignored.
    if (key == QLatin1String(ClipboardKey::LadderRungs))
        PasteRungs(*payload);
    else if (key == QLatin1String(ClipboardKey::LadderBlocks))
        PasteBlocks(*payload);
}

void TLadderEditing::ClearPendingPaste()
{
    FPou.PendingPastedBoxes.clear();
}

// Decides whether one pasted element may enter this POU, and turns an accepted function block into
// a new instance on the way. It changes the block it is given, so callers pass elements of
// temporary rungs and clone them afterwards.
bool TLadderEditing::AcceptPastedBlock(TLadderBlock &block, bool wholeRungs)
{
    const bool functionBlock = block.Style() == lbsFunctionBlock;
    if ((block.Style() == lbsCall || functionBlock) && IsProgrammingOnline())
        return false;
    if (!IsBox(&block))
        return true;
    auto &box = static_cast<TLadderComplexBlock &>(block);
    // A function or function block is usable only with its prototype, which the project pasted
    // into may lack. Other elements have left the method by now.
    if (!box.Block) {
        FPou.Log(_("%1 block prototype doesn't exist in this project").arg(box.Name));
        return false;
    }
    if (!functionBlock)
        return true;
    if (FPou.Kind() == kinFunction) {
        FPou.Log(wholeRungs
                     ? _("Pasted rungs contain Function Block instance, but FB's can't be used inside a Function")
                     : _("Pasted blocks contain Function Block instance, but FB's can't be used inside a Function"));
        return false;
    }
    if (FPou.Kind() == kinFunctionBlock) {
        FPou.Log(wholeRungs ? _("Pasted rungs contain Function Block instance, but FB's instances can't be used "
                                "inside a FB prototype")
                            : _("Pasted blocks contain Function Block instance, but FB's instances can't be used "
                                "inside a FB prototype"));
        return false;
    }
    // The pasted box is a new instance: its own GUID, and a name and index
    // that neither the POU nor the boxes pasted before it hold.
    auto &fb = static_cast<TLadderFunctionBlock &>(box);
    fb.Guid = NewGuidText();
    fb.MaximumId = fb.Block->FMaximumId;
    TApp *app = FPou.Controller() ? FPou.Controller()->App() : nullptr;
    // Without an app no free name and index can be settled, so the box is refused with the same
    // message as when the adjustment fails.
    if (!app || !app->AdjustPastedFBProperties(fb.Block, fb.Owner, &FPou, fb.InstanceName, fb.InstanceIndex)) {
        FPou.Log(AllowedUpTo(fb));
        return false;
    }
    // Accepted boxes are not yet among the POU's rungs. This list makes them known to the POU
    // while the later boxes of the same paste are checked.
    FPou.PendingPastedBoxes.push_back(&fb);
    return true;
}

// Stops at the first refusal. Boxes accepted before it have already been renamed, but they belong
// to the temporary rungs and vanish with them.
bool TLadderEditing::CheckPastedRungs(std::vector<std::unique_ptr<TRung>> &rungs)
{
    for (const auto &rung : rungs)
        for (TLadderBlock *block : rung->LadderBlocks)
            if (!AcceptPastedBlock(*block, true))
                return false;
    return true;
}

void TLadderEditing::PasteRungs(const TRungsPayload &payload)
{
    if (IsInSupervision())
        return;
    TSaveState context;
    std::vector<std::unique_ptr<TRung>> read = PayloadRungs(payload, context);
    TakeRepairs(FPou, context);
    {
        // The pending list points into the temporary rungs, which die at the end of this method,
        // so it is emptied whether or not the check passes.
        const auto clear = qScopeGuard([this] { ClearPendingPaste(); });
        if (!CheckPastedRungs(read))
            return;
    }
    if (read.empty())
        return;
    TRungs &rungs = FPou.Rungs;
    TRung *current = FPou.CurrentRung();
    int index = 0;
    if (current) {
        // The target is given the rung number counted from 1. A negative answer cancels, 0 pastes
        // below the current rung and a positive one above it. With the current rung at index 2 the
        // target gets 3, and the answer 0 gives index 3 while 1 gives index 2.
        const int answer = GPasteTarget ? GPasteTarget->GetRungToPaste(rungs.IndexOf(current) + 1) : 0;
        if (answer < 0)
            return;
        index = rungs.IndexOf(current) + (answer == 0 ? 1 : 0);
    }
    TRung *first = nullptr;
    for (const auto &source : read) {
        TRung *rung = rungs.Clone(*source);
        rung->FSelected = false;
        rung->FMustRefreshBlocksWidth = true;
        FPou.CreateFBInstancesOfRung(*rung);
        // The clone is taken from the end of the list and moved into place. Since index grows with
        // each rung, three rungs pasted at index 3 land at 3, 4 and 5 in their copied order.
        rungs.Move(rungs.Count() - 1, index++);
        if (!first)
            first = rung;
    }
    // With a current rung the cursor stays where it was. Only when there was none does the first
    // pasted rung become current.
    if (!current) {
        FPou.SetCurrentRung(first);
        FPou.SetReferenceRung(first);
        PutCursorAtRungBeggining(first);
    }
    FEditor.SetReferenceRungByCurrentRung();
    FPou.RefreshHeight();
    Changed(true);
}

bool TLadderEditing::ValidateSelectedFunctionBlocks(TRung &rung)
{
    for (TLadderBlock *block : rung.LadderBlocks)
        if (block->FSelected && !AcceptPastedBlock(*block, false))
            return false;
    return true;
}

// Needs a cursor in a gap of the current rung; on an element nothing is pasted.
void TLadderEditing::PasteBlocks(const TRungsPayload &payload)
{
    TRung *rung = FPou.CurrentRung();
    if (IsInSupervision() || !rung || FPou.Cursor.FLadderBlock)
        return;
    // From here on each exit, a refused paste included, lays the rung out anew and reports a
    // change.
    const auto refresh = qScopeGuard([&] {
        rung->FMustRefreshBlocksWidth = true;
        rung->InvalidateBlocksPositions();
        Changed(true);
    });
    if (!payload.StartsWithRung)
        return;
    TRung scratch;
    TSaveState context;
    scratch.SetFromXmlStream(payload.Rungs.front(), context);
    TakeRepairs(FPou, context);
    scratch.InvalidateNonSelectedBlocks();
    TLadderBlock *left = nullptr;
    TLadderBlock *right = nullptr;
    // On success left and right are the two ends by which the pasted group is tied into the rung.
    if (!scratch.TestForTwoConnectionPoints(left, right)) {
        FPou.Log(_("Copied blocks have more than 2 connection points."));
        return;
    }
    {
        const auto clear = qScopeGuard([this] { ClearPendingPaste(); });
        if (!ValidateSelectedFunctionBlocks(scratch))
            return;
    }
    // No id of the target may equal a pasted one.
    rung->InvalidateBlocksId();
    TIECFunctionBlockInstances *instances = FPou.FBInstances();
    for (TLadderBlock *block : scratch.LadderBlocks) {
        if (!block->FSelected)
            continue;
        TLadderBlock *clone = rung->CloneBlock(*block);
        if (clone && clone->Style() == lbsFunctionBlock) {
            auto &fb = static_cast<TLadderFunctionBlock &>(*clone);
            if (instances)
                instances->Add(fb.InstanceName, fb.Block ? fb.Block->Name : fb.Name, fb.Guid, QString(),
                               fb.InstanceIndex);
            FPou.ShowFBVariables();
        }
    }
    TCursorLadder &c = FPou.Cursor;
    // left and right belong to the scratch rung, so their clones are found by Number. That works
    // only because the target's own ids were invalidated before cloning, and it must wait until
    // all the clones exist.
    rung->ConnectPastedBlocks(left->Number, right->Number, c.FBeforeNode, c.FRightLadderBlock, c.FLeftLadderBlock,
                              scratch);
    if (TLadderBlock *pastedLeft = rung->LadderBlocks.Find(left->Number))
        CursorOnBlock(pastedLeft, c.FBeforeNode);
}
