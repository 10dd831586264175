/*
 * Adds, deletes and reorders project objects from the tree menu. RunTreeEditCommand takes the
 * current project and the node's controller, branches on the node's kind and leaves most of the
 * work to TProject. POUs other than programs, devices and CANopen nodes are first searched for
 * uses, and the user is asked when there are some. The result says whether the entry belonged
 * here, not whether something changed, so a declined question still returns true. Moving a task
 * and taking a program out of one refresh the tree's task and program folders here.
 */
#include "shell/commands/TreeEditCommands.h"

#include "hardware/accesspath/AccessPath.h"
#include "hardware/accesspath/NetLocalPort.h"
#include "hardware/canopen/CanopenHost.h"
#include "hardware/canopen/NetRemote.h"
#include "hardware/catalog/DeviceProfile.h"
#include "hardware/devices/Device.h"
#include "hardware/devices/Devices.h"
#include "hardware/devices/IOVariableArea.h"
#include "hardware/panel/HMI.h"
#include "hardware/panel/HMIScreen.h"
#include "hardware/panel/HMIWidget.h"
#include "ladder/pou/PouUses.h"
#include "model/app/App.h"
#include "model/app/SimulatorScript.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/pou/POU.h"
#include "model/services/CurrentController.h"
#include "model/services/DeleteQuestion.h"
#include "model/services/MessageDlg.h"
#include "model/services/ProjectTree.h"
#include "model/task/Task.h"
#include "model/task/Tasks.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"
#include "project/controller/VariableUses.h"
#include "project/project/Project.h"
#include "shell/commands/ControllerCommands.h"
#include "shell/commands/MenuId.h"
#include "shell/tree/ProjectTreeModel.h"

namespace {

// The task a new program is preset to by the folder it is added from.
TPreferredTask PresetOfFolder(int icon)
{
    // The icon is what tells the program folders apart, so these numbers must match the ones the
    // tree gives its folders. Icon 34 presets ptTimePreemptive, for example, and a number not
    // listed gives ptNone.
    switch (icon) {
    case 34:
        return ptTimePreemptive;
    case 33:
        return ptEventPreemptive;
    case 31:
        return ptNoTask;
    default:
        return ptNone;
    }
}

void RefreshTaskFolders(TController &controller)
{
    if (IProjectTree *tree = ProjectTree()) {
        tree->RefreshTasksNode(controller);
        tree->RefreshProgramsNode(controller);
    }
}

void DeleteAllScreens(TProject &project, TController &controller)
{
    // The question comes only when there is at least one screen; a No ends the command before
    // anything is deleted.
    if (controller.HMI()->HMIScreens().Count() > 0 &&
        TranslatedMessageDlg(_("Confirm to exclude all screens from the project?"), TMsgDlgType::mtConfirmation,
                             mbYes | mbNo) == TModalResult::mrNo)
        return;
    project.DeleteAllScreens(&controller);
}

// The caption "New" alone does not say what to add, so the folder's icon must match too; on
// another folder the entry returns false and is left to the later handlers.
bool RunFolderCommand(TProject &project, TController &controller, const TTreeNode *node, const char *id)
{
    if (Is(id, "Delete All Screens"))
        DeleteAllScreens(project, controller);
    else if (Is(id, "New Program"))
        project.AddPou(&controller, kinProgram, PresetOfFolder(node->Icon));
    else if (Is(id, "New Function"))
        project.AddPou(&controller, kinFunction);
    else if (Is(id, "New") && node->Icon == 6)
        project.AddPou(&controller, kinFunctionBlock);
    else
        return false;
    return true;
}

bool RunTaskCommand(TProject &project, TController &controller, TTask *task, const char *id)
{
    TTasks &tasks = *controller.Tasks();
    // The task's place is found by comparing pointers, as moving works with indexes while the node
    // holds the task itself.
    int index = -1;
    for (int i = 0; i < tasks.Count(); ++i)
        if (tasks.GetItem(i) == task)
            index = i;
    if (Is(id, "Delete"))
        project.DeleteTask(&controller, task);
    else if (Is(id, "Move Up") || Is(id, "Move Down")) {
        // Move takes the old and the new index: a task at 2 goes to 1 with "Move Up" and to 3 with
        // "Move Down". The folders are redone afterwards so that they show the new order.
        tasks.Move(index, Is(id, "Move Up") ? index - 1 : index + 1);
        RefreshTaskFolders(controller);
    } else
        return false;
    return true;
}

void AddGroupVariables(const TIECGlobalVariables *group, std::vector<const TIECReference *> &variables)
{
    // A null group adds nothing, because the loop tests it before each pass; callers can therefore
    // hand in the result of a search directly.
    for (int v = 0; group && v < group->Count(); ++v)
        variables.push_back(group->GetItem(v));
}

// The remote I/O variables of a CANopen node.
void AddNodeVariables(const TController &controller, const TNetRemote &node,
                      std::vector<const TIECReference *> &variables)
{
    if (node.Variables)
        AddGroupVariables(controller.GlobalDB()->RemoteIOArea.FindGlobalVariables(node.Variables->Id()), variables);
}

// The I/O variables that go with the device: its own, those of the nodes
// of its CANopen ports, and those of the devices a chassis holds.
std::vector<const TIECReference *> VariablesGoingWith(const TController &controller, const TDevice &device)
{
    std::vector<const TIECReference *> variables;
    const TAccessPath &path = *controller.AccessPath();
    // Collects for one device: the variables of its own sets, skipping empty places in the list,
    // then those of each remote node on the ports that belong to this very device.
    const auto add = [&](const TDevice &held) {
        for (const IIOVariableSet *set : held.Variables)
            if (set)
                AddGroupVariables(controller.GlobalDB()->IOArea.FindGlobalVariables(set->Id()), variables);
        for (int p = 0; p < path.CountNetLocal(); ++p)
            if (const INetLocalPort *port = path.GetNetLocal(p); port->Device() == &held)
                for (int r = 0; r < port->RemoteCount(); ++r)
                    AddNodeVariables(controller, *port->Remote(r), variables);
    };
    add(device);
    const TDevices &devices = *controller.Devices();
    // For a device that is not a chassis the loop ends at its first test. A chassis with two
    // modules runs add three times, once for itself and once for each module. Only direct children
    // count; what hangs below a module is not followed.
    for (int i = 0; device.DeviceClass() == DC_CHASSIS && i < devices.Count(); ++i)
        if (devices.GetItem(i)->Parent == &device)
            add(*devices.GetItem(i));
    return variables;
}

// A device whose I/O variables the project names asks first, with the
// places; one that nothing names goes as before.
void DeleteDevice(TProject &project, const TController &controller, const TTreeNode &node)
{
    auto *device = node.DataAs<TDevice>();
    const QStringList places = GlobalVariablesUsePlaces(controller, VariablesGoingWith(controller, *device));
    if (places.isEmpty() || ConfirmDeleteUsedAt(node.Caption, places))
        project.DeleteDevice(device);
}

// A node whose variables the project names asks first, with the places:
// the nodes after it take over its direct addresses, and so those uses.
void DeleteNetRemote(TProject &project, const TController &controller, const TTreeNode &node)
{
    auto *remote = node.DataAs<TNetRemote>();
    std::vector<const TIECReference *> variables;
    AddNodeVariables(controller, *remote, variables);
    const QStringList places = GlobalVariablesUsePlaces(controller, variables);
    if (places.isEmpty() || ConfirmDeleteUsedAt(node.Caption, places))
        project.DeleteNetRemote(remote);
}

bool RunPanelCommand(TProject &project, TController &controller, const TTreeNode *node, const char *id)
{
    if (Is(id, "Delete All Screens") && node->Kind == tnkDevice) {
        DeleteAllScreens(project, controller);
        return true;
    }
    if (!Is(id, "Delete"))
        return false;
    // The caller sends only devices, screens and screen fields here, so the last branch is a
    // field. Its parent node must be the screen that holds it, as the parent's data is read as
    // one.
    if (node->Kind == tnkDevice)
        DeleteDevice(project, controller, *node);
    else if (node->Kind == pntScreen)
        project.DeleteScreen(&controller, node->DataAs<THMIScreen>());
    else
        project.DeleteScreenWidget(node->Parent->DataAs<THMIScreen>(), node->DataAs<THMIWidget>());
    return true;
}

} // namespace

bool RunTreeEditCommand(TControllerCommands &commands, const TProjectTreeModel &model, const TTreeNode *node,
                        const char *id)
{
    TProject *project = CurrentProject();
    TController *controller = node ? model.GetControllerOfNode(node) : nullptr;
    // A null node leaves the controller null too, so the node can be used without a test from here
    // on.
    if (!project || !controller)
        return false;
    const bool deleting = Is(id, "Delete");
    switch (node->Kind) {
    case pntControllerInstance:
        if (!deleting)
            return false;
        // Simulation and connection are ended while the controller still exists; deleting it has
        // to come last, since both steps work on it.
        if (controller->IsSimulating())
            commands.StopSimulation(*controller);
        commands.GoOffline(controller);
        project->DeleteController(controller);
        return true;
    case pntProgram:
    case pntFunction:
    case pntFunctionBlockInstance:
        // A POU can also be shown below a task. The parent's kind is tested before its data is
        // read as a task, and the program is only taken off that task: DeletePou is not called.
        if (Is(id, "Delete from Task") && node->Parent && node->Parent->Kind == pntTask) {
            node->Parent->DataAs<TTask>()->RemoveProgram(node->DataAs<TPOU>());
            RefreshTaskFolders(*controller);
            return true;
        }
        if (deleting) {
            TPOU *pou = node->DataAs<TPOU>();
            // Programs count as having no calls and go without this question. A function called in
            // three places asks first, with that number; one that is never called is deleted at
            // once.
            const int calls = pou->Kind() == kinProgram ? 0 : CountCallsOf(*controller->App(), *pou);
            if (calls == 0 || ConfirmDeleteUses(pou->Name(), calls))
                project->DeletePou(controller, pou);
        }
        // True for "Delete" even when the user declined, so that no later handler tries it and no
        // "not available" line appears. Entries such as "Open" and "Compile" return false and pass
        // on.
        return deleting;
    case pntTask:
        return RunTaskCommand(*project, *controller, node->DataAs<TTask>(), id);
    case pntSimulatorScript:
        if (deleting)
            project->DeleteSimulatorScript(controller, node->DataAs<TSimulatorScript>());
        return deleting;
    case pntNetRemote:
        if (deleting)
            DeleteNetRemote(*project, *controller, *node);
        return deleting;
    case tnkDevice:
    case pntScreen:
    case pntScreenWidget:
        return RunPanelCommand(*project, *controller, node, id);
    case tnkFolder:
        return RunFolderCommand(*project, *controller, node, id);
    default:
        return false;
    }
}
