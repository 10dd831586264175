// The POU's function-block instances kept in step with the function-block
// boxes of its rungs: binding boxes to their prototypes, pairing instances
// and boxes by GUID, instance names and indexes.

#include "ladder/elements/LadderComplexBlock.h"
#include "ladder/pou/POULadder.h"
#include "model/library/AvailableBlock.h"
#include "model/library/AvailableBlocks.h"
#include "model/library/SystemLibraries.h"
#include "model/pou/ControllerHost.h"
#include "model/services/NewGuid.h"

#include <QHash>

namespace {

// The boxes in the order of the rungs and of their element lists.
std::vector<TLadderFunctionBlock *> BoxesOfRung(const TRung &rung)
{
    // The list is built anew on each call and holds plain pointers, so it is good only while none
    // of the rung's elements is freed.
    std::vector<TLadderFunctionBlock *> boxes;
    // The cast below relies on the style alone: an element with lbsFunctionBlock has to be a
    // TLadderFunctionBlock.
    for (TLadderBlock *block : rung.LadderBlocks)
        if (block->Style() == lbsFunctionBlock)
            boxes.push_back(static_cast<TLadderFunctionBlock *>(block));
    return boxes;
}

// An empty GUID marks an instance that is paired with no box; the repair passes use it as their
// signal to one another.
bool HasGuid(const TIECFunctionBlockInstance &instance)
{
    return !instance.Guid().isEmpty();
}

} // namespace

// False as well when the POU has no instance list.
bool TPOULadder::HasInstanceNamed(const QString &name) const
{
    // Instance names are identifiers: case does not tell two apart.
    return FBInstances() && FBInstances()->Find(QString(), name);
}

// Counts up from 1 and takes the first gap: with Mix_1 and Mix_3 in use, Mix_2 is returned. The
// name is not reserved, so a second call before the instance is added gives the same name again.
QString TPOULadder::GetNextFreeInstanceName(const QString &blockName) const
{
    for (int n = 1;; ++n) {
        const QString candidate = blockName + QLatin1Char('_') + QString::number(n);
        if (!HasInstanceNamed(candidate))
            return candidate;
    }
}

// A box without a GUID, or a POU without an instance list, leaves everything as it was. Otherwise
// at most one instance goes, and the grid is filled again even when none matched.
void TPOULadder::DeleteInstance(const TLadderFunctionBlock &box)
{
    TIECFunctionBlockInstances *instances = FBInstances();
    // Two boxes may bear one name; only the GUID tells whose instance it is.
    if (!instances || box.Guid.isEmpty())
        return;
    for (int i = 0; i < instances->Count(); ++i)
        if (instances->GetItem(i)->Guid() == box.Guid) {
            instances->DeleteReference(i);
            SetModified(true);
            break;
        }
    ShowFBVariables();
}

// Carries the index from the instance to a box, matched by instance name and by the very prototype
// the box is bound to; an unbound box is therefore never matched. Only the first match in rung
// order takes the index.
void TPOULadder::UpdateBlockInstance(const TIECFunctionBlockInstance *instance)
{
    TAvailableBlocks *blocks = AvailableBlocks();
    const TAvailableBlock *prototype = blocks ? blocks->Find(instance->FBType, scLibrary, QString()) : nullptr;
    if (!prototype)
        return;
    for (int i = 0; i < Rungs.Count(); ++i)
        for (TLadderFunctionBlock *box : BoxesOfRung(*Rungs.Items(i)))
            if (box->InstanceName == instance->Name() && box->Block == prototype) {
                box->InstanceIndex = instance->InstanceIndex;
                return;
            }
}

// Boxes already bound are left alone, and one whose block is still not found stays unbound, so a
// later call tries it again. The instance repair runs even when there are no available blocks.
void TPOULadder::ValidateBlocksReferences()
{
    TAvailableBlocks *blocks = AvailableBlocks();
    for (int i = 0; blocks && i < Rungs.Count(); ++i)
        for (TLadderBlock *block : Rungs.Items(i)->LadderBlocks) {
            auto *box = dynamic_cast<TLadderComplexBlock *>(block);
            if (!box || box->Block)
                continue;
            box->Block = blocks->Find(box->Name, box->Scope, box->LocationName);
            if (box->Block && box->Style() == lbsFunctionBlock)
                static_cast<TLadderFunctionBlock *>(box)->MaximumId = box->Block->FMaximumId;
        }
    CheckGuidFBInstances();
}

// First pass of the repair: an instance without a GUID takes that of a box with the same block
// type and instance name. Like the other passes, it dereferences the instance list untested, so
// the caller checks it.
bool TPOULadder::GiveGuidsToInstances()
{
    TIECFunctionBlockInstances &instances = *FBInstances();
    bool changed = false;
    for (int i = 0; i < instances.Count(); ++i) {
        TIECFunctionBlockInstance *instance = instances.GetItem(i);
        if (HasGuid(*instance))
            continue;
        // The first box of each rung; a later rung's box overrides.
        for (int r = 0; r < Rungs.Count(); ++r)
            for (const TLadderFunctionBlock *box : BoxesOfRung(*Rungs.Items(r)))
                if (box->Name == instance->FBType && box->InstanceName == instance->Name()) {
                    instance->SetGuid(box->Guid);
                    changed = true;
                    break;
                }
    }
    return changed;
}

// Keeps the first instance of each GUID: A, B, A, A becomes A, B. Empty GUIDs do not count as
// shared.
bool TPOULadder::DeleteInstancesOfSharedGuid()
{
    TIECFunctionBlockInstances &instances = *FBInstances();
    bool changed = false;
    // A deletion shifts the indexes behind it, so the scan starts over after each one and ends
    // with a round that finds nothing.
    for (bool found = true; found;) {
        found = false;
        for (int i = 0; !found && i < instances.Count(); ++i)
            for (int j = i + 1; !found && j < instances.Count(); ++j)
                if (HasGuid(*instances.GetItem(i)) && instances.GetItem(i)->Guid() == instances.GetItem(j)->Guid()) {
                    instances.DeleteReference(j);
                    found = changed = true;
                }
    }
    return changed;
}

// Returns the first match in rung order. AddMissingInstances walks the boxes in the same order, so
// the box that names the instance is also the one that keeps a GUID shared under different names.
TLadderFunctionBlock *TPOULadder::FindBoxByGuid(const QString &guid) const
{
    for (int i = 0; i < Rungs.Count(); ++i)
        for (TLadderFunctionBlock *box : BoxesOfRung(*Rungs.Items(i)))
            if (box->Guid == guid)
                return box;
    return nullptr;
}

bool TPOULadder::FollowBoxesNames()
{
    TIECFunctionBlockInstances &instances = *FBInstances();
    bool changed = false;
    for (int i = 0; i < instances.Count(); ++i) {
        TIECFunctionBlockInstance *instance = instances.GetItem(i);
        if (!HasGuid(*instance))
            continue;
        if (const TLadderFunctionBlock *box = FindBoxByGuid(instance->Guid())) {
            if (instance->Name() != box->InstanceName) {
                instance->SetName(box->InstanceName);
                changed = true;
            }
        } else {
            // No box bears this GUID any more. Clearing it hands the instance to
            // DeleteInstancesWithoutGuid, the next pass.
            instance->SetGuid(QString());
            changed = true;
        }
    }
    return changed;
}

bool TPOULadder::DeleteInstancesWithoutGuid()
{
    TIECFunctionBlockInstances &instances = *FBInstances();
    bool changed = false;
    // Runs backwards so that a deletion shifts only entries already looked at.
    for (int i = instances.Count() - 1; i >= 0; --i)
        if (!HasGuid(*instances.GetItem(i))) {
            instances.DeleteReference(i);
            changed = true;
        }
    return changed;
}

// Say three boxes share GUID G1, named Mix_1, Mix_1 and Mix_2. The first two share one instance;
// the third gets a new GUID and an instance of its own.
bool TPOULadder::AddMissingInstances()
{
    TIECFunctionBlockInstances &instances = *FBInstances();
    bool changed = false;
    // The instance name each GUID stands for among the boxes seen so far.
    QHash<QString, QString> names;
    for (int r = 0; r < Rungs.Count(); ++r)
        for (TLadderFunctionBlock *box : BoxesOfRung(*Rungs.Items(r))) {
            // A box copied with its GUID but named otherwise is an instance
            // of its own: one declaration cannot bear both names.
            const auto seen = names.constFind(box->Guid);
            if (box->Guid.isEmpty() || (seen != names.cend() && *seen != box->InstanceName)) {
                box->Guid = NewGuidText();
                changed = true;
            }
            // Recorded after a possible renewal, so the name is filed under the GUID the box now
            // has.
            names.insert(box->Guid, box->InstanceName);
            if (!instances.Find(box->Guid)) {
                instances.Add(box->InstanceName, box->Name, box->Guid, QString(), box->InstanceIndex);
                changed = true;
            }
        }
    return changed;
}

void TPOULadder::CheckGuidFBInstances()
{
    if (!FBInstances())
        return;
    // The order matters: GUIDs are given out before instances without one are deleted, or
    // instances that could still be paired by name would be lost. Each pass stands left of the ||
    // so that an earlier change cannot short-circuit it away.
    bool changed = GiveGuidsToInstances();
    changed = DeleteInstancesOfSharedGuid() || changed;
    changed = FollowBoxesNames() || changed;
    changed = DeleteInstancesWithoutGuid() || changed;
    changed = AddMissingInstances() || changed;
    if (!changed)
        return;
    // The next save writes the repaired instances and boxes.
    FBInstances()->SetModified();
    MarkRepairedGuid(Controller());
    ShowFBVariables();
}

void TPOULadder::ReindexSystemFBInstances()
{
    // Pairs boxes and instances first, since the indexes reach the boxes by GUID below. This
    // repair also happens for POUs that are not programs; only the reindexing is limited to
    // programs.
    CheckGuidFBInstances();
    TIECFunctionBlockInstances *instances = FBInstances();
    TAvailableBlocks *blocks = AvailableBlocks();
    if (Kind() != kinProgram || !instances || !blocks)
        return;
    bool changed = false;
    for (int i = 0; i < instances->Count(); ++i) {
        TIECFunctionBlockInstance *instance = instances->GetItem(i);
        TAvailableBlock *prototype = blocks->Find(instance->FBType, scLibrary, QString());
        // A user block's instances have no index.
        if (!prototype || prototype->Owner == loUser)
            continue;
        const int index = prototype->GetFreeIndex();
        // The index is entered with the prototype at once, before the next instance of the same
        // block asks for a free one.
        prototype->AddInstanceIndex(index);
        changed = changed || instance->InstanceIndex != index;
        instance->InstanceIndex = index;
    }
    // The boxes are compared even when no instance index changed, as a box may have fallen out of
    // step by itself. Boxes sharing a GUID end up with the same index.
    for (int r = 0; r < Rungs.Count(); ++r)
        for (TLadderFunctionBlock *box : BoxesOfRung(*Rungs.Items(r))) {
            const TIECFunctionBlockInstance *instance = instances->Find(box->Guid);
            if (box->Owner != loSystem || !instance || box->InstanceIndex == instance->InstanceIndex)
                continue;
            box->InstanceIndex = instance->InstanceIndex;
            changed = true;
        }
    if (!changed)
        return;
    // The new indexes are saved with the instances and the code.
    instances->SetModified();
    SetModified(true);
    Repaint();
    ShowFBVariables();
}

// Boxes are chosen by the name of the block they are bound to; unbound ones are skipped. Without
// an instance list the boxes still get new GUIDs.
void TPOULadder::RemadeFBGuid(TPOU *functionBlock)
{
    TIECFunctionBlockInstances *instances = FBInstances();
    // Boxes that shared a GUID share the new one.
    QHash<QString, QString> renewed;
    for (int r = 0; r < Rungs.Count(); ++r)
        for (TLadderFunctionBlock *box : BoxesOfRung(*Rungs.Items(r))) {
            if (!box->Block || box->Block->Name != functionBlock->Name())
                continue;
            const auto done = renewed.constFind(box->Guid);
            // With two boxes on G1, the first moves itself and the instance to a new GUID. The
            // second has to reuse it: the instance no longer answers to G1, and another new GUID
            // would part this box from it.
            if (done != renewed.cend()) {
                box->Guid = *done;
                continue;
            }
            const QString guid = NewGuidText();
            if (TIECFunctionBlockInstance *instance = instances ? instances->Find(box->Guid) : nullptr)
                instance->SetGuid(guid);
            // Must come before the box's GUID is overwritten, because the old GUID is the key.
            renewed.insert(box->Guid, guid);
            box->Guid = guid;
        }
    if (renewed.isEmpty())
        return;
    // The boxes' and the instances' new GUIDs are saved together.
    if (instances)
        instances->SetModified();
    SetModified(true);
}
