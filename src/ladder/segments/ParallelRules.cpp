/*
 * Judges which ladder elements may stand in a parallel branch, whether already placed or about to
 * be inserted.
 */
#include "ladder/segments/ParallelRules.h"

#include "ladder/elements/LadderSimpleBlocks.h"

namespace {

bool IsTransition(TIECContactStyle style)
{
    return style == csPositiveTransitionContact || style == csNegativeTransitionContact;
}

} // namespace

bool BlockAllowedInParallel(const TLadderBlock *block)
{
    // A placed contact goes by its own contact style; its block style alone would be judged as
    // csOpenContact, the default.
    if (block->Style() == lbsContact)
        return !IsTransition(static_cast<const TLadderContact *>(block)->ContactStyle);
    return StyleAllowedInParallel(block->Style());
}

bool StyleAllowedInParallel(TLadderBlockStyle style, TIECContactStyle pendingContactStyle)
{
    switch (style) {
    case lbsCoil:
    case lbsFunction:
    case lbsFunctionBlock:
    case lbsJump:
    case lbsCall:
    case lbsReturn:
        return false;
    case lbsContact:
        return !IsTransition(pendingContactStyle);
    // Styles not listed above are allowed, so a new block style that must stay out needs its own
    // case.
    default:
        return true;
    }
}
