/*
 * Gives the other editing commands their common ground: the guards that refuse an edit and log
 * why, the layout to run before positions are read, and the notice that the model changed. It also
 * clears the pointers kept to elements, pins and rungs that are about to be freed.
 */
#include "ladder/editing/LadderEditing.h"

#include "ladder/editing/OperandEditing.h"
#include "ladder/editing/RungTextEditing.h"
#include "ladder/editor/LadderEditor.h"
#include "ladder/elements/LadderComplexBlock.h"
#include "ladder/layout/LadderView.h"
#include "ladder/pou/POULadder.h"
#include "model/pou/ControllerHost.h"
#include "platform/Translate.h"

#include <algorithm>

// The helpers receive *this while it is still being built. Members are initialised in the order of
// their declaration, so FEditor and FPou must stay declared before FOperand and FRungText.
TLadderEditing::TLadderEditing(TLadderEditor &editor)
    : FEditor(editor), FPou(editor.Pou()), FOperand(std::make_unique<TOperandEditing>(*this)),
      FRungText(std::make_unique<TRungTextEditing>(*this))
{
}

// Defined here because the unique_ptr members need the complete helper types to delete them; the
// header only declares those.
TLadderEditing::~TLadderEditing() = default;

void TLadderEditing::SetZoom(int zoom)
{
    // Editors left open would float at the old zoom's place and size.
    FOperand->CommitAndEnd();
    FRungText->EndComment();
    FRungText->EndLabel();
    FEditor.SetZoom(zoom);
}

void TLadderEditing::EndOpenEditors()
{
    FOperand->CommitAndEnd();
    FRungText->StoreOpenEditors();
}

// Ask once per command, as the question itself logs the refusal. A POU without a controller is
// never supervised.
bool TLadderEditing::IsInSupervision() const
{
    // Programming online, the user edits while the program runs (and, in
    // the simulator, stays watched); the online-programming rules hold.
    if (!FPou.Controller() || !FPou.Controller()->IsOnline() || FPou.Controller()->IsProgrammingOnline())
        return false;
    FPou.Log(_("Editing is not allowed while in supervision mode."));
    return true;
}

bool TLadderEditing::IsProgrammingOnline() const
{
    if (!FPou.Controller() || !FPou.Controller()->IsProgrammingOnline())
        return false;
    FPou.Log(_("Forbidden operation during online programming."));
    return true;
}

void TLadderEditing::LayOutView() const
{
    FEditor.LayOut();
}

void TLadderEditing::LayOutCurrentRung() const
{
    FEditor.LayOut();
    TRung *rung = FPou.CurrentRung();
    if (!rung)
        return;
    // A rung out of view gets its cells; its pixels are of no use.
    if (!FEditor.View().Find(rung))
        LayOutRung(FEditor.Layout(), *rung, FPou.ClPosition);
}

void TLadderEditing::Changed(bool modified)
{
    if (modified)
        FPou.SetModified(true);
    FPou.Repaint();
}

// Call this while the block still exists: the cast and the walk over its connectors read it.
void TLadderEditing::ForgetBlock(const TLadderBlock *block)
{
    TCursorLadder &c = FPou.Cursor;
    for (TLadderBlock **field : {&c.FLadderBlock, &c.FLeftLadderBlock, &c.FRightLadderBlock, &FPou.FLastBlockComment})
        if (*field == block)
            *field = nullptr;
    FParallelDrag.Forget(block);
    FPou.ForgetSearchBlock(block);
    if (const auto *box = dynamic_cast<const TLadderComplexBlock *>(block))
        for (int i = 0; FCurrentConnector && i < box->Connectors.Count(); ++i)
            if (box->Connectors.Items(i) == FCurrentConnector) {
                // Clearing the pointer also ends the loop, and the open parameter index goes with
                // the pin it belonged to.
                FCurrentConnector = nullptr;
                FPou.IndexEditParam = -1;
            }
}

void TLadderEditing::ForgetRung(const TRung *rung)
{
    // The blocks go first, while the rung still lists them.
    for (const TLadderBlock *block : rung->LadderBlocks)
        ForgetBlock(block);
    if (FPou.CurrentRung() == rung)
        FPou.SetCurrentRung(nullptr);
    if (FPou.ReferenceRung() == rung)
        FPou.SetReferenceRung(nullptr);
    FRungRange.Forget(rung);
    FPou.ForgetSearchRung(rung);
    FEditor.ForgetRung(rung);
}
