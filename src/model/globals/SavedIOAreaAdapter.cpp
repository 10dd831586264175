/*
 * Presents the saved area's groups and variables as plain values and finally moves the groups to
 * keep into the I/O area. A group found by a lookup is wrapped once, and the wrapper is cached
 * under the group's address; it refers to the group and copies nothing. DestroyVariables therefore
 * comes last: sets handed out earlier must not be used after it.
 */
#include "model/globals/SavedIOAreaAdapter.h"

#include "model/globals/MemoryArea.h"
#include "model/iec/IECDataTypes.h"

#include <algorithm>

namespace {

// A variable without a data type gives an empty type name.
TSavedIOVariable Saved(const TIECGlobalVariable &v)
{
    const TIECDataType *type = v.DataType();
    return {v.IECName, v.Name(), v.Description, v.InitialValue(), type ? type->Name : QString()};
}

} // namespace

class TSavedIOAreaAdapter::TSet : public ISavedIOSet {
public:
    explicit TSet(const TIECGlobalVariables &group) : G(group) {}
    int Count() const override { return G.Count(); }
    TSavedIOVariable Item(int index) const override { return Saved(*G.GetItem(index)); }

private:
    const TIECGlobalVariables &G;
};

TSavedIOAreaAdapter::TSavedIOAreaAdapter(TMemoryArea &saved, TMemoryArea &ioArea) : FSaved(saved), FIOArea(ioArea)
{
}

TSavedIOAreaAdapter::~TSavedIOAreaAdapter() = default;

const ISavedIOSet *TSavedIOAreaAdapter::FindGlobalVariables(const QString &prefix, int slot, int rack) const
{
    const TIECGlobalVariables *group = FSaved.FindGlobalVariables(prefix, slot, 0, rack);
    if (!group)
        return nullptr;
    // The first lookup makes an empty entry to fill; later ones return the same set, whose address
    // holds until the cache is cleared.
    std::unique_ptr<TSet> &set = FSets[group];
    if (!set)
        set = std::make_unique<TSet>(*group);
    return set.get();
}

bool TSavedIOAreaAdapter::FindVariable(const QString &iecName, TSavedIOVariable &variable) const
{
    const TIECGlobalVariable *found = FSaved.FindVariable(iecName);
    if (found)
        variable = Saved(*found);
    return found != nullptr;
}

void TSavedIOAreaAdapter::DestroyVariables(const std::vector<int> &keepIds)
{
    // The wrappers go first, since their groups are about to move or be destroyed.
    FSets.clear();
    for (int id : keepIds)
        if (TIECGlobalVariables *group = FSaved.FindGlobalVariables(id)) {
            // Release hands over ownership, so the kept group survives the DestroyVariables call
            // below.
            std::unique_ptr<TIECGlobalVariables> kept = FSaved.Release(group);
            // The set keeps its id unless a device's fresh set took it.
            if (FIOArea.FindGlobalVariables(kept->Id))
                kept->Id = FIOArea.GenerateGlobalVariablesId();
            FIOArea.Append(std::move(kept));
        }
    FSaved.DestroyVariables();
}
