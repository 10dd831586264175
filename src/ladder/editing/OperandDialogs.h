#pragma once

#include "ladder/editing/InPlaceEditors.h"

// The variable dialogs every ladder editor's operand editor opens: the
// workbench installs its windows, tests a scripted answer. Not owned;
// nullptr for none.
IOperandDialogs *OperandDialogs();
void SetOperandDialogs(IOperandDialogs *dialogs);
