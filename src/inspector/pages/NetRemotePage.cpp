/*
 * Fills the property page of a remote network node and takes an edited name back. Only the name
 * row carries a key, so it is the one row the save can recognise. A new name passes both checks
 * before the node, the tree and the modified mark change.
 */
#include "inspector/pages/NetRemotePage.h"

#include "hardware/accesspath/AccessPath.h"
#include "hardware/canopen/NetRemoteCan.h"
#include "inspector/grid/PropertyEdit.h"
#include "inspector/pages/AccessPathPlace.h"
#include "model/iec/Identifier.h"
#include "model/services/CurrentController.h"
#include "model/services/ProjectTree.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"

#include <QFileInfo>

void BuildNetRemoteProperties(TNetRemote &node, TPropertyPage &page)
{
    TPropertyCategory &general = page.Add(_("General"));
    general.Add(TPropertyItemKind::Text, _("Name"), node.Name, QStringLiteral("name"));
    general.Add(TPropertyItemKind::List, _("Device Type"), node.DeviceType).SetReadOnly();
    if (const auto *can = dynamic_cast<const TNetRemoteCan *>(&node))
        general.Add(TPropertyItemKind::Text, _("EDS Source"), QFileInfo(can->EDSPath()).fileName()).SetReadOnly();
}

void SaveNetRemoteCanProperties(TNetRemoteCan &node, TPropertyEdit &edit)
{
    TController *controller = CurrentController();
    TAccessPath *accessPath = controller ? controller->AccessPath() : nullptr;
    if (!accessPath)
        return;
    if (!edit.Is("name"))
        return MarkModified(accessPath);
    if (!IsValidIdentifier(edit.Text()))
        return edit.Refuse(_("Invalid name."));
    if (accessPath->NetRemoteNameExists(&node, edit.Text()))
        return edit.Refuse(_("This name already exists."));
    node.Name = edit.Text();
    // The tree knows nodes by untyped address, so the cast matters: a pointer to the derived class
    // could hold another address than the base pointer and match no node.
    if (IProjectTree *tree = ProjectTree())
        tree->RenameNode(static_cast<TNetRemote *>(&node), node.Name);
    MarkModified(accessPath);
}
