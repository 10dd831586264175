/*
 * Holds the task dialog in one global pointer that SetTaskDialog replaces.
 */
#include "project/controller/TaskDialog.h"

namespace {
ITaskDialog *gTaskDialog = nullptr;
}

ITaskDialog *TaskDialog()
{
    return gTaskDialog;
}

void SetTaskDialog(ITaskDialog *dialog)
{
    gTaskDialog = dialog;
}
