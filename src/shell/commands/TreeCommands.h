#pragma once

#include <QString>

class TControllerCommands;
class TProjectTreeModel;
class TPOU;
class TTreeNode;

// Shows the POU's editor under the hourglass cursor.
void OpenPou(TPOU &pou);

// The line a command that comes with a later part of the workbench leaves
// in the Messages list.
QString NotAvailableText(const QString &caption);

// Runs the project-tree popup entry `id` (its fixed caption) for the node:
// the controller's build, build test, download, download with source,
// online and simulate, a POU's open and compile. An entry whose command is
// not there yet says so in the Messages list.
void RunTreeMenuCommand(TControllerCommands &commands, const TProjectTreeModel &model, const TTreeNode *node,
                        const char *id);
