/*
 * Finds devices' simulated points, programs and contacts for the I/O simulator's tests, and adds
 * logic for them to watch. The searches go through their collections in index order and hand back
 * the first match as a pointer to an object the collection still holds, so the caller must not
 * delete it. AddFollowRung extends the program FirstProgram finds, and a contact found by
 * ContactOn can go on to SelectInPage.
 */
#include "support/IOSimSupport.h"

#include "comm/online/DevicesSim.h"
#include "ladder/editing/LadderEditing.h"
#include "ladder/elements/LadderSimpleBlocks.h"
#include "ladder/pou/POULadder.h"
#include "ladder/ui/FrmLadder.h"
#include "model/app/App.h"
#include "project/controller/Controller.h"
#include "support/LadderBuild.h"

namespace K7Test {

TSimPoint *FindSimPoint(const TDevicesSim &devices, const QString &iecName)
{
    // With its parentheses the name cannot match the start of a longer one: "(%IX0.1)" is not part
    // of a caption holding "(%IX0.10)".
    const QString shown = QLatin1Char('(') + iecName + QLatin1Char(')');
    for (int d = 0; d < devices.Count(); ++d)
        for (int p = 0; p < devices.Item(d).Count(); ++p)
            if (devices.Item(d).Item(p).Caption().contains(shown))
                return &devices.Item(d).Item(p);
    return nullptr;
}

TPOULadder *FirstProgram(TController &controller)
{
    // A POU that is no ladder gives null from the cast, and a ladder of another kind fails the
    // Kind test; both are passed over.
    for (int i = 0; i < controller.App()->GetPOUCount(); ++i)
        if (auto *program = dynamic_cast<TPOULadder *>(controller.App()->GetItem(i));
            program && program->Kind() == kinProgram)
            return program;
    return nullptr;
}

bool AddFollowRung(TController &controller, const QString &input, const QString &output)
{
    TPOULadder *program = FirstProgram(controller);
    if (!program)
        return false;
    TRung *follow = program->Rungs.Add();
    LinkSeries(AddContact(follow->LadderBlocks, input), AddCoil(follow->LadderBlocks, output));
    return true;
}

TLadderSimpleBlock *ContactOn(TPOULadder &program, const QString &variable)
{
    for (int r = 0; r < program.Rungs.Count(); ++r)
        for (TLadderBlock *block : program.Rungs.Items(r)->LadderBlocks)
            if (auto *contact = dynamic_cast<TLadderContact *>(block); contact && contact->Variable == variable)
                return contact;
    return nullptr;
}

bool SelectInPage(TFrmLadder &page, TPOULadder &program, TLadderSimpleBlock *block)
{
    // As a search result's Go To does: the rung comes into view (online,
    // its operands are supervised from then on) and the cursor on the block.
    for (int r = 0; r < program.Rungs.Count(); ++r)
        if (TRung *rung = program.Rungs.Items(r); rung->LadderBlocks.IndexOf(block) >= 0)
            program.Position(rung, block);
    // Success is read back from the cursor, because the loop reports nothing when no rung holds
    // the block. A page that is not visible also gives false, even with the cursor in place.
    return program.Cursor.FLadderBlock == block && page.isVisible();
}

} // namespace K7Test
