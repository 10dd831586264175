#pragma once

struct TTreeCommand;

// "Add Group" of the OPC folder, "Add Variable" and "Delete" of a group
// and "Delete" of an item. False for another entry.
bool RunOpcCommand(const TTreeCommand &command);
