/*
 * Carries out the tree entries that create and delete user data types and their members, and the
 * one that adds a task. RunDataTypeCommand chooses the branch by the entry's text and by the kind
 * of node it was called on. The creating branches change the model first and then add a tree node
 * for the new object. The deleting branches hand the object to the project and touch no node
 * themselves. A type that is still used is deleted only after the user has confirmed the list of
 * places, which is collected from declarations, structure members and globals.
 */
#include "shell/commands/DataTypeCommands.h"

#include "model/app/App.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/iec/IECDataType.h"
#include "model/iec/IECDataTypes.h"
#include "model/iec/IECReference.h"
#include "model/iec/IECReferences.h"
#include "model/pou/POU.h"
#include "model/services/CurrentController.h"
#include "model/services/DeleteQuestion.h"
#include "platform/Format.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/controller/TaskDialog.h"
#include "project/controller/VariableUses.h"
#include "project/project/Project.h"
#include "shell/commands/TreeObjectCommands.h"
#include "shell/tree/ProjectTreeModel.h"

namespace {

// A folder of the application ("Data Types") or of the controller
// ("Tasks"): what its parent node carries.
bool ParentIs(const TTreeNode *node, int kind)
{
    // A folder's own kind does not tell which folder it is, so the parent's kind decides; a folder
    // without a parent never matches.
    return node->Kind == tnkFolder && node->Parent && node->Parent->Kind == kind;
}

void NewDataType(const TTreeCommand &c)
{
    TApp &app = *c.Controller.App();
    // The type is entered in two places, the shared registry here and the application's own list
    // below, and both must hold it before the node is added.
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
    // Variables already declared with this type must follow its new member, so the refresh comes
    // after AddMember.
    if (TProject *project = CurrentProject())
        project->RefreshVariablesOfType(type);
}

// The globals of the type go with it: each place that names one of them
// counts, with the global's name, before the type goes.
QStringList PlacesOfGlobalsOfType(const TProject &project, const TIECDataType &type)
{
    QStringList places;
    for (int i = 0; i < project.Controllers().Count(); ++i) {
        const TController &controller = *project.Controllers()[i];
        const TMemoryArea &area = controller.GlobalDB()->UserArea;
        std::vector<const TIECReference *> globals;
        for (int g = 0; g < area.Count(); ++g) {
            const TIECGlobalVariables &group = *area.GetItem(g);
            // IsFree stands in the loop condition, so a group that is not free ends the loop
            // before its first variable and adds nothing.
            for (int v = 0; group.IsFree && v < group.Count(); ++v)
                if (group.GetItem(v)->DataType() == &type)
                    globals.push_back(group.GetItem(v));
        }
        places << GlobalVariablesUsePlaces(controller, globals);
    }
    return places;
}

// The POUs' own declarations of the type go with it, each named with its
// POU and its grid, whether or not a rung names it: the user wrote them.
QStringList DeclarationsOfType(const TProject &project, const TIECDataType &type)
{
    QStringList places;
    for (int i = 0; i < project.Controllers().Count(); ++i) {
        const TApp &app = *project.Controllers()[i]->App();
        for (int p = 0; p < app.GetPOUCount(); ++p) {
            const TPOU &pou = *app.GetItem(p);
            const std::pair<const TIECReferences *, const char *> lists[] = {
                {pou.LocalVariables(), N_("Local Variables")},
                {pou.ExternalVariables(), N_("External Variables")},
                {pou.Parameters(), N_("Parameters")}};
            // A POU may lack one of the lists, hence the null test. A local variable "a" of type
            // `type` in POU "Main" gives "a: Main, Local Variables", with the caption translated
            // only here.
            for (const auto &[list, caption] : lists)
                for (int v = 0; list && v < list->Count(); ++v)
                    if (list->GetItem(v)->DataType() == &type)
                        places << Format(QStringLiteral("%s: %s, %s"),
                                         {list->GetItem(v)->Name(), pou.Name(), _(caption)});
        }
    }
    // A structure's member of the type goes too.
    for (const TIECDataTypeMember *member : IECDataTypes().MembersOfType(&type))
        places << Format(_("Data type %s, member %s"), {IECDataTypes().GetDataTypeParent(member)->Name, member->Name});
    return places;
}

void DeleteDataType(TProject &project, TIECDataType *type)
{
    // Both lists are gathered while the type and its users still exist. If both are empty, the
    // type goes without a question.
    const QStringList places = DeclarationsOfType(project, *type) + PlacesOfGlobalsOfType(project, *type);
    if (places.isEmpty() || ConfirmDeleteUsedAt(type->Name, places))
        project.DeleteDataType(type);
}

void NewTask(const TTreeCommand &c)
{
    ITaskDialog *dialog = TaskDialog();
    if (!dialog)
        return;
    // CreateTask may give back no task, and then the tree stays as it is.
    if (TTask *task = c.Controller.CreateTask(*dialog))
        c.Model.AddItem(c.Node, pntTask, task, &c.Controller);
}

} // namespace

bool RunDataTypeCommand(const TTreeCommand &c)
{
    // Without a current project the two delete entries match no branch and the function returns
    // false.
    TProject *project = CurrentProject();
    if (c.Is("New Data Type") && ParentIs(c.Node, pntApplicationInstance))
        NewDataType(c);
    else if (c.Is("Add Member") && c.Node->Kind == pntDataType)
        AddMember(c);
    else if (c.Is("Delete Data Type") && c.Node->Kind == pntDataType && project)
        DeleteDataType(*project, c.Node->DataAs<TIECDataType>());
    else if (c.Is("Delete Member") && c.Node->Kind == pntDataTypeMember && project)
        project->DeleteDataTypeMember(c.Node->DataAs<TIECDataTypeMember>());
    else if (c.Is("New Task") && ParentIs(c.Node, pntControllerInstance))
        NewTask(c);
    else
        return false;
    // True means that the entry was recognised, not that something changed: a declined deletion
    // ends here too.
    return true;
}
