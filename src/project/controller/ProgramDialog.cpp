/*
 * Keeps one program-wide dialog pointer, which is nullptr until SetProgramDialog installs a
 * dialog.
 */
#include "project/controller/ProgramDialog.h"

namespace {
IProgramDialog *gProgramDialog = nullptr;
}

IProgramDialog *ProgramDialog()
{
    return gProgramDialog;
}

void SetProgramDialog(IProgramDialog *dialog)
{
    gProgramDialog = dialog;
}
