/*
 * Decides which tree nodes take a new caption in place and brings the typed text to the object
 * behind the node. RenameInPlace asks CanRenameInPlace first, so both follow one list of kinds. A
 * POU or a simulator script refuses a name by an exception, which Refusable turns into a message
 * and a restored caption; a controller refuses by a false result. For folders and OPC nodes just
 * the caption changes.
 */
#include "shell/tree/TreeRename.h"

#include "model/app/SimulatorScript.h"
#include "model/pou/POU.h"
#include "model/services/CurrentController.h"
#include "model/services/ProjectTree.h"
#include "platform/Dialogs.h"
#include "platform/K7Exception.h"
#include "project/controller/Controller.h"
#include "project/project/Project.h"
#include "shell/tree/ProjectTreeModel.h"

namespace {

constexpr int OPCFolderIcon = 54;

// Runs a rename that raises its refusal: the refusal is shown and the node
// shows `name` again.
template <class Rename> bool Refusable(TProjectTreeModel &model, TTreeNode *node, const QString &name, Rename rename)
{
    // A K7Exception alone counts as a refusal; another kind of exception passes on to the caller.
    try {
        rename();
        return true;
    } catch (const K7Exception &e) {
        model.SetCaption(node, name);
        Dialogs().ShowMessage(e.Message());
        return false;
    }
}

} // namespace

bool CanRenameInPlace(const TProjectTreeModel &model, const TTreeNode *node)
{
    if (!node)
        return false;
    switch (node->Kind) {
    case pntControllerInstance:
    case pntProgram:
    case pntFunction:
    case pntFunctionBlockInstance:
    case pntSimulatorScript:
    case pntOPCGroup:
    case pntOPCItem:
        return true;
    case tnkFolder:
        // Folders share one kind, so parent and icon tell them apart: a folder directly under the
        // root or one with the OPC icon may be edited.
        return node->Parent == model.Root() || node->Icon == OPCFolderIcon;
    default:
        return false;
    }
}

bool RenameInPlace(TProjectTreeModel &model, TTreeNode *node, const QString &text)
{
    // Nothing was refused in either case, so even a node that cannot be renamed answers true.
    if (!CanRenameInPlace(model, node) || text == node->Caption)
        return true;
    TProject *project = CurrentProject();
    TController *controller = model.GetControllerOfNode(node);
    switch (node->Kind) {
    case pntProgram:
    case pntFunction:
    case pntFunctionBlockInstance: {
        auto *pou = node->DataAs<TPOU>();
        // Without a project or a controller the && stops before the rename: the result is false,
        // with no message.
        return project && controller &&
               Refusable(model, node, pou->Name(), [&] { project->RenamePou(controller, pou, text); });
    }
    case pntSimulatorScript: {
        auto *script = node->DataAs<TSimulatorScript>();
        return project && controller &&
               Refusable(model, node, script->Name, [&] { project->RenameSimulatorScript(controller, script, text); });
    }
    case pntControllerInstance:
        if (project && project->RenameController(controller, text))
            return true;
        model.SetCaption(node, controller->Name());
        return false;
    default:
        model.SetCaption(node, text);
        return true;
    }
}
