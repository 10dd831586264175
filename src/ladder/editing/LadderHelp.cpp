/*
 * Keeps one program-wide pointer to the installed ladder help, null until one is set.
 */
#include "ladder/editing/LadderHelp.h"

namespace {

ILadderHelp *&Installed()
{
    static ILadderHelp *help = nullptr;
    return help;
}

} // namespace

ILadderHelp *LadderHelp()
{
    return Installed();
}

void SetLadderHelp(ILadderHelp *help)
{
    Installed() = help;
}
