#include "shell/commands/DataTypeCommands.h"

#include "model/app/App.h"
#include "model/iec/IECDataTypes.h"
#include "model/services/CurrentController.h"
#include "project/controller/Controller.h"
#include "project/controller/TaskDialog.h"
#include "project/project/Project.h"
#include "shell/commands/TreeObjectCommands.h"
#include "shell/tree/ProjectTreeModel.h"

namespace {

// A folder of the application ("Data Types") or of the controller
// ("Tasks"): what its parent node carries.
bool ParentIs(const TTreeNode *node, int kind)
{
    return node->Kind == tnkFolder && node->Parent && node->Parent->Kind == kind;
}

void NewDataType(const TTreeCommand &c)
{
    TApp &app = *c.Controller.App();
    TIECDataType *type = IECDataTypes().Add(IECDataTypes().NextFreeName(), dtkUserDefined, app.Name(), scApplication,
                                            nullptr, QString(), 0);
    type->Modified = true;
    app.AddDataType(type);
    c.Model.AddItem(c.Node, pntDataType, type, &c.Controller);
}

void AddMember(const TTreeCommand &c)
{
    auto *type = c.Node->DataAs<TIECDataType>();
    TIECDataTypeMember *member =
        type->AddMember(type->NextFreeNameMember(), IECDataTypes().Find(QStringLiteral("BOOL")), 0);
    type->Modified = true;
    c.Controller.App()->SetModified(true);
    c.Model.AddItem(c.Node, pntDataTypeMember, member, &c.Controller);
    if (TProject *project = CurrentProject())
        project->RefreshVariablesOfType(type);
}

void NewTask(const TTreeCommand &c)
{
    ITaskDialog *dialog = TaskDialog();
    if (!dialog)
        return;
    if (TTask *task = c.Controller.CreateTask(*dialog))
        c.Model.AddItem(c.Node, pntTask, task, &c.Controller);
}

} // namespace

bool RunDataTypeCommand(const TTreeCommand &c)
{
    TProject *project = CurrentProject();
    if (c.Is("New Data Type") && ParentIs(c.Node, pntApplicationInstance))
        NewDataType(c);
    else if (c.Is("Add Member") && c.Node->Kind == pntDataType)
        AddMember(c);
    else if (c.Is("Delete Data Type") && c.Node->Kind == pntDataType && project)
        project->DeleteDataType(c.Node->DataAs<TIECDataType>());
    else if (c.Is("Delete Member") && c.Node->Kind == pntDataTypeMember && project)
        project->DeleteDataTypeMember(c.Node->DataAs<TIECDataTypeMember>());
    else if (c.Is("New Task") && ParentIs(c.Node, pntControllerInstance))
        NewTask(c);
    else
        return false;
    return true;
}
