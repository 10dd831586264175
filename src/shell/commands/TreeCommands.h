#pragma once

#include <QString>
#include <functional>
#include <vector>

class TController;
class TGraphData;
class TControllerCommands;
class TMemoryArea;
class TProjectTreeModel;
class TPOU;
class TTreeNode;

// Shows the POU's editor under the hourglass cursor.
void OpenPou(TPOU &pou);

// Opens the graph's page (a double click on its node), under the hourglass
// cursor.
void OpenGraph(TGraphData &graph);

// Shows the global-variables window on the controller, the System area
// when no area is chosen yet ("Show Manager").
void ShowGlobalsManager(TController &controller);
// Shows the global-variables window on the controller's memory area (a
// double click on the area's node).
void OpenMemoryArea(TController &controller, const TMemoryArea &area);
// Runs the modal memory configuration of a controller ("Config Memory");
// the main window installs it.
std::function<void(TController &controller)> &MemoryConfigRunner();

// The line a command that comes with a later part of the workbench leaves
// in the Messages list.
QString NotAvailableText(const QString &caption);

// Runs the project-tree popup entry `id` (its fixed caption) for the node:
// the controller's build, build test, download, download with source,
// online and simulate, a POU's open and compile, the global variables'
// manager and memory configuration, the graphs' new graph, add pen, delete
// graph, run or stop and delete pen, and the object commands (data types,
// tasks, screens, frames, OPC) on the node and the nodes selected with it.
// An entry whose command is not there yet says so in the Messages list.
void RunTreeMenuCommand(TControllerCommands &commands, TProjectTreeModel &model, const TTreeNode *node, const char *id,
                        const std::vector<TTreeNode *> &selection = {});
