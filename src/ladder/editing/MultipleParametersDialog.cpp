/*
 * Keeps a pointer to the installed dialog, null until set, and never deletes the dialog.
 */
#include "ladder/editing/MultipleParametersDialog.h"

namespace {

IMultipleParametersDialog *GDialog = nullptr;

} // namespace

void SetMultipleParametersDialog(IMultipleParametersDialog *dialog)
{
    GDialog = dialog;
}

IMultipleParametersDialog *MultipleParametersDialog()
{
    return GDialog;
}
