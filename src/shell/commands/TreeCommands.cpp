/*
 * Carries out the entries of the project tree's popup menu. RunTreeMenuCommand finds the node's
 * controller and offers the entry to a chain of handlers; one that does not know it returns false,
 * which gives the next its turn. Within this chain RunObjectCommand picks a handler by the node's
 * kind, and that handler compares the entry's caption. An entry that no handler takes becomes a
 * line in the message list. Deleting a graph or a pen holds the supervision's lock, when there is
 * one, for the whole change.
 */
#include "shell/commands/TreeCommands.h"

#include "comm/graphs/GraphData.h"
#include "comm/graphs/GraphWindows.h"
#include "comm/graphs/Graphs.h"
#include "comm/watch/WatchTags.h"
#include "model/globals/GlobalDBEditor.h"
#include "model/globals/MemoryArea.h"
#include "model/log/LogManager.h"
#include "model/pou/POU.h"
#include "model/services/ProjectTree.h"
#include "platform/BusyCursor.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"
#include "shell/commands/ControllerCommands.h"
#include "shell/commands/MenuId.h"
#include "shell/commands/ScriptCommands.h"
#include "shell/commands/TreeEditCommands.h"
#include "shell/commands/TreeObjectCommands.h"
#include "shell/tree/ProjectTreeModel.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMutexLocker>
#include <QRecursiveMutex>

namespace {

// True says that the entry was known, not that the build or download went well: what the commands
// achieve is not looked at here.
bool RunControllerCommand(TControllerCommands &commands, TController &controller, const char *id)
{
    if (Is(id, "Build"))
        commands.Build(controller, false);
    else if (Is(id, "Build Test"))
        commands.BuildTest(controller);
    else if (Is(id, "Download")) {
        // Set before the download starts, so that a plain "Download" does not work with a value
        // left from earlier.
        controller.SetKeepPrjInDevice(false);
        commands.MakeDownload(controller);
    } else if (Is(id, "Download With Source"))
        commands.MakeDownloadWithSource(controller);
    else if (Is(id, "Online"))
        commands.MakeOnline(controller);
    else if (Is(id, "Simulate"))
        commands.MakeSimulate(controller);
    else
        return false;
    return true;
}

bool RunPouCommand(TControllerCommands &commands, TController &controller, TPOU &pou, const char *id)
{
    if (Is(id, "Open")) {
        OpenPou(pou);
    } else if (Is(id, "Compile")) {
        commands.Compile(controller, pou);
    } else {
        return false;
    }
    return true;
}

bool RunGlobalsCommand(TController &controller, const char *id)
{
    if (Is(id, "Show Manager")) {
        ShowGlobalsManager(controller);
    } else if (Is(id, "Config Memory")) {
        // Without an installed runner the entry counts as not handled, so it passes to the later
        // handlers and, if none takes it, to the "not available" line. Calling the empty function
        // would throw instead.
        if (!MemoryConfigRunner())
            return false;
        MemoryConfigRunner()(controller);
    } else {
        return false;
    }
    return true;
}

// The lock windows hold while they change what the supervision reads: the
// controller's, while it is supervised.
QRecursiveMutex *SupervisionLock(TController &controller)
{
    IWatchTags *tags = GraphWindows() ? GraphWindows()->Tags() : nullptr;
    // The result may be null; QMutexLocker accepts that and locks nothing, so the callers need no
    // test of their own.
    return tags ? tags->GetSemaphore(&controller) : nullptr;
}

void DeleteGraph(TController &controller, TGraphData *graph)
{
    const TBusyCursor busy;
    QMutexLocker lock(SupervisionLock(controller));
    graph->SetActive(false);
    // The node goes first: the selection moves on while the graph still is.
    if (IProjectTree *tree = ProjectTree())
        tree->DeleteNode(graph);
    // The last step, since the ones before it still use the graph.
    controller.Graphs()->Delete(graph);
}

void DeletePen(TController &controller, TGraphItem *pen)
{
    QMutexLocker lock(SupervisionLock(controller));
    if (IProjectTree *tree = ProjectTree())
        tree->DeleteNode(pen);
    // The pen is asked for its own graph, so its node must go before this and the pointer must not
    // be used after it.
    pen->GraphData()->DeletePen(pen);
}

// A new graph or pen shows at once: its node is selected, which opens its
// properties, where its pens are added or its variable is named.
bool RunGraphCommand(TProjectTreeModel &model, TController &controller, const TTreeNode *node, const char *id)
{
    // The tree takes a changeable father node, while the menu hands its node on as const.
    auto *father = const_cast<TTreeNode *>(node);
    if (Is(id, "New Graph") && node->Kind == tnkFolder) {
        TGraphData *graph = controller.Graphs()->Add(1000, -1000, 60, TGraphData::DefaultBackgroundColor,
                                                     TGraphData::DefaultGridColor, true);
        // When no graph comes back the tree stays as it is, yet the entry still counts as handled
        // and brings no "not available" line. The same holds for a pen below.
        if (graph)
            model.Select(model.AddItem(father, pntGraph, graph, &controller));
    } else if (Is(id, "Add Pen") && node->Kind == pntGraph) {
        TGraphItem *pen = node->DataAs<TGraphData>()->Add();
        if (pen)
            model.Select(model.AddItem(father, pntGraphItem, pen, &controller));
    } else if (Is(id, "Delete Graph") && node->Kind == pntGraph) {
        DeleteGraph(controller, node->DataAs<TGraphData>());
    } else if (Is(id, "Run") && node->Kind == pntGraph) {
        node->DataAs<TGraphData>()->RunOrStop();
    } else if (Is(id, "Delete Pen") && node->Kind == pntGraphItem) {
        DeletePen(controller, node->DataAs<TGraphItem>());
    } else {
        return false;
    }
    return true;
}

} // namespace

void ShowGlobalsManager(TController &controller)
{
    IGlobalDBEditor *editor = GlobalDBEditor();
    if (!editor)
        return;
    // The controller is shown before the area is looked at, so the test below sees the selection
    // as this call leaves it. An area already chosen stays.
    editor->ShowController(&controller);
    if (editor->SelectedArea() < 0)
        editor->SelectArea(mgSystem);
}

void OpenMemoryArea(TController &controller, const TMemoryArea &area)
{
    IGlobalDBEditor *editor = GlobalDBEditor();
    if (!editor)
        return;
    const TBusyCursor busy;
    editor->ShowController(&controller);
    editor->SelectArea(area.GlobalMemGroup);
}

std::function<void(TController &controller)> &MemoryConfigRunner()
{
    // One runner serves the whole program. It is handed out by reference so that it can be
    // assigned, and it is empty until then, which RunGlobalsCommand tests.
    static std::function<void(TController &)> runner;
    return runner;
}

void OpenGraph(TGraphData &graph)
{
    const TBusyCursor busy;
    graph.SetActive(true);
}

void OpenPou(TPOU &pou)
{
    const TBusyCursor busy;
    pou.Show();
}

QString NotAvailableText(const QString &caption)
{
    // The caption "Run" gives "Run: this command is not available in this workbench yet." The
    // caller passes the caption already translated; only the rest is translated here.
    return caption + QStringLiteral(": ") + _("this command is not available in this workbench yet.");
}

namespace {

bool RunObjectCommand(TControllerCommands &commands, TProjectTreeModel &model, TController &controller,
                      const TTreeNode *node, const char *id)
{
    // The kind alone tells what Data points to, so a kind may join the POU cases only if its nodes
    // hold a TPOU. Kinds not named here go to the graph commands, which test the kind again for
    // each entry.
    switch (node->Kind) {
    case pntControllerInstance:
        return RunControllerCommand(commands, controller, id);
    case pntProgram:
    case pntFunction:
    case pntFunctionBlockInstance:
        return RunPouCommand(commands, controller, *static_cast<TPOU *>(const_cast<void *>(node->Data)), id);
    case pntGlobalDataBlock:
        return RunGlobalsCommand(controller, id);
    default:
        return RunGraphCommand(model, controller, node, id);
    }
}

} // namespace

void RunTreeMenuCommand(TControllerCommands &commands, TProjectTreeModel &model, const TTreeNode *node, const char *id,
                        const std::vector<TTreeNode *> &selection)
{
    TController *controller = node ? model.GetControllerOfNode(node) : nullptr;
    // The first handler that returns true ends the chain. The edit commands come first, so
    // "Delete" on a POU is settled there. Without a controller the other handlers are skipped and
    // the edit commands return false as well, which leads to the message below.
    const bool done =
        RunTreeEditCommand(commands, model, node, id) ||
        (controller && RunObjectCommand(commands, model, *controller, node, id)) ||
        (controller && RunScriptCommand(*controller, node, id)) ||
        (controller && RunTreeObjectCommand({model, *controller, const_cast<TTreeNode *>(node), selection, id}));
    if (!done)
        ShowMessageLine(NotAvailableText(_(id)));
}
