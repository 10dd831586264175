// Resolving global variables from symbolic names and direct addresses.
#include "model/globals/GlobalDBEditor.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/globals/GlobalDataBlockHost.h"
#include "model/globals/UnnamedVariables.h"
#include "model/globals/UsedVariables.h"
#include "model/iec/ArrayMember.h"
#include "model/services/IecAddress.h"
#include "model/services/PrefixNumber.h"

namespace {

// Compares direct members only, ignoring letter case, and the first match wins. A null owner gives
// nullptr, so callers can pass on a failed look-up unchecked.
TIECReference *MemberNamed(const TIECReference *owner, const QString &name)
{
    for (int i = 0; owner && i < owner->Members().Count(); ++i)
        if (owner->GetMember(i)->Name().compare(name, Qt::CaseInsensitive) == 0)
            return owner->GetMember(i);
    return nullptr;
}

// Only the second character is tested, and only in upper case; callers have already checked for
// the leading "%". A lone "%" is too short and counts as no I/O name.
bool IsIOName(const QString &name)
{
    return name.size() > 1 && (name.at(1) == QLatin1Char('I') || name.at(1) == QLatin1Char('Q'));
}

} // namespace

// Callers pass their result on unchecked: a failed look-up (nullptr) is ignored, and nothing is
// recorded while no list of used variables is set.
void TGlobalDataBlock::Used(TIECReference *variable)
{
    if (variable && FUsed)
        AddUsedVariable(*FUsed, variable);
}

// Numbers count from 1 and offsets from 0. The slot must start inside the group: with Length 100
// and VarLength 4, number 25 starts at byte 96 and is accepted, while 26 starts at 100 and gives
// nullptr. The product is taken in 64 bits so that a huge number cannot wrap into range. Variables
// the group holds come first, then those in FUnnamed, and only then is one made.
TIECGlobalVariable *TGlobalDataBlock::FixedVariable(TIECGlobalVariables &group, int number) const
{
    if (number < 1 || qint64(number - 1) * group.VarLength >= group.Length)
        return nullptr;
    if (TIECGlobalVariable *variable = group.Find(number - 1))
        return variable;
    if (FUnnamed)
        if (TIECGlobalVariable *variable = FUnnamed->Find(group, number - 1))
            return variable;
    // The new variable has no name, just its type, number and address: with InitialAddress 1000
    // and VarLength 2, number 5 gets offset 4 and address 1008. Without FUnnamed it is added to
    // the group itself, so a mere look-up can make the group grow although the method is const.
    TGlobalVariableProperties p;
    p.DataType = group.DefaultDataType();
    p.IECName = group.Prefix + QString::number(number);
    p.Offset = number - 1;
    p.Address = group.InitialAddress + uint32_t(number - 1) * uint32_t(group.VarLength);
    return FUnnamed ? FUnnamed->Add(group, p) : group.Add(p);
}

// Resolves a direct name that may carry an array index, a member or both. A base without "%" is
// refused, because the group's FindVariable would take it as a symbolic name. An index below 0
// means that none was given.
TIECReference *TGlobalDataBlock::FindInFreeGroup(const TIECGlobalVariables &group, const QString &name) const
{
    QString base, member;
    int index = -1;
    SplitArrayMember(name, base, member, index);
    const TIECReference *variable = group.FindVariable(base);
    if (!variable || !base.startsWith(QLatin1Char('%')))
        return nullptr;
    if (index < 0)
        return member.isEmpty() ? const_cast<TIECReference *>(variable) : MemberNamed(variable, member);
    // Elements are found by name and not by position, since an array need not start at index 0.
    // For a variable called Tank and index 2 the element sought is "Tank[2]", whatever its place
    // among the members.
    const QString elementName = variable->Name() + QLatin1Char('[') + QString::number(index) + QLatin1Char(']');
    for (int i = 0; i < variable->Members().Count(); ++i) {
        TIECReference *element = variable->GetMember(i);
        if (element->Name().toUpper() == elementName.toUpper())
            return member.isEmpty() ? element : MemberNamed(element, member);
    }
    return nullptr;
}

// Works in two ways. When locating, the group is picked from the address parts in IOArea alone and
// is handed back even if it lacks the variable. Otherwise the groups are scanned and `group` is
// written only on a hit, so the caller must set it to nullptr beforehand.
TIECReference *TGlobalDataBlock::FindIO(const QString &name, bool locating, TIECGlobalVariables *&group) const
{
    const bool cfg1 = FHost && FHost->BuildConfigurationIsOne();
    const TIECAddressParts parts = ParseIECAddress(name, cfg1);
    if (locating) {
        group = IOArea.FindGlobalVariables(parts.Prefix, parts.Slot, parts.Third, parts.Rack);
        return group ? group->FindVariable(name) : nullptr;
    }
    const bool remote = parts.Third != 0;
    const TMemoryArea &area = remote ? RemoteIOArea : IOArea;
    for (int g = 0; g < area.Count(); ++g) {
        TIECGlobalVariables *candidate = area.GetItem(g);
        if (candidate->Slot != parts.Slot)
            continue;
        // A remote group is matched by slot and rack alone; a wrong prefix does no harm, as
        // FindVariable then compares the complete IEC name. A local group must match in prefix,
        // and in rack too unless the build configuration is "1".
        if (remote ? candidate->Rack != parts.Rack
                   : (candidate->Prefix != parts.Prefix || (!cfg1 && candidate->Rack != parts.Rack)))
            continue;
        if (TIECReference *found = candidate->FindVariable(name)) {
            group = candidate;
            return found;
        }
    }
    return nullptr;
}

// The second letter picks the area and the prefix picks the group. The output arguments are filled
// in as far as the search gets, so they may be set although the result is nullptr. A free group is
// searched by the full name, a fixed one by the number.
TIECReference *TGlobalDataBlock::FindDirect(const QString &name, TMemoryArea *&area, TIECGlobalVariables *&group,
                                            int &number)
{
    const QChar kind = name.size() > 1 ? name.at(1) : QChar();
    area = kind == QLatin1Char('M') ? &UserArea : kind == QLatin1Char('S') ? &SystemArea : nullptr;
    if (!area)
        return nullptr;
    QString prefix;
    SplitPrefixNumber(name, prefix, number);
    group = area->FindGlobalVariables(prefix);
    if (!group)
        return nullptr;
    return group->IsFree ? FindInFreeGroup(*group, name) : FixedVariable(*group, number);
}

// The text is upper-cased first because IEC names are compared exactly. Direct M and S variables
// that are found are recorded as used, while direct I/O variables are returned without that.
TIECReference *TGlobalDataBlock::FindVariable(const QString &text)
{
    const QString name = text.toUpper();
    if (name.isEmpty())
        return nullptr;
    if (name.startsWith(QLatin1Char('%'))) {
        TIECGlobalVariables *group = nullptr;
        if (IsIOName(name))
            return FindIO(name, false, group);
        TMemoryArea *area = nullptr;
        int number = -1;
        TIECReference *found = FindDirect(name, area, group, number);
        Used(found);
        return found;
    }
    // The order settles a name that occurs in several areas: the system area wins over the user
    // area, and both win over I/O. Of these, only hits in the user area are recorded as used.
    for (const TMemoryArea *area : {&SystemArea, &UserArea, &IOArea, &RemoteIOArea})
        for (int g = 0; g < area->Count(); ++g)
            if (TIECReference *found = area->GetItem(g)->FindVariable(name)) {
                if (area == &UserArea)
                    Used(found);
                return found;
            }
    return nullptr;
}

// Also reports where the variable lives. The outputs are reset first, so an early return leaves
// nullptr and -1 in them. The name is used as given, without upper-casing, and a symbolic name is
// not sought in RemoteIOArea.
TIECReference *TGlobalDataBlock::FindVariable(const QString &name, TMemoryArea *&area, TIECGlobalVariables *&group,
                                              int &variableIndex, int &groupIndex)
{
    area = nullptr;
    group = nullptr;
    variableIndex = -1;
    groupIndex = -1;
    if (name.isEmpty())
        return nullptr;
    if (name.startsWith(QLatin1Char('%'))) {
        if (IsIOName(name)) {
            area = &IOArea;
            TIECReference *found = FindIO(name, true, group);
            // For direct I/O names the group index is the position of the device in the slot, not
            // that of the group in its area, and variableIndex stays -1.
            groupIndex = group && FHost ? FHost->DeviceIndexBySlot(group->Slot) : -1;
            return found;
        }
        int number = -1;
        TIECReference *found = nullptr;
        TMemoryArea *directArea = nullptr;
        // A lone "%" has no second character; the first is read instead, which matches neither
        // area and ends in nullptr.
        const QChar kind = name.at(1 < name.size() ? 1 : 0);
        if (kind == QLatin1Char('M') || kind == QLatin1Char('S')) {
            directArea = kind == QLatin1Char('M') ? &UserArea : &SystemArea;
            QString prefix;
            SplitPrefixNumber(name, prefix, number);
            group = directArea->FindGlobalVariables(prefix);
            if (group) {
                groupIndex = directArea->IndexOf(group);
                // A free group is asked for the exact IEC name, without splitting off an index or
                // a member. The variable index comes from the number in either case: %MW12 gives
                // 11, even if nothing is found.
                found = group->IsFree ? group->FindVariable(name) : FixedVariable(*group, number);
                variableIndex = number - 1;
            }
        }
        area = directArea;
        Used(found);
        return found;
    }
    for (TMemoryArea *candidate : {&SystemArea, &UserArea, &IOArea})
        for (int g = 0; g < candidate->Count(); ++g) {
            TIECGlobalVariables *owner = candidate->GetItem(g);
            TIECReference *found = owner->FindVariable(name);
            if (!found)
                continue;
            area = candidate;
            group = owner;
            groupIndex = g;
            // The hit may be an element or a member, which the group's own list does not hold, so
            // the index is taken from its first parent.
            variableIndex = GetVarIndex(owner, found->GetFirstParent());
            if (candidate == &UserArea)
                Used(found);
            return found;
        }
    return nullptr;
}

// A free group answers with the position in its list, a fixed one with the offset, since its list
// may have gaps: if it holds only offsets 0 and 11, the second variable gives 11. A missing group
// or variable gives 0, not -1.
int TGlobalDataBlock::GetVarIndex(const TIECGlobalVariables *group, const TIECReference *variable)
{
    if (!group)
        return 0;
    // The base class must be named here, because the group's own Find(int) hides the overload that
    // takes a reference.
    const int index = group->TIECReferences::Find(variable);
    if (index < 0)
        return 0;
    return group->IsFree ? index : group->GetItem(index)->Offset;
}

// The look-up comes before the editor check, so the variable is recorded as used even when there
// is no editor. The selection then narrows from controller to area, group and node.
void TGlobalDataBlock::GotoDeclaration(const QString &name)
{
    TMemoryArea *area = nullptr;
    TIECGlobalVariables *group = nullptr;
    int variableIndex = -1;
    int groupIndex = -1;
    IGlobalDBEditor *editor = GlobalDBEditor();
    if (!FindVariable(name, area, group, variableIndex, groupIndex) || !editor)
        return;
    editor->ShowController(FHost ? FHost->Controller() : nullptr);
    const int areaIndex = area == &IOArea ? 0 : area == &RemoteIOArea ? 1 : area == &SystemArea ? 2 : 3;
    editor->SelectArea(areaIndex);
    if (area == &IOArea)
        editor->SelectGroup(editor->GetDeviceComboIndex(group));
    else if (area == &RemoteIOArea)
        editor->SelectGroup(editor->GetNetRemoteComboIndex(group));
    else
        editor->SelectGroup(editor->GetGroupComboIndex(group));
    // I/O nodes are found by name alone, so any index from the look-up is replaced by -1.
    const bool io = area == &IOArea || area == &RemoteIOArea;
    editor->GotoNode(io ? -1 : variableIndex, name);
}

// Counts up from the trailing digits until FindVariable knows no such name: Pump9 gives Pump10, or
// Pump11 if that is taken. Without digits the count starts at 1, and leading zeros are lost, so
// Pump007 gives Pump8. Digits too long for 64 bits read as 0.
QString TGlobalDataBlock::IncrementVarName(const QString &name)
{
    if (name.isEmpty())
        return QString();
    int digits = 0;
    while (digits < name.size() && name.at(name.size() - 1 - digits).isDigit())
        ++digits;
    const QString base = name.left(name.size() - digits);
    qint64 number = digits > 0 ? name.right(digits).toLongLong() : 0;
    QString candidate;
    do
        candidate = base + QString::number(++number);
    while (FindVariable(candidate));
    return candidate;
}

// Applies the range test of FixedVariable without creating a variable. Prefix and number put
// together again must equal the name, so %MW007 read as 7 is refused because it differs from %MW7.
bool TGlobalDataBlock::IsValidFixedAddress(const QString &iecName) const
{
    const QString name = iecName.toUpper();
    QString prefix;
    int number = -1;
    SplitPrefixNumber(name, prefix, number);
    const TMemoryArea &area = prefix.startsWith(QLatin1String("%S")) ? SystemArea : UserArea;
    const TIECGlobalVariables *group = area.FindGlobalVariables(prefix);
    return group && !group->IsFree && prefix + QString::number(number) == name && number >= 1 &&
           qint64(number - 1) * group->VarLength < group->Length;
}
