#pragma once

struct TTreeCommand;

// "New Data Type", "Add Member", "Delete Data Type" and "Delete Member" of
// the application's structures, and "New Task" of the tasks folder. False
// for another entry.
bool RunDataTypeCommand(const TTreeCommand &command);
