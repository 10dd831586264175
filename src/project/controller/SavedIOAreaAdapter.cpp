/*
 * Looks up saved groups and variables in FSaved for a reader that matches them to fresh ones,
 * handing groups out as cached read-only sets. DestroyVariables ends the work: it moves the groups
 * to be kept into FIOArea, then empties the saved area. Sets handed out before that call must not
 * be used after it.
 */
#include "project/controller/SavedIOAreaAdapter.h"

#include "model/globals/IECGlobalVariable.h"
#include "model/globals/IECGlobalVariables.h"
#include "model/globals/MemoryArea.h"
#include "model/globals/MemoryAreaGroups.h"
#include "model/iec/IECDataType.h"

namespace {

TSavedIOVariable SavedVariable(const TIECGlobalVariable &variable)
{
    // A variable without a data type gives an empty type name.
    return {variable.IECName, variable.Name(), variable.Description, variable.InitialValue(),
            variable.DataType() ? variable.DataType()->Name : QString()};
}

} // namespace

class TSavedIOAreaAdapter::TSet : public ISavedIOSet {
public:
    explicit TSet(const TIECGlobalVariables &group) : Group(group) {}
    int Count() const override { return Group.Count(); }
    TSavedIOVariable Item(int index) const override { return SavedVariable(*Group.GetItem(index)); }
    const TIECGlobalVariables &Group;
};

TSavedIOAreaAdapter::TSavedIOAreaAdapter(TMemoryArea &saved, TMemoryArea &ioArea, const QString &prefix)
    : FSaved(saved), FIOArea(ioArea), FPrefix(prefix)
{
}

TSavedIOAreaAdapter::~TSavedIOAreaAdapter() = default;

const ISavedIOSet *TSavedIOAreaAdapter::FindGlobalVariables(const QString &prefix, int slot, int rack) const
{
    const TIECGlobalVariables *group = FSaved.FindGlobalVariables(prefix, slot, 0, rack);
    if (!group)
        return nullptr;
    // A set is identified by its group, so asking twice for the same group returns the same
    // pointer and does not lengthen the list.
    for (const auto &set : FSets)
        if (&set->Group == group)
            return set.get();
    FSets.push_back(std::make_unique<TSet>(*group));
    return FSets.back().get();
}

bool TSavedIOAreaAdapter::FindVariable(const QString &iecName, TSavedIOVariable &variable) const
{
    const TIECGlobalVariable *found = FSaved.FindVariable(iecName);
    // When nothing is found, `variable` keeps what the caller put in it.
    if (found)
        variable = SavedVariable(*found);
    return found != nullptr;
}

void TSavedIOAreaAdapter::DestroyVariables(const std::vector<int> &keepIds)
{
    // The move reads from the saved area, so it has to come before the area is emptied. With no
    // ids to keep, the I/O area is not touched.
    if (!keepIds.empty())
        MoveToIOArea(keepIds);
    // The sets refer to the groups, so they go before the groups do.
    FSets.clear();
    FSaved.DestroyVariables();
}

void TSavedIOAreaAdapter::MoveToIOArea(const std::vector<int> &keepIds)
{
    // The kept groups travel through their own document, so that the I/O
    // area reads them exactly as it reads a saved project; the area's own
    // address and lengths stay.
    FIOArea.SetFromXmlDocument(MemoryAreaGroupsText(FSaved, keepIds), false, true, FPrefix);
}
