/*
 * Holds the installed dialogs in one function-local static, which stays null until
 * SetOperandDialogs stores a pointer.
 */
#include "ladder/editing/OperandDialogs.h"

namespace {

IOperandDialogs *&InstalledDialogs()
{
    static IOperandDialogs *dialogs = nullptr;
    return dialogs;
}

} // namespace

IOperandDialogs *OperandDialogs()
{
    return InstalledDialogs();
}

void SetOperandDialogs(IOperandDialogs *dialogs)
{
    InstalledDialogs() = dialogs;
}
