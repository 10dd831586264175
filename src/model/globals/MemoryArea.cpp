/*
 * Owns the variable groups of one memory area, finds groups and variables in them, and keeps their
 * lengths and addresses in step. A resize starts in each group's ChangingLength: ValidateChange
 * tests these working values, and MakeChange then copies them to Length and places the groups end
 * to end. Pointers handed out stay valid while groups are added, but die when their group is
 * deleted or the area is emptied. Two records of change run side by side: a modified flag for
 * saving, and a count that takes over the counts of groups being removed.
 */
#include "model/globals/MemoryArea.h"

#include "model/globals/IECGlobalVariable.h"
#include "model/globals/MemoryAreaRecords.h"
#include "model/library/LibraryReader.h"
#include "model/log/LogManager.h"
#include "platform/Format.h"
#include "platform/Translate.h"

TMemoryArea::TMemoryArea(const QString &name, TGlobalMemGroup group) : Name(name), GlobalMemGroup(group)
{
}

TMemoryArea::~TMemoryArea()
{
    DestroyVariables();
}

// The groups carry flags of their own, which can be set without the area's, so both levels are
// asked.
bool TMemoryArea::Modified() const
{
    if (FModified)
        return true;
    for (const auto &group : FGroups)
        if (group->Modified())
            return true;
    return false;
}

// Passing false clears the area's own flag only; Modified still answers true while a group's flag
// is set. OnUnsaved runs on each call with true, even if the flag was already set.
void TMemoryArea::SetModified(bool modified)
{
    FModified = modified;
    if (modified && OnUnsaved)
        OnUnsaved();
}

int TMemoryArea::IndexOf(const TIECGlobalVariables *group) const
{
    for (int i = 0; i < Count(); ++i)
        if (GetItem(i) == group)
            return i;
    return -1;
}

int TMemoryArea::Changes() const
{
    int changes = FChanges;
    for (const auto &group : FGroups)
        changes += group->StructureChanges();
    return changes;
}

// The sum must be taken before the groups go. With an own count of 5 and groups counting 2 and 3,
// Changes moves from 10 to 11; clearing first would drop it to 6.
void TMemoryArea::DestroyVariables()
{
    // The groups' counts stay in the area's, so the sum never goes back.
    FChanges = Changes() + 1;
    FGroups.clear();
}

// The area keeps ownership of the group it returns. The id is generated before the group joins the
// list, so the search sees only the other groups.
TIECGlobalVariables *TMemoryArea::AddVariables(int length, uint32_t initialAddress, int rack, int slot,
                                               const QString &prefix, bool isFree, int varLength)
{
    auto group = std::make_unique<TIECGlobalVariables>();
    group->SetProperties(length, initialAddress, rack, slot, prefix, isFree, varLength);
    group->Id = GenerateGlobalVariablesId();
    group->NodeId = 0;
    FGroups.push_back(std::move(group));
    ++FChanges;
    return FGroups.back().get();
}

void TMemoryArea::DeleteGlobalVariables(TIECGlobalVariables *group)
{
    const int index = IndexOf(group);
    if (index < 0)
        return;
    // The group's count is taken over before erase destroys it. For a group counting 4 the area
    // gains 5 and loses 4, so Changes rises by one. A pointer that is not in this area has already
    // returned above.
    FChanges += group->StructureChanges() + 1;
    FGroups.erase(FGroups.begin() + index);
    SetModified(true);
}

// Gives the lowest free id: with 1, 2 and 4 in use it returns 3. The id of a deleted group can
// therefore come back for a new one.
int TMemoryArea::GenerateGlobalVariablesId() const
{
    int id = 1;
    while (FindGlobalVariables(id))
        ++id;
    return id;
}

// Sums the applied lengths, not the working ones of a pending change.
int TMemoryArea::GetSize() const
{
    int size = 0;
    for (const auto &group : FGroups)
        size += group->Length;
    return size;
}

TIECGlobalVariable *TMemoryArea::FindVariable(const QString &iecName) const
{
    TIECGlobalVariable *found = nullptr;
    // There is no early exit, which is what makes a later duplicate win over an earlier one.
    for (const auto &group : FGroups)
        for (int i = 0; i < group->Count(); ++i)
            if (group->GetItem(i)->IECName == iecName)
                found = group->GetItem(i);
    return found;
}

TIECGlobalVariables *TMemoryArea::FindGlobalVariables(const QString &prefix, int slot, int nodeId, int rack) const
{
    TIECGlobalVariables *found = nullptr;
    for (const auto &group : FGroups)
        if (group->Prefix == prefix && group->Slot == slot && group->Rack == rack && group->NodeId == nodeId)
            found = group.get();
    return found;
}

TIECGlobalVariables *TMemoryArea::FindGlobalVariables(const QString &prefix) const
{
    for (const auto &group : FGroups)
        if (group->Prefix == prefix)
            return group.get();
    return nullptr;
}

TIECGlobalVariables *TMemoryArea::FindGlobalVariables(int id) const
{
    for (const auto &group : FGroups)
        if (group->Id == id)
            return group.get();
    return nullptr;
}

// Suppose "Input" is first shown as "Eingang": the source stays "Input", and the next call finds
// the description equal to what was shown and translates "Input" again. Had the user typed "Motor"
// meanwhile, the texts would differ and "Motor" would become the source.
void TMemoryArea::Translate()
{
    QHash<const TIECGlobalVariable *, TShownDescription> described;
    for (const auto &group : FGroups)
        for (int i = 0; i < group->Count(); ++i) {
            TIECGlobalVariable *variable = group->GetItem(i);
            // A variable not seen before gets an empty entry, so any description it has counts as
            // a new source.
            TShownDescription text = FDescriptions.value(variable);
            if (variable->Description != text.Shown)
                text.Source = variable->Description;
            text.Shown = text.Source.isEmpty() ? QString() : _(text.Source);
            variable->Description = text.Shown;
            described.insert(variable, text);
        }
    // Only the variables still held are remembered.
    FDescriptions = std::move(described);
}

void TMemoryArea::RefreshVariablesOfType(const TIECDataType *type)
{
    // Retyped variables rebuild their members.
    ++FChanges;
    for (const auto &group : FGroups) {
        // Fixed groups are skipped, and a free group in which nothing was refreshed keeps its
        // layout and its flag.
        if (!group->IsFree || group->RefreshVariablesOfType(type) == 0)
            continue;
        group->SetVariablesAddresses(group->InitialAddress);
        group->SetModified();
        SetModified(true);
    }
}

void TMemoryArea::DeleteVariablesOfType(const TIECDataType *type,
                                        const std::function<void(const TIECReference *)> &forget)
{
    // Only a free group that lost a variable is laid out again, from the same start address.
    for (const auto &group : FGroups)
        if (group->IsFree && group->DeleteVariablesOfType(type, forget) > 0)
            group->SetVariablesAddresses(group->InitialAddress);
}

// Checks stop at the first failure, and Msg is written only then. A negative MaxLength frees a
// group from its limit, while for the area zero does so too. The message counts variables, not
// length: MaxLength 64 with VarLength 2 is reported as 32. A VarLength of zero or less takes the
// other text, which avoids the division.
bool TMemoryArea::ValidateChange()
{
    int sum = 0;
    for (const auto &group : FGroups) {
        if (group->MaxLength >= 0 && group->ChangingLength > group->MaxLength) {
            Msg = group->VarLength <= 0 ? Format(_("Invalid quantity of variables for %s"), {group->Prefix})
                                        : Format(_("Max. quantity of variables for %s is %d"),
                                                 {group->Prefix, group->MaxLength / group->VarLength});
            return false;
        }
        // A variable left past the group's end would vanish from the grid
        // while the programs that name it still reach it, over the next group.
        // A group that does not shrink keeps what a file brought as it is.
        const TIECGlobalVariable *outside =
            group->ChangingLength < group->Length ? group->FirstDeclaredBeyond(group->ChangingLength) : nullptr;
        if (outside) {
            const QString variable = outside->Name().isEmpty()
                                         ? outside->IECName
                                         : outside->Name() + QStringLiteral(" (") + outside->IECName + QLatin1Char(')');
            Msg = Format(_("Variable %s lies beyond the new quantity of variables for %s"), {variable, group->Prefix});
            return false;
        }
        sum += group->ChangingLength;
    }
    if (MaxLength > 0 && sum > MaxLength) {
        Msg = Format(_("Max. area size is %d"), {MaxLength});
        return false;
    }
    return true;
}

bool TMemoryArea::MakeChange()
{
    SetModified(true);
    if (!ValidateChange())
        return false;
    if (FGroups.empty())
        return true;
    // The first group's address anchors the area. From 100 with lengths 10 and 6, the groups start
    // at 100 and 110 and a third would start at 116. Nothing is applied unless every working
    // length passed.
    uint32_t start = FGroups.front()->InitialAddress;
    for (const auto &group : FGroups) {
        ++FChanges;
        group->Length = group->ChangingLength;
        // A group without a retentive length does not gain one here, whatever its working value
        // says.
        if (group->RetentiveLength > 0)
            group->RetentiveLength = group->RetentiveChangingLength;
        group->SetVariablesAddresses(start);
        start += uint32_t(group->ChangingLength);
    }
    return true;
}

// The first group, or one not in this area, keeps its address. Otherwise the predecessor must
// already have its final address and length: at 32 with length 8 it puts this group at 40.
void TMemoryArea::DiscoverGlobalVarsAdd(TIECGlobalVariables *group)
{
    const int index = IndexOf(group);
    if (index <= 0)
        return;
    const TIECGlobalVariables *previous = GetItem(index - 1);
    group->SetVariablesAddresses(previous->InitialAddress + uint32_t(previous->Length));
}

// Documents are matched to existing groups by prefix, slot, node id and rack; an element that
// matches none is ignored and creates nothing. Prefix and slot are required.
void TMemoryArea::LoadDescriptions(const QString &fileName)
{
    const auto area = TLibraryReader::ReadDocument<TMemoryAreaRecords>(fileName, ReadMemoryAreaRecords);
    if (!area || !area->Read)
        return;
    for (const TGroupRecord &node : area->Groups) {
        const QString prefix = node.Fields.Text(QLatin1StringView("prefix")).toString();
        bool slotOk = false;
        const int slot = node.Fields.Text(QLatin1StringView("slot")).toInt(&slotOk);
        if (prefix.isEmpty() || !slotOk)
            continue;
        bool ok = false;
        int rack = node.Fields.Text(QLatin1StringView("rack")).toInt(&ok);
        // A failed toInt yields 0, which is not the default rack, so the result has to be replaced
        // by 1.
        rack = ok ? rack : 1;
        int nodeId = node.Fields.Text(QLatin1StringView("nodeId")).toInt(&ok);
        nodeId = ok ? nodeId : 0;
        if (TIECGlobalVariables *group = FindGlobalVariables(prefix, slot, nodeId, rack))
            group->LoadDescriptions(node);
    }
}
