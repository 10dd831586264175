/*
 * Runs the commands of CANopen ports and devices. RunCanCommand recognises the menu entry and
 * hands over to AddCanDevice, which checks the port's limit, asks for an EDS, has the project
 * create the device and then adds its tree node. ConfigCanDevice works on an existing device.
 */
#include "shell/ui/CanCommands.h"

#include "hardware/canopen/NetLocalCan.h"
#include "hardware/canopen/NetRemoteCan.h"
#include "inspector/ui/FrmCanConfig.h"
#include "inspector/ui/FrmEdsSelect.h"
#include "model/globals/GlobalDBEditor.h"
#include "model/services/CurrentController.h"
#include "model/services/ProjectTree.h"
#include "platform/BusyCursor.h"
#include "platform/Dialogs.h"
#include "platform/Translate.h"
#include "project/project/Project.h"
#include "shell/commands/MenuId.h"
#include "shell/tree/ProjectTreeModel.h"

bool RunCanCommand(const TProjectTreeModel &model, const TTreeNode *node, const char *id, QWidget *parent)
{
    if (!node || node->Kind != pntNetLocal || !Is(id, "Add Device..."))
        return false;
    // The cast gives null when the local net is not a CAN port. Nothing is added then, but the
    // result is still true, as the entry was recognised.
    auto *port = dynamic_cast<TNetLocalCan *>(node->DataAs<TNetLocal>());
    TController *controller = model.GetControllerOfNode(node);
    if (port && controller)
        AddCanDevice(*controller, *port, const_cast<TTreeNode *>(node), parent);
    return true;
}

TNetRemoteCan *AddCanDevice(TController &controller, TNetLocalCan &port, TTreeNode *portNode, QWidget *parent)
{
    TProject *project = CurrentProject();
    if (!project)
        return nullptr;
    // Checked before the dialog opens, so nobody chooses a device for a full port.
    if (port.Count() >= TNetLocalCan::MaxRemotes) {
        Dialogs().ShowMessage(_("Maximum of 32 remote devices already configured."));
        return nullptr;
    }
    TFrmEdsSelect dialog(parent);
    if (Dialogs().ExecModal(dialog) != QDialog::Accepted)
        return nullptr;
    TNetRemoteCan *remote = nullptr;
    {
        const TBusyCursor busy;
        remote = project->AddNetRemote(&controller, port, dialog.selectedEds());
    }
    // The device is already in the project; without a tree it is still returned, just with no
    // node.
    if (IProjectTree *tree = ProjectTree())
        tree->AddItem(portNode, pntNetRemote, static_cast<TNetRemote *>(remote), &controller);
    return remote;
}

void ConfigCanDevice(TController &controller, TNetRemoteCan &remote, QWidget *parent)
{
    TFrmCanConfig dialog(controller, remote, parent);
    dialog.setWindowTitle(_("CANopen mapping for ") + remote.Name);
    Dialogs().ExecModal(dialog);
    // The dialog's result is not read, so the refresh follows a cancel too.
    if (IGlobalDBEditor *editor = GlobalDBEditor(); editor && editor->IsActivePage())
        editor->RefreshInfo(nullptr);
}
