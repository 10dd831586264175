#include "ladder/editing/OperandDialogs.h"

namespace {

IOperandDialogs *&Installed()
{
    static IOperandDialogs *dialogs = nullptr;
    return dialogs;
}

} // namespace

IOperandDialogs *OperandDialogs()
{
    return Installed();
}

void SetOperandDialogs(IOperandDialogs *dialogs)
{
    Installed() = dialogs;
}
