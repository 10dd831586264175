/*
 * Runs the context-menu commands of the project tree on a port's access-path frames and on recipe
 * frames. The two public functions match the entry text and the node's kind, then hand over to one
 * handler per command. A handler changes the container or recipe list and brings the tree nodes
 * into line with it. Nodes and the inspector can point at frames, so they let go of a frame before
 * it is deleted.
 */
#include "shell/commands/AccessPathCommands.h"

#include "hardware/accesspath/AccessPath.h"
#include "hardware/accesspath/FramesetContainer.h"
#include "hardware/catalog/Metadata.h"
#include "hardware/devices/Device.h"
#include "model/clipboard/GenericClipboard.h"
#include "model/recipes/Recipes.h"
#include "model/services/InspectorHooks.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"
#include "shell/commands/TreeObjectCommands.h"
#include "shell/tree/ProjectTreeModel.h"

#include <algorithm>

namespace {

// Recipe frames the tree adds at most, whatever the family allows.
constexpr int MaxRecipeFrames = 16;

void ModifiedAccessPath(const TTreeCommand &c)
{
    c.Controller.AccessPath()->SetModified(true);
}

// Flips the port between master and slave and stores the choice twice: in the container and, when
// it has a device, in that device's metadata under the port's name plus ".netId". Leaving master
// writes "1", entering it writes "0".
void ToggleMasterMode(const TTreeCommand &c)
{
    auto *container = c.Node->DataAs<TFramesetContainer>();
    const bool leaving = container->ActivityCommMode == acmMaster;
    if (TDevice *device = container->Device) {
        SetMetadataValue(device->Metadata, container->PortName + QStringLiteral(".netId"),
                         leaving ? QStringLiteral("1") : QStringLiteral("0"));
        device->SetModified(true);
    }
    container->ActivityCommMode = leaving ? acmSlave : acmMaster;
    // Only the tree nodes go when master mode is left. The container's frames are not touched
    // here, so entering master mode again lists them from the container.
    if (leaving) {
        c.Model.FreeChildNodes(container);
    } else {
        for (int i = 0; i < container->Count(); ++i)
            c.Model.AddItem(c.Node, pntAccessPathFrame, container->GetItem(i), &c.Controller);
        c.Model.Expand(c.Node);
    }
    ModifiedAccessPath(c);
    if (IInspector *inspector = Inspector())
        inspector->RefreshProperties();
}

void NewFrame(const TTreeCommand &c)
{
    auto *container = c.Node->DataAs<TFramesetContainer>();
    const int limit = container->MaxFrames();
    // The limit is checked before adding: with a limit of 8, the eighth frame is still added and
    // the ninth is refused.
    if (container->Count() >= limit) {
        Dialogs().ShowMessage(Format(_("Up to %d frames are allowed"), {limit}));
        return;
    }
    if (TAccessPathFrame *frame = container->Add()) {
        c.Model.AddItem(c.Node, pntAccessPathFrame, frame, &c.Controller);
        c.Model.Expand(c.Node);
        ModifiedAccessPath(c);
    }
}

// The clipboard's frames into the container of `father`; a damaged frame
// throws and adds nothing, a clipboard without frames says so.
void PasteFrames(const TTreeCommand &c, TTreeNode *father)
{
    if (!TGenericClipboard().IsFrameValid()) {
        Dialogs().ShowMessage(_("The clipboard holds no frames to paste."));
        return;
    }
    // The container creates the frames and calls back with each one, so that its node is added
    // under the same father.
    father->DataAs<TFramesetContainer>()->Paste(
        [&](TAccessPathFrame *frame) { c.Model.AddItem(father, pntAccessPathFrame, frame, &c.Controller); });
    c.Model.Expand(father);
}

// The selected frames in their container's order.
std::vector<TAccessPathFrame *> SelectedFrames(const TTreeCommand &c)
{
    std::vector<TAccessPathFrame *> frames;
    for (const TTreeNode *node : c.SelectedOfKind())
        frames.push_back(node->DataAs<TAccessPathFrame>());
    // The selection may come in any order. Sorting by index turns frames picked as 3, 1, 2 into 1,
    // 2, 3, so a copy keeps the sequence of the container.
    std::ranges::sort(frames, {}, [](const TAccessPathFrame *f) { return f->Parent()->IndexOf(f); });
    return frames;
}

// Needs at least one selected frame, since the container is taken from the first one. All the
// frames are then deleted from that container.
void DeleteFrames(const TTreeCommand &c)
{
    const std::vector<TAccessPathFrame *> frames = SelectedFrames(c);
    TFramesetContainer *container = frames.front()->Parent();
    // Nodes are found by their frame, so they are removed while the frames still exist. The
    // inspector is cleared for the same reason before the container deletes them.
    for (const TAccessPathFrame *frame : frames)
        c.Model.DeleteNode(frame);
    if (IInspector *inspector = Inspector())
        inspector->ClearProperties();
    container->Delete(frames);
    ModifiedAccessPath(c);
    // The remaining captions are taken again from the frames once the container has its final
    // content.
    for (int i = 0; i < container->Count(); ++i)
        c.Model.RenameNode(container->GetItem(i), container->GetItem(i)->ToString());
}

void NewRecipeFrame(const TTreeCommand &c)
{
    TRecipes &recipes = *c.Controller.Recipes();
    // With 15 frames the sixteenth is added, with 16 the command stops. The message spells the
    // number out, so it has to change together with the constant.
    if (recipes.Count() >= MaxRecipeFrames) {
        Dialogs().ShowMessage(_("Max. of 16 recipes frames are allowed"));
        return;
    }
    recipes.Add(QStringLiteral("%MW1"), QStringLiteral("%MW10"));
    recipes.SetModified(true);
    c.Model.RefreshRecipesNode(c.Controller);
    c.Model.Expand(c.Node);
}

void DeleteRecipeFrame(const TTreeCommand &c)
{
    TRecipes &recipes = *c.Controller.Recipes();
    const auto *frame = c.Node->DataAs<const TRecipeFrame>();
    // The folder is read before the refresh, which may replace the frame's own node, because it is
    // expanded afterwards.
    TTreeNode *folder = c.Node->Parent;
    // The frame is found by address, not by content, so two frames with equal settings are not
    // confused. The inspector lets go of it before the delete, and the loop ends there because the
    // indexes have shifted.
    for (int i = 0; i < recipes.Count(); ++i)
        if (recipes.GetItem(i) == frame) {
            if (IInspector *inspector = Inspector())
                inspector->ClearIfComponentIsThis(frame);
            recipes.Delete(i);
            break;
        }
    c.Model.RefreshRecipesNode(c.Controller);
    c.Model.Expand(folder);
}

} // namespace

// True means that the entry was recognised, even if its handler refused with a message. "Paste" on
// a frame goes to the parent node, so the new frames become its siblings.
bool RunAccessPathCommand(const TTreeCommand &c)
{
    if (c.Node->Kind == pntFramesetContainer) {
        if (c.Is("Master Mode"))
            ToggleMasterMode(c);
        else if (c.Is("New Frame"))
            NewFrame(c);
        else if (c.Is("Paste"))
            PasteFrames(c, c.Node);
        else
            return false;
        return true;
    }
    if (c.Node->Kind != pntAccessPathFrame)
        return false;
    if (c.Is("Delete"))
        DeleteFrames(c);
    else if (c.Is("Copy"))
        TFramesetContainer::CopyFrames(SelectedFrames(c));
    else if (c.Is("Paste"))
        PasteFrames(c, c.Node->Parent);
    else
        return false;
    return true;
}

bool RunRecipeCommand(const TTreeCommand &c)
{
    // "New Frame" is also an entry of a port's frameset, so the text alone does not decide: the
    // node's kind and icon must match too.
    if (c.Is("New Frame") && c.Node->Kind == tnkFolder && c.Node->Icon == 47)
        NewRecipeFrame(c);
    else if (c.Is("Delete") && c.Node->Kind == pntRecipeFrame)
        DeleteRecipeFrame(c);
    else
        return false;
    return true;
}
