/*
 * Carries out the edits a user makes to a project: adding, renaming or deleting controllers, POUs,
 * tasks, data types, devices, screens, simulator scripts and CAN nodes. Before an object is freed,
 * the inspector and other holders of its address let go of it, so the order of the steps matters
 * throughout. Modified marks set along the way tell the next save which entries to write.
 * Simulator scripts are the exception, since their entries in the project file are changed at
 * once. The inspector, tree and editor services may be absent, so they are tested before use.
 */
#include "comm/graphs/Graphs.h"
#include "comm/watch/WatchList.h"
#include "hardware/accesspath/AccessPath.h"
#include "hardware/canopen/EdsInfo.h"
#include "hardware/canopen/EdsMap.h"
#include "hardware/canopen/EdsParser.h"
#include "hardware/canopen/NetLocal.h"
#include "hardware/canopen/NetRemote.h"
#include "hardware/canopen/NetRemoteCan.h"
#include "hardware/catalog/DeviceProfile.h"
#include "hardware/catalog/Metadata.h"
#include "hardware/devices/Device.h"
#include "hardware/devices/Devices.h"
#include "hardware/panel/HMI.h"
#include "hardware/panel/HMIScreen.h"
#include "hardware/panel/PanelServices.h"
#include "ladder/pou/POULadder.h"
#include "model/app/App.h"
#include "model/app/ScriptTrust.h"
#include "model/app/SimulatorScript.h"
#include "model/archive/Archive.h"
#include "model/globals/GlobalDBEditor.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/globals/IECGlobalVariables.h"
#include "model/globals/MemoryArea.h"
#include "model/iec/IECDataType.h"
#include "model/iec/IECDataTypes.h"
#include "model/iec/IECReference.h"
#include "model/iec/IECReferences.h"
#include "model/iec/Identifier.h"
#include "model/library/AvailableBlock.h"
#include "model/pou/POU.h"
#include "model/services/CurrentController.h"
#include "model/services/InspectorHooks.h"
#include "model/services/LibraryWindow.h"
#include "model/services/MessageDlg.h"
#include "model/services/NewGuid.h"
#include "model/services/ProjectTree.h"
#include "model/task/TaskPriority.h"
#include "model/task/Tasks.h"
#include "platform/Format.h"
#include "platform/IniFile.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/controller/HMIEditor.h"
#include "project/controller/NetLocalCanPort.h"
#include "project/controller/ProgramDialog.h"
#include "project/project/CrossReferenceView.h"
#include "project/project/Project.h"
#include "project/project/ProjectFile.h"
#include "project/project/ProjectScriptArchive.h"

#include <QFile>
#include <algorithm>
#include <functional>

namespace {

void RefreshInspector()
{
    if (IInspector *inspector = Inspector())
        inspector->RefreshProperties();
}

void ClearInspectorOf(const void *object)
{
    if (IInspector *inspector = Inspector())
        inspector->ClearIfComponentIsThis(object);
}

void ForgetPlacesOf(const TController *controller)
{
    if (ICrossReferenceView *view = CrossReferenceView())
        view->PlacesGone(controller);
}

void RenameTreeNode(const void *object, const QString &caption)
{
    if (IProjectTree *tree = ProjectTree())
        tree->RenameNode(object, caption);
}

void DeleteTreeNode(const void *object)
{
    if (IProjectTree *tree = ProjectTree())
        tree->DeleteNode(object);
}

// Runs one rebuild of the controller's subtree when a tree is shown.
template <class Rebuild> void RefreshTree(TController *controller, Rebuild rebuild)
{
    // The rebuild is passed as a pointer to a member of IProjectTree, so callers choose the
    // subtree and this one place tests for the tree and the controller.
    if (IProjectTree *tree = ProjectTree(); tree && controller)
        (tree->*rebuild)(*controller);
}

// The name check of POUs, tasks and scripts: taken first, then invalid.
void CheckNewName(bool taken, const QString &newName)
{
    if (taken)
        throw K7Exception(_("Name already exists"));
    if (!IsValidIdentifier(newName))
        throw K7Exception(_("Name is not valid"));
}

// The task whose only program the POU is, or nullptr.
TTask *OnlyTaskOf(const TTasks &tasks, const TPOU *pou)
{
    // A task with two programs gives nullptr, so DeletePou removes the program from it without
    // offering to delete the task.
    TTask *task = tasks.GetTask(pou);
    return task && task->Programs().size() == 1 ? task : nullptr;
}

TProgramDialogData ProgramPreset(const TApp &app, TPreferredTask preferred)
{
    TProgramDialogData data;
    data.Name = app.GetNextFreeName(kinProgram);
    data.TaskName = QStringLiteral("Task") + data.Name;
    switch (preferred) {
    case ptNone:
        data.TaskType = ttNonPreemptive;
        data.TriggerType = TriggerCyclic;
        break;
    case ptTimePreemptive:
        data.TaskType = ttPreemptive;
        data.TriggerType = TriggerTime;
        data.TriggerValue = QStringLiteral("1");
        break;
    case ptEventPreemptive:
        data.TaskType = ttPreemptive;
        data.TriggerType = TriggerEvent;
        break;
    case ptNoTask:
        // Only the choice is set; AddProgramTask then attaches no task and leaves the trigger
        // fields unread.
        data.TaskChoice = ptcNoTask;
        break;
    }
    return data;
}

// The access-path port that holds the node, or nullptr.
TNetLocal *NetworkOf(const TController &controller, const TNetRemote *remote)
{
    const TAccessPath *path = controller.AccessPath();
    for (int p = 0; p < path->CountNetLocal(); ++p)
        if (auto *port = dynamic_cast<TNetLocalCanPort *>(path->GetNetLocal(p));
            port && port->Port().IndexOf(remote) >= 0)
            return &port->Port();
    return nullptr;
}

// The icon of an empty slot's node.
constexpr int EmptySlotIcon = 18;

// Sets a name=value line of the device's metadata (names without regard to
// case), adding it when missing.
void SetMetadataValue(TDevice &device, const QString &name, const QString &value)
{
    const QString line = name + QLatin1Char('=') + value;
    // Only the text before the first = is compared, and the search ends at the first match. With
    // CHASSIS_NR and 1, the line chassis_nr=3 becomes CHASSIS_NR=1, so the new spelling replaces
    // the old one as well.
    for (QString &entry : device.Metadata)
        if (entry.section(QLatin1Char('='), 0, 0).compare(name, Qt::CaseInsensitive) == 0) {
            entry = line;
            return;
        }
    device.Metadata << line;
}

void CloseHMIEditor(TController &controller)
{
    if (IHMIEditor *editor = HMIEditorOf(controller))
        editor->Close();
}

// The prefix of the controller's entries in the project file as it stands.
QString SavedPrefix(const TController &controller)
{
    // A rename reaches the archive only at the next save. If PLC1 was renamed to Line1 and not
    // saved since, the entries still start with PLC1. A controller that was never saved has no
    // serialized name and uses its present one.
    return controller.SerializedFileName.isEmpty() ? controller.Name() : controller.SerializedFileName;
}

// Applies the edit to the settings of every device of the controller; a
// device whose settings it changed (it answers true) is marked modified.
void EditDeviceSettings(TController &controller, const std::function<bool(QStringList &)> &edit)
{
    // The edit changes the settings in place and its answer alone decides the marks, so it must
    // answer true whenever it changed a line. The collection is marked along with the device, and
    // stays as it was when no device was touched.
    TDevices &devices = *controller.Devices();
    for (int i = 0; i < devices.Count(); ++i)
        if (edit(devices[i]->Metadata)) {
            devices[i]->SetModified(true);
            devices.SetModified(true);
        }
}

} // namespace

// Drops the raw pointers to the last searched controller and POU. DeleteController and DeletePou
// call it before they free the object, or the next search would start from one that is gone.
void TProject::ClearSearch()
{
    ControllerSearched = nullptr;
    PouSearched = nullptr;
    LastControllerSearched = 0;
    SetSearchFound(false);
}

void TProject::ClosePagesOf(TController *controller)
{
    TApp *app = controller->App();
    for (int i = 0; i < app->GetPOUCount(); ++i)
        app->GetItem(i)->Hide();
    if (IGlobalDBEditor *editor = GlobalDBEditor())
        editor->ClosePageOf(controller);
    CloseHMIEditor(*controller);
}

// Refusals are shown to the user and answered with false instead of thrown. The archive is left
// alone here: SerializedFileName keeps the old name, and the next save moves the entries.
bool TProject::RenameController(TController *controller, const QString &newName)
{
    for (int i = 0; i < FControllers->Count(); ++i) {
        const TController *other = FControllers->GetItem(i);
        // PLC1 and plc1 count as the same name. The controller itself is skipped, so a change of
        // case alone is allowed.
        if (other != controller && other->Name().compare(newName, Qt::CaseInsensitive) == 0) {
            Dialogs().ShowMessage(Format(_("There already is a controller with name %s"), {newName}));
            return false;
        }
    }
    if (!IsValidIdentifier(newName)) {
        Dialogs().ShowMessage(_("Invalid name"));
        return false;
    }
    RenameTreeNode(controller, newName);
    controller->SetName(newName);
    RefreshInspector();
    return true;
}

// Everything that points at the controller or its parts lets go first, and only then is it deleted
// from the list. A controller that is not in the project is ignored.
void TProject::DeleteController(TController *controller)
{
    if (FControllers->IndexOf(controller) < 0)
        return;
    ClosePagesOf(controller);
    ClearInspectorOf(controller);
    ForgetPlacesOf(controller);
    DeleteTreeNode(controller);
    // The archive knows the controller by the name it was saved with.
    if (!controller->SerializedFileName.isEmpty() && !ControllersToDelete.contains(controller->SerializedFileName))
        ControllersToDelete << controller->SerializedFileName;
    FWatchList->DeleteController(controller);
    ClearSearch();
    // Noted before the current controller is set to null, and used again after the deletion. With
    // controllers A and B and A current, nothing is current while A is deleted, then B becomes
    // current.
    const bool wasCurrent = CurrentController() == controller;
    if (wasCurrent)
        SetCurrentController(nullptr);
    FControllers->Delete(controller);
    if (wasCurrent && FControllers->Count() > 0)
        SetCurrentController(FControllers->GetItem(0));
    Modified = true;
    SetSaved(false);
}

// A program asks the dialog for its name, language and task; other kinds are made at once as
// ladder POUs. Returns nullptr when there is no dialog or the user gives up.
TPOU *TProject::AddPou(TController *controller, TPOUKind kind, TPreferredTask preferredTask)
{
    TApp *app = controller->App();
    TPOU *pou = nullptr;
    if (kind == kinProgram) {
        IProgramDialog *dialog = ProgramDialog();
        TProgramDialogData data = ProgramPreset(*app, preferredTask);
        if (!dialog || !dialog->Execute(controller, data))
            return nullptr;
        // Checked before AddPOU, so a refused name throws without leaving a POU behind.
        CheckNewName(app->GetPOU(data.Name) != nullptr, data.Name);
        pou = app->AddPOU(kinProgram, data.Language, false);
        pou->SetName(data.Name);
        pou->SetGuid(NewGuidText());
        AddProgramTask(controller, pou, data);
        RefreshTree(controller, &IProjectTree::RefreshProgramsNode);
    } else {
        pou = app->AddPOU(kind, lagLadder, false);
        RefreshTree(controller, &IProjectTree::RefreshPouFolders);
    }
    pou->Show();
    return pou;
}

void TProject::AddProgramTask(TController *controller, TPOU *program, const TProgramDialogData &data)
{
    TTasks &tasks = *controller->Tasks();
    TTask *task = nullptr;
    if (data.TaskChoice == ptcNewTask) {
        task = tasks.Add();
        // The task is added first and named afterwards, so a refused name must take it out again
        // before the exception goes on.
        try {
            task->SetName(data.TaskName);
        } catch (const K7Exception &) {
            tasks.Delete(task);
            throw;
        }
        task->TaskType = data.TaskType;
        task->TriggerType = data.TriggerType;
        task->SetTriggerValue(data.TriggerValue);
        task->TimeOffset = data.TaskOffset;
        ApplyStandardPriority(*task);
        task->Enabled = true;
    } else if (data.TaskChoice == ptcExistingTask) {
        task = tasks.GetTask(data.TaskName);
    }
    // Null when no task was chosen or no task has the given name; the program then stays without a
    // task.
    if (!task)
        return;
    task->AddProgram(program);
    RefreshTree(controller, &IProjectTree::RefreshTasksNode);
}

// All name checks come before the first change, so a refused name leaves the POU and its users as
// they were.
void TProject::RenamePou(TController *controller, TPOU *pou, const QString &newName)
{
    TApp *app = controller->App();
    CheckNewName(app->GetPOU(newName) != nullptr, newName);
    // A function's result is held in a variable with the function's name, as in IEC 61131-3, so
    // the new name must not meet a local variable or a parameter. That variable is renamed further
    // down.
    if (pou->Kind() == kinFunction) {
        if (pou->FindLocalVariable(newName))
            throw K7Exception(_("New Function name can't be the same name of a local variable"));
        if (pou->Parameters() && pou->Parameters()->FindVariable(newName))
            throw K7Exception(_("New Function name can't be the same name of a parameter"));
    }
    // Copied now, because the blocks, the result variable and the graphs are found by the old name
    // after other places have already changed.
    const QString oldName = pou->Name();
    if (auto *ladder = dynamic_cast<TPOULadder *>(pou); ladder && ladder->Editor())
        ladder->Editor()->SetCaption(newName);
    if (pou->Block())
        pou->Block()->Name = newName;
    // Functions and function blocks are used as blocks in other POUs, so each of the others gets
    // its blocks renamed. A program is named by tasks and graphs instead, which are handled below.
    if (pou->Kind() == kinFunction || pou->Kind() == kinFunctionBlock) {
        for (int i = 0; i < app->GetPOUCount(); ++i)
            if (TPOU *other = app->GetItem(i); other != pou)
                other->RenameBlocks(pou, oldName, newName);
        RefreshLibraryWindow(controller, true);
    }
    if (pou->Kind() == kinFunction)
        pou->RenameVariable(oldName, newName);
    RenameTreeNode(pou, newName);
    pou->SetName(newName);
    pou->SetModified(true);
    app->SetModified(true);
    if (pou->Kind() == kinProgram) {
        controller->Tasks()->Rename(pou, newName);
        // The pens name the program's own variables after it; under the old
        // name they would draw nothing.
        controller->Graphs()->RenameProgram(oldName, newName);
        // The program is shown under its tasks too.
        RefreshTree(controller, &IProjectTree::RefreshTasksNode);
    }
    RefreshInspector();
}

void TProject::DeletePou(TController *controller, TPOU *pou)
{
    TTasks &tasks = *controller->Tasks();
    // Asked before the program is taken out of its tasks, because afterwards the task would have
    // no program and would no longer be recognised.
    TTask *onlyTask = OnlyTaskOf(tasks, pou);
    // Stays mrNo when no question is asked. Cancel returns before anything has changed, No leaves
    // the task behind without programs, and Yes deletes it at the end.
    TModalResult answer = TModalResult::mrNo;
    if (onlyTask) {
        answer = TranslatedMessageDlg(_("Also delete the task where program is connected?"),
                                      TMsgDlgType::mtConfirmation, mbYes | mbNo | mbCancel);
        if (answer == TModalResult::mrCancel)
            return;
    }
    TApp *app = controller->App();
    if (pou->Block())
        app->ClearReferences(pou->Block());
    pou->Hide();
    // Goes through all tasks, not only the one found above, so that no task is left holding a
    // pointer to the deleted POU.
    for (int i = 0; i < tasks.Count(); ++i)
        tasks.GetItem(i)->RemoveProgram(pou);
    ClearInspectorOf(pou);
    ForgetPlacesOf(controller);
    ClearSearch();
    // Read now because the POU is gone after DeletePOU, while the refreshes below still depend on
    // its kind.
    const TPOUKind kind = pou->Kind();
    DeleteTreeNode(pou);
    pou->SetForDeletion();
    app->DeletePOU(pou);
    RefreshTree(controller, kind == kinProgram ? &IProjectTree::RefreshProgramsNode : &IProjectTree::RefreshPouFolders);
    if (kind == kinProgram)
        RefreshTree(controller, &IProjectTree::RefreshTasksNode);
    if (kind != kinProgram)
        RefreshLibraryWindow(controller, true);
    if (onlyTask && answer == TModalResult::mrYes)
        DeleteTask(controller, onlyTask);
}

void TProject::ValidateBlocksReferences(TController *controller)
{
    TApp *app = controller->App();
    for (int i = 0; i < app->GetPOUCount(); ++i)
        app->GetItem(i)->ValidateBlocksReferences();
}

void TProject::RenameTask(TController *controller, TTask *task, const QString &newName)
{
    const TTask *other = controller->Tasks()->GetTask(newName);
    CheckNewName(other && other != task, newName);
    RenameTreeNode(task, newName);
    const QString oldName = task->Name();
    task->SetName(newName);
    task->SetModified(true);
    // The modules know which tasks they work for by the tasks' names.
    EditDeviceSettings(*controller, [&](QStringList &lines) { return RenameTaskSettings(lines, oldName, newName); });
    RefreshInspector();
}

void TProject::DeleteTask(TController *controller, TTask *task)
{
    DeleteTreeNode(task);
    ClearInspectorOf(task);
    // What the modules keep for the task would come back for the next task
    // given its name.
    EditDeviceSettings(*controller, [&](QStringList &lines) { return RemoveTaskSettings(lines, task->Name()); });
    controller->Tasks()->Delete(task);
    RefreshTree(controller, &IProjectTree::RefreshProgramsNode);
}

TController *TProject::GetOwnerOf(const TIECDataType *type) const
{
    for (int i = 0; i < FControllers->Count(); ++i) {
        const auto &types = FControllers->GetItem(i)->App()->DataTypes();
        // Types are matched by address. DeleteVariablesOfType takes the type out of these lists,
        // so an owner has to be looked up before that.
        if (std::find(types.begin(), types.end(), type) != types.end())
            return FControllers->GetItem(i);
    }
    return nullptr;
}

namespace {

// A variable of a structure keeps a member only while the structure has
// one of its name: the refresh frees the others, so whatever shows them
// (pens, watch entries, supervision tags) lets go of them first.
void ForgetMembersGone(TController &controller, const TIECReference &owner)
{
    // Compares the variable's members with the structure as it is now, so the type must already be
    // changed and the variables not yet refreshed. If a structure with A, B and C lost B, only the
    // variable's member B is forgotten.
    if (!owner.IsStructure())
        return;
    for (int m = 0; m < owner.Members().Count(); ++m)
        if (const TIECReference *member = owner.GetMember(m); !owner.DataType()->FindMember(member->Name()))
            controller.ForgetVariable(member);
}

void ForgetMembersGone(TController &controller, const TIECReferences &variables, const TIECDataType *type)
{
    for (int i = 0; i < variables.Count(); ++i) {
        const TIECReference &variable = *variables.GetItem(i);
        if (variable.DataType() != type)
            continue;
        // An array of structures has its elements as members, and each element has the structure's
        // members in turn. An array of 10 elements gives ten checks.
        if (variable.VarType() != ivtArray)
            ForgetMembersGone(controller, variable);
        else
            for (int e = 0; e < variable.Members().Count(); ++e)
                ForgetMembersGone(controller, *variable.GetMember(e));
    }
}

void ForgetMembersGone(TController &controller, const TIECDataType *type)
{
    const auto forget = [&](const TIECReferences *variables) {
        if (variables)
            ForgetMembersGone(controller, *variables, type);
    };
    // The POUs' collections that a refresh reshapes.
    for (int p = 0; p < controller.App()->GetPOUCount(); ++p) {
        const TPOU &pou = *controller.App()->GetItem(p);
        forget(pou.LocalVariables());
        forget(pou.ExternalVariables());
        forget(pou.Parameters());
    }
    const TMemoryArea &area = controller.GlobalDB()->UserArea;
    for (int g = 0; g < area.Count(); ++g)
        if (area.GetItem(g)->IsFree)
            forget(area.GetItem(g));
}

} // namespace

void TProject::RefreshVariablesOfType(const TIECDataType *type)
{
    for (int i = 0; i < FControllers->Count(); ++i) {
        TController *controller = FControllers->GetItem(i);
        ForgetMembersGone(*controller, type);
        for (int p = 0; p < controller->App()->GetPOUCount(); ++p)
            controller->App()->GetItem(p)->RefreshVariablesOfType(type);
        controller->GlobalDB()->UserArea.RefreshVariablesOfType(type);
    }
    if (IGlobalDBEditor *editor = GlobalDBEditor())
        editor->RefreshGrid();
}

// Visits every controller, not only the type's owner, because DeleteDataType frees the type
// afterwards and no variable may still refer to it.
void TProject::DeleteVariablesOfType(const TIECDataType *type)
{
    for (int i = 0; i < FControllers->Count(); ++i) {
        TController *controller = FControllers->GetItem(i);
        controller->App()->RemoveDataType(type);
        for (int p = 0; p < controller->App()->GetPOUCount(); ++p)
            controller->App()->GetItem(p)->DeleteVariablesOfType(type);
        controller->GlobalDB()->UserArea.DeleteVariablesOfType(
            type, [controller](const TIECReference *variable) { controller->ForgetVariable(variable); });
    }
}

void TProject::DeleteDataType(TIECDataType *type)
{
    // Looked up first, because DeleteVariablesOfType takes the type out of its owner's list and
    // GetOwnerOf would then find no one.
    if (TController *owner = GetOwnerOf(type))
        owner->App()->SetModified(true);
    DeleteTreeNode(type);
    ClearInspectorOf(type);
    for (int m = 0; m < type->MemberCount(); ++m)
        ClearInspectorOf(type->Member(m));
    // A member of another structure cannot stay of a type that is gone: it
    // goes as its variables do.
    for (TIECDataTypeMember *member : IECDataTypes().MembersOfType(type))
        DeleteDataTypeMember(member);
    DeleteVariablesOfType(type);
    const int index = IECDataTypes().IndexOf(type);
    if (index >= 0)
        IECDataTypes().Delete(index);
    if (IGlobalDBEditor *editor = GlobalDBEditor())
        editor->RefreshGrid();
}

void TProject::DeleteDataTypeMember(TIECDataTypeMember *member)
{
    TIECDataType *type = IECDataTypes().GetDataTypeParent(member);
    if (!type)
        return;
    DeleteTreeNode(member);
    ClearInspectorOf(member);
    // The structure loses the member before the variables are refreshed, because
    // RefreshVariablesOfType lets go of just those members the structure no longer has.
    type->DeleteMember(member);
    if (TController *owner = GetOwnerOf(type))
        owner->App()->SetModified(true);
    RefreshVariablesOfType(type);
}

namespace {

// The user area's document names the types its groups accept and the types
// of their variables.
bool NamesType(const TMemoryArea &area, const TIECDataType *type)
{
    for (int g = 0; g < area.Count(); ++g) {
        const TIECGlobalVariables *group = area.GetItem(g);
        if (group->DeclaresType(type) ||
            std::find(group->DataTypes.begin(), group->DataTypes.end(), type) != group->DataTypes.end())
            return true;
    }
    return false;
}

} // namespace

// The type object stays the same, so variables need no new link; what is out of date is the text
// of saved entries. Marking is limited to the structures and global areas that name the type, so
// the others are not rewritten for it.
void TProject::DataTypeRenamed(const TIECDataType *type)
{
    // Unchanged documents keep their entries, which name the old type: read
    // back, their variables and members would find no type.
    for (TIECDataTypeMember *member : IECDataTypes().MembersOfType(type))
        if (TIECDataType *structure = IECDataTypes().GetDataTypeParent(member))
            structure->Modified = true;
    for (int i = 0; i < FControllers->Count(); ++i) {
        TController *controller = FControllers->GetItem(i);
        for (int p = 0; p < controller->App()->GetPOUCount(); ++p)
            controller->App()->GetItem(p)->DataTypeRenamed(type);
        if (NamesType(controller->GlobalDB()->UserArea, type))
            controller->GlobalDB()->UserArea.SetModified(true);
    }
}

void TProject::DeleteNetRemote(TNetRemote *remote)
{
    TController *controller = FindController(remote);
    TNetLocal *network = controller ? NetworkOf(*controller, remote) : nullptr;
    if (!network)
        return;
    DeleteTreeNode(remote);
    ClearInspectorOf(remote);
    // Remove hands the node back to the caller as its owner, and reset frees it at once. Inspector
    // and tree have let go of it above.
    network->Remove(remote).reset();
    network->SortRemoteList();
    Modified = true;
    controller->AccessPath()->SetModified(true);
    if (IGlobalDBEditor *editor = GlobalDBEditor(); editor && editor->IsActivePage())
        editor->RefreshInfo(nullptr);
}

TNetRemoteCan *TProject::AddNetRemote(TController *controller, TNetLocalCan &port, const QString &edsPath)
{
    if (port.Count() >= TNetLocalCan::MaxRemotes)
        throw K7Exception(_("Maximum of 32 remote devices already configured."));
    TAccessPath &path = *controller->AccessPath();
    // Until Add below, the node belongs to this function, so an exception while the file is read
    // frees it and leaves the port unchanged.
    auto created = std::make_unique<TNetRemoteCan>();
    created->NodeId = port.GetFreeNodeId();
    created->SetEDSPath(edsPath);
    const TIniFile eds = TEdsParser::ReadFile(edsPath);
    created->DeviceType = TEdsParser::parseInfo(edsPath, eds)->Name;
    created->Name = path.GetNextFreeNetRemoteName(created->DeviceType);
    auto *node = static_cast<TNetRemoteCan *>(port.Add(std::move(created)));
    // The node is already in the port here, so a failure while parsing or loading defaults has to
    // take it out again before the exception goes on.
    try {
        TEdsParser parser;
        const std::unique_ptr<TEdsMap> map = parser.parse(edsPath, eds);
        parser.loadDefaultsInRemoteCan(*node, *map);
    } catch (...) {
        port.Remove(node).reset();
        throw;
    }
    Modified = true;
    path.SetModified(true);
    if (IGlobalDBEditor *editor = GlobalDBEditor(); editor && editor->IsActivePage())
        editor->RefreshInfo(nullptr);
    return node;
}

// Renames the entry in the project file straight away instead of waiting for a save. A project
// without a file yet changes in memory only.
void TProject::RenameSimulatorScript(TController *controller, TSimulatorScript *script, const QString &newName)
{
    if (!IsValidIdentifier(newName))
        throw K7Exception(_("Name is not valid"));
    if (controller->App()->SimulatorScripts().Find(newName))
        throw K7Exception(_("Name already exists"));
    if (QFile::exists(FileName)) {
        TProjectFile file(*this);
        TArchive &archive = file.CreateArchive();
        // Both entry names use the saved prefix, so a controller renamed but not yet saved still
        // finds its script.
        const QString entry = TSimulatorScript::EntryName(SavedPrefix(*controller), script->Name);
        if (archive.FileExists(entry))
            archive.RenameFile(entry, TSimulatorScript::EntryName(SavedPrefix(*controller), newName));
        file.CloseArchive();
    }
    RenameTreeNode(script, newName);
    script->Name = newName;
}

void TProject::DeleteSimulatorScript(TController *controller, TSimulatorScript *script)
{
    if (QFile::exists(FileName)) {
        TProjectFile file(*this);
        TArchive &archive = file.CreateArchive();
        const QString entry = TSimulatorScript::EntryName(SavedPrefix(*controller), script->Name);
        if (archive.FileExists(entry))
            archive.DeleteFile(entry);
        file.CloseArchive();
    }
    DeleteTreeNode(script);
    ClearInspectorOf(script);
    controller->App()->SimulatorScripts().Delete(script);
}

// Writes the script to the project file at once. Without a file there is nothing to write to, and
// the call ends quietly.
void TProject::SaveSimulatorScript(TController *controller, TSimulatorScript *script)
{
    if (!QFile::exists(FileName))
        return;
    TProjectFile file(*this);
    try {
        TScriptArchive archive(file.CreateArchive());
        script->Save(SavedPrefix(*controller), archive, TScriptTrust::ProjectKey(FileName));
        file.CloseArchive();
    } catch (...) {
        file.CloseArchive();
        throw;
    }
}

// Text already in memory wins over the stored entry. Answers false, with text unchanged, when
// there is no project file or it holds no entry for the script; an entry that is found but empty
// still answers true.
bool TProject::ReadSimulatorScript(const TController *controller, const TSimulatorScript *script, QString &text)
{
    if (script->HasText()) {
        text = script->Text();
        return true;
    }
    if (!QFile::exists(FileName))
        return false;
    TProjectFile file(*this);
    try {
        TArchive &archive = file.CreateArchive();
        const QString entry = TSimulatorScript::EntryName(SavedPrefix(*controller), script->Name);
        const bool found = archive.FileExists(entry);
        if (found)
            archive.LoadToString(entry, text);
        file.CloseArchive();
        return found;
    } catch (...) {
        file.CloseArchive();
        throw;
    }
}

TController *TProject::OwnerOf(const TDevice *device) const
{
    for (int i = 0; i < FControllers->Count(); ++i)
        if (FControllers->GetItem(i)->Devices()->IndexOf(device) >= 0)
            return FControllers->GetItem(i);
    return nullptr;
}

void TProject::DeleteDevice(TDevice *device)
{
    TController *controller = OwnerOf(device);
    if (!controller || !device->Profile)
        return;
    TDevices &devices = *controller->Devices();
    // A declined question returns from inside the switch, so the modified mark and the refresh
    // after it are not reached when the user keeps the device.
    switch (device->DeviceClass()) {
    case DC_CHASSIS:
        DeleteChassis(*controller, device);
        break;
    case DC_HMI:
        if (!DeletePanel(controller, device,
                         _("HMI has %d screens. Deleting HMI all screens will be deleted too. Confirm do delete?")))
            return;
        break;
    case DC_COMBO:
        // With hmi_split at false, which is also the default, the screens belong to the device and
        // go with it. With another value only the device and its node are removed, and the screens
        // stay.
        if (controller->GetFamilyProperty(QStringLiteral("hmi_split"), QStringLiteral("false")) ==
            QLatin1String("false")) {
            if (!DeletePanel(controller, device,
                             _("Device has %d screens. Deleting this device, all screens will be deleted too. "
                               "Confirm do delete?")))
                return;
        } else {
            ClearInspectorOf(device);
            controller->DeleteDevice(device);
            DeleteTreeNode(device);
        }
        break;
    default:
        ClearInspectorOf(device);
        controller->DeleteDevice(device);
        if (IProjectTree *tree = ProjectTree()) {
            // The slot outlives its device: the node stays, loses its children and shows the empty
            // icon. The caption is built after DeleteDevice, so it describes the emptied slot, and
            // this relies on the device object still being there.
            tree->FreeChildNodes(device);
            tree->ChangeIconNode(device, EmptySlotIcon);
            tree->RenameNode(device, device->GetSlotDescription() + QStringLiteral(" - ") + device->ToString());
        }
        break;
    }
    devices.SetModified(true);
    if (IGlobalDBEditor *editor = GlobalDBEditor(); editor && editor->IsActivePage())
        editor->RefreshInfo(nullptr);
}

void TProject::DeleteChassis(TController &controller, TDevice *chassis)
{
    TDevices &devices = *controller.Devices();
    ClearInspectorOf(chassis);
    DeleteTreeNode(chassis);
    controller.DestroyDeviceChildren(chassis);
    devices.Delete(chassis);
    TDevice *last = nullptr;
    for (int i = 0; i < devices.Count(); ++i)
        if (TDevice *other = devices[i]; other->DeviceClass() == DC_CHASSIS) {
            SetMetadataValue(*other, QStringLiteral("CHASSIS_NR"), QStringLiteral("1"));
            last = other;
        }
    // Devices that have a parent are moved under the last remaining chassis. If its Id is 7, a
    // device with ParentId 3 gets 7. With no chassis left, last is null and the loop does not run.
    for (int i = 0; last && i < devices.Count(); ++i)
        if (TDevice *other = devices[i]; other->Parent || other->ParentId != 0) {
            other->Parent = last;
            other->ParentId = last->Id;
        }
}

// Asks only when there are screens to lose: with 3 screens the question shows 3, with none the
// panel goes at once. False means the user declined and nothing has changed.
bool TProject::DeletePanel(TController *controller, TDevice *device, const QString &question)
{
    const int screens = controller->HMI()->HMIScreens().Count();
    if (screens > 0 && TranslatedMessageDlg(Format(question, {screens}), TMsgDlgType::mtConfirmation, mbYes | mbNo) !=
                           TModalResult::mrYes)
        return false;
    ClearInspectorOf(device);
    CloseHMIEditor(*controller);
    controller->DeleteDevice(device);
    DeleteTreeNode(device);
    DeleteAllScreens(controller);
    return true;
}

void TProject::RenameScreen(TController *controller, THMIScreen *screen, bool refreshInspector, const QString &newName)
{
    THMI &hmi = *controller->HMI();
    if (const THMIScreen *other = hmi.Find(newName); other && other != screen)
        throw K7Exception(_("Name already exists"));
    hmi.RenameScreen(screen, newName);
    // ToString is asked after the rename, so tree and editor show the new name.
    RenameTreeNode(screen, screen->ToString());
    if (IHMIEditor *editor = HMIEditorOf(*controller); editor && editor->Screen() == screen)
        editor->SetCaption(screen->ToString());
    if (refreshInspector)
        RefreshInspector();
}

void TProject::DeleteScreen(TController *controller, THMIScreen *screen)
{
    ClearInspectorOf(screen);
    // The editor is closed whichever screen it shows, before the screen is deleted.
    CloseHMIEditor(*controller);
    controller->HMI()->Retire(screen);
    controller->HMI()->HMIScreens().Delete(screen);
    RefreshTree(controller, &IProjectTree::RefreshHardwareNode);
}

void TProject::DeleteAllScreens(TController *controller)
{
    THMIScreens &screens = controller->HMI()->HMIScreens();
    for (int i = 0; i < screens.Count(); ++i)
        ClearInspectorOf(screens.GetItem(i));
    CloseHMIEditor(*controller);
    screens.Clear();
    controller->HMI()->SetModified(true);
    // Puts the stored screens file on the project's list of files to delete instead of removing it
    // here.
    FilesToDelete << controller->ScreensSerializedFileName();
    RefreshTree(controller, &IProjectTree::RefreshHardwareNode);
}

// Nothing is cleared here directly: inspector and tree let go of the widget only when
// AskDeleteScreenWidget runs the callback.
void TProject::DeleteScreenWidget(THMIScreen *screen, THMIWidget *widget)
{
    AskDeleteScreenWidget(screen, widget, [widget] {
        ClearInspectorOf(widget);
        DeleteTreeNode(widget);
    });
}
