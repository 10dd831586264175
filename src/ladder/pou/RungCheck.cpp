/*
 * Keeps one process-wide check function, which SetRungCheck replaces and CheckRung calls.
 */
#include "ladder/pou/RungCheck.h"

namespace {

TRungCheck &InstalledCheck()
{
    // Being local to the function, it is built on first use, so a check can be installed even
    // during static initialisation.
    static TRungCheck check;
    return check;
}

} // namespace

void SetRungCheck(TRungCheck check)
{
    InstalledCheck() = std::move(check);
}

bool CheckRung(TPOULadder &pou, const TRung &rung)
{
    return InstalledCheck() && InstalledCheck()(pou, rung);
}
