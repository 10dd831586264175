/*
 * Walks the application's POUs by index, passes over those that are not ladder, and appends what
 * ElementOperands gives for each block, rung by rung; repeated operands stay in the list.
 */
#include "support/RungOperands.h"

#include "ladder/pou/POULadder.h"
#include "ladder/pou/PouUses.h"
#include "model/app/App.h"

namespace K7Test {

QStringList RungOperands(const TApp &app)
{
    QStringList operands;
    for (int i = 0; i < app.GetPOUCount(); ++i)
        if (const auto *pou = dynamic_cast<const TPOULadder *>(app.GetItem(i)))
            for (int r = 0; r < pou->Rungs.Count(); ++r)
                for (const TLadderBlock *element : pou->Rungs.Items(r)->LadderBlocks)
                    operands << ElementOperands(*element);
    return operands;
}

} // namespace K7Test
