#include "ladder/pou/RungCheck.h"

namespace {

TRungCheck &Installed()
{
    static TRungCheck check;
    return check;
}

} // namespace

void SetRungCheck(TRungCheck check)
{
    Installed() = std::move(check);
}

bool CheckRung(TPOULadder &pou, const TRung &rung)
{
    return Installed() && Installed()(pou, rung);
}
