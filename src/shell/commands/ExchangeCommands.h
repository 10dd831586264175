#pragma once

#include <functional>

class TController;
class TProjectTreeModel;
class TTreeNode;

// Runs the modal import wizard of a controller's global variables; the
// main window installs it.
std::function<void(TController &controller)> &ImportGlobalsRunner();

// The tree's "Export..." and "Import..." entries: spreadsheet export and
// import of the global variables, library export of a function, function
// block or data type, library import into the functions', function
// blocks' or data types' folder, with the nodes of what was imported.
// False when the entry is no such command of the node.
bool RunExchangeCommand(TProjectTreeModel &model, const TTreeNode *node, const char *id);
