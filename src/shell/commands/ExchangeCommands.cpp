/*
 * Routes the tree's export and import entries to the exchange classes and adds nodes for what a
 * library import brought in. RunExchangeCommand finds the node's controller and handles global
 * data first, then the exports of POUs and data types. An import on another node goes to
 * RunFolderImport, which recognises the target by comparing the node with the controller's known
 * folders. The import of globals runs through a replaceable function that stays empty until it is
 * installed.
 */
#include "shell/commands/ExchangeCommands.h"

#include "model/iec/IECDataType.h"
#include "model/pou/POU.h"
#include "model/services/ProjectTree.h"
#include "project/controller/Controller.h"
#include "project/project/Project.h"
#include "shell/commands/MenuId.h"
#include "shell/exchange/ExportGlobal.h"
#include "shell/exchange/ExportLib.h"
#include "shell/exchange/ImportLib.h"
#include "shell/tree/ProjectTreeModel.h"

namespace {

bool IsPou(const TTreeNode *node)
{
    return node->Kind == pntFunction || node->Kind == pntFunctionBlockInstance || node->Kind == pntProgram;
}

void AddDataTypeNode(TProjectTreeModel &model, TTreeNode *folder, TIECDataType &type, TController &controller)
{
    TTreeNode *node = model.AddItem(folder, pntDataType, &type, &controller);
    // The members become children of the type's node, in the order the type holds them.
    for (int m = 0; m < type.MemberCount(); ++m)
        model.AddItem(node, pntDataTypeMember, type.Member(m), &controller);
}

void ImportPou(TProjectTreeModel &model, const TProjectTreeModel::TFolders &folders, TController &controller,
               bool functionBlock)
{
    TImportLib library(&controller, functionBlock ? kinFunctionBlock : kinFunction);
    // The project's own deletion: references, editor, node and block go.
    library.SetPouDeleter([](TController &owner, TPOU &pou) {
        // A controller without a project has no project-wide deletion to call, so the import's own
        // removal takes over.
        if (TProject *project = owner.Project())
            project->DeletePou(&owner, &pou);
        else
            TImportLib::RemovePou(owner, pou);
    });
    TPOU *pou = library.executePou();
    // No POU means no nodes, not even for data types the import may have created.
    if (!pou)
        return;
    // A replace rebuilt the folder with the new POU already in it.
    TTreeNode *folder = functionBlock ? folders.FunctionBlocks : folders.Functions;
    if (!model.FindItem(folder, pou))
        model.AddItem(folder, functionBlock ? pntFunctionBlockInstance : pntFunction, pou, &controller);
    // Types created along with the POU need nodes of their own in the data type folder.
    for (TIECDataType *type : library.CreatedDataTypes())
        AddDataTypeNode(model, folders.DataTypes, *type, controller);
}

bool RunFolderImport(TProjectTreeModel &model, const TTreeNode *node, TController &controller)
{
    const TProjectTreeModel::TFolders *folders = model.Folders(&controller);
    if (!folders)
        return false;
    if (node == folders->Functions || node == folders->FunctionBlocks) {
        ImportPou(model, *folders, controller, node == folders->FunctionBlocks);
        return true;
    }
    if (node != folders->DataTypes)
        return false;
    TImportLib library(&controller);
    if (TIECDataType *type = library.executeDataType()) {
        // The types it is made of came before it.
        for (TIECDataType *madeOf : library.CreatedDataTypes())
            AddDataTypeNode(model, folders->DataTypes, *madeOf, controller);
        // The mark is set here on the imported type alone, not on the types it is made of.
        type->Modified = true;
        AddDataTypeNode(model, folders->DataTypes, *type, controller);
    }
    return true;
}

} // namespace

std::function<void(TController &controller)> &ImportGlobalsRunner()
{
    // One function object serves all callers, and the returned reference lets them install or
    // replace it.
    static std::function<void(TController &)> runner;
    return runner;
}

bool RunExchangeCommand(TProjectTreeModel &model, const TTreeNode *node, const char *id)
{
    // A null node gives a null controller, so the test below covers both.
    TController *controller = node ? model.GetControllerOfNode(node) : nullptr;
    if (!controller || (!Is(id, "Export...") && !Is(id, "Import...")))
        return false;
    const bool exporting = Is(id, "Export...");
    if (node->Kind == pntGlobalDataBlock) {
        if (exporting)
            TExportGlobal(*controller).exportGlobalDb();
        else if (ImportGlobalsRunner())
            ImportGlobalsRunner()(*controller);
        // An export counts as handled in any case, an import only when a runner is installed.
        return exporting || ImportGlobalsRunner() != nullptr;
    }
    if (exporting && IsPou(node)) {
        TExportLib(node->DataAs<TPOU>()).executePou();
        return true;
    }
    if (exporting && node->Kind == pntDataType) {
        TExportLib(node->DataAs<TIECDataType>()).executeDataType();
        return true;
    }
    // An export that reaches this point had no matching node and gives false.
    return !exporting && RunFolderImport(model, node, *controller);
}
