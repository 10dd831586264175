/*
 * Keeps the entries for declaring a variable, offers the places, lines and data types that suit
 * them, and stores the result as a local or a global variable. Choices cascade: a new scope or
 * area makes MountScopeOptions rebuild the places, and SetPlace then rebuilds the lines and types,
 * so the lists follow FPlace. ChooseLine copies a line into FEntries, and Save works from
 * FEntries. Validate finds the variable at the address and resolves the type, and SaveLocal or
 * SaveGlobal uses both. The global paths use FController and its GlobalDB unchecked, so FGlobal
 * may be true only when both exist.
 */
#include "ladder/variables/AddVarState.h"

#include "hardware/catalog/DeviceProfile.h"
#include "hardware/devices/Device.h"
#include "hardware/devices/Devices.h"
#include "hardware/devices/IOVariableArea.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/globals/GroupCaption.h"
#include "model/globals/IECGlobalVariables.h"
#include "model/iec/IECDataTypes.h"
#include "model/iec/Identifier.h"
#include "model/pou/ControllerHost.h"
#include "model/pou/IECVariables.h"
#include "model/pou/POU.h"
#include "model/pou/PouEditorView.h"
#include "model/services/IecAddress.h"
#include "model/services/PrefixNumber.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "platform/Translate.h"

#include <algorithm>

namespace {

// The order is a contract: AttributeLines shows it, and AttributeAt and EntryOf translate between
// entry number and attribute by it. Both count to a literal 3, which has to change along with the
// array. atbNone is absent, so EntryOf gives -1 for it.
const TIECAttribute AttributeEntries[] = {atbRetain, atbNonRetain, atbConstant};

// Returns false in every case, so that a check can show its message and fail in one statement.
bool Refuse(const QString &message)
{
    Dialogs().ShowMessage(message);
    return false;
}

// Null when the first parent is not a global variable; the callers use this as the test between
// global and local.
TIECGlobalVariable *GlobalOf(TIECReference &reference)
{
    return dynamic_cast<TIECGlobalVariable *>(reference.GetFirstParent());
}

QString TypeName(const TIECReference &variable)
{
    return variable.DataType() ? variable.DataType()->Name : QString();
}

TAddVarLine LineOf(TIECReference &variable, const QString &address)
{
    return {&variable, address, variable.Name(), TypeName(variable), variable.Description};
}

// Chassis, communication, panel and power devices hold no variables the
// dialog offers.
bool OffersVariables(const TDevice &device)
{
    // This check also covers DeviceText, which reads Profile without one and is called only for
    // devices that passed here.
    if (!device.Profile)
        return false;
    const int kind = device.Profile->DeviceClass;
    return kind != DC_CHASSIS && kind != DC_COMM && kind != DC_HMI && kind != DC_POWER;
}

QString DeviceText(const TDevice &device)
{
    return device.GetSlotString() + QStringLiteral(" / ") + device.Profile->Model + QStringLiteral(" / ") +
           device.Profile->Name;
}

// The I/O area's groups behind the device's variable sets.
std::vector<TIECGlobalVariables *> GroupsOf(const TDevice &device, TGlobalDataBlock &block)
{
    std::vector<TIECGlobalVariables *> groups;
    // A set whose id has no group in the I/O area is left out, so the result can be shorter than
    // the device's list, or empty.
    for (const IIOVariableSet *set : device.Variables)
        if (TIECGlobalVariables *group = block.IOArea.FindGlobalVariables(set->Id()))
            groups.push_back(group);
    return groups;
}

int NumberIn(const QString &address)
{
    QString prefix;
    // The value stays -1 unless the split writes a number.
    int number = -1;
    SplitPrefixNumber(address, prefix, number);
    return number;
}

} // namespace

// A text with a question mark, or one that starts with a percent sign as a direct IEC address
// does, is not taken as a name. FGlobal is settled before MountScopeOptions, which picks its lists
// by it, and ShowVariable comes after, since it searches those lists. A name that is not found
// stays as the entry for a new variable.
TAddVarState::TAddVarState(TPOU &pou, const QString &text) : FPou(pou), FController(pou.Controller())
{
    TIECReference *found = nullptr;
    if (!text.isEmpty() && !text.contains(QLatin1Char('?')) && !text.startsWith(QLatin1Char('%'))) {
        FEntries.Name = text;
        found = pou.FindVariableReference(text);
        FGlobal = found && GlobalOf(*found);
    }
    MountScopeOptions();
    if (found)
        ShowVariable(*found);
    // Nothing has set an attribute yet, as for a new local variable, so one is derived from the
    // other entries.
    if (FEntries.Attribute == atbNone)
        ProposeAttribute();
}

QStringList TAddVarState::AreaLines()
{
    return {_("I/O"), _("USER")};
}

QStringList TAddVarState::AttributeLines()
{
    QStringList lines;
    for (TIECAttribute attribute : AttributeEntries)
        lines << AttributeToText(attribute);
    return lines;
}

TIECAttribute TAddVarState::AttributeAt(int entry)
{
    return entry >= 0 && entry < 3 ? AttributeEntries[entry] : atbNone;
}

int TAddVarState::EntryOf(TIECAttribute attribute)
{
    for (int entry = 0; entry < 3; ++entry)
        if (AttributeEntries[entry] == attribute)
            return entry;
    return -1;
}

// Global is granted only with a controller that has a global data block; otherwise the scope falls
// back to local. The unchecked uses of both further down rely on this.
void TAddVarState::SetGlobal(bool global)
{
    FGlobal = global && FController && FController->GlobalDB();
    MountScopeOptions();
}

void TAddVarState::SetArea(TArea area)
{
    FArea = area;
    MountScopeOptions();
}

QString TAddVarState::PlaceCaption() const
{
    return FArea == AreaIO ? _("Expansion Board") : _("Data Type Area");
}

// An index outside the list becomes -1, meaning no place. The lines and types are rebuilt even
// then, because a local scope has no place but still lists its variables and types.
void TAddVarState::SetPlace(int place)
{
    FPlace = place >= 0 && place < FPlaceLines.size() ? place : -1;
    ShowMemory();
    FillDataTypes();
}

// --- the place and what lies there ---

void TAddVarState::MountScopeOptions()
{
    FPlaceLines.clear();
    FGroups.clear();
    FDevices.clear();
    if (!FGlobal) {
        // A local variable has no address, and Validate refuses one that is still filled in.
        FEntries.Address.clear();
    } else if (FArea == AreaUser) {
        const TMemoryArea &user = FController->GlobalDB()->UserArea;
        for (int g = 0; g < user.Count(); ++g)
            if (const QString text = GroupCaption(*user.GetItem(g)); !text.isEmpty()) {
                FPlaceLines << text;
                FGroups.push_back(user.GetItem(g));
            }
    } else {
        FEntries.Attribute = atbNonRetain;
        const TDevices *devices = FController->Devices();
        for (int d = 0; devices && d < devices->Count(); ++d)
            if (TDevice *device = devices->GetItem(d); OffersVariables(*device)) {
                FPlaceLines << DeviceText(*device);
                FDevices.push_back(device);
            }
    }
    // The first place is preselected. This call also refreshes the lines and types, so the cascade
    // ends here for each scope.
    SetPlace(FGlobal && !FPlaceLines.isEmpty() ? 0 : -1);
}

// Null unless the scope is global, the area is USER and a place is chosen. ChosenDevice asks for
// the I/O area instead, so at most one of the two gives a result.
TIECGlobalVariables *TAddVarState::ChosenGroup() const
{
    return FGlobal && FArea == AreaUser && FPlace >= 0 ? FGroups.at(size_t(FPlace)) : nullptr;
}

TDevice *TAddVarState::ChosenDevice() const
{
    return FGlobal && FArea == AreaIO && FPlace >= 0 ? FDevices.at(size_t(FPlace)) : nullptr;
}

// Drops the focused line, as its number belongs to the old list. Local scope lists the parameters
// before the local variables, and either collection may be null.
void TAddVarState::ShowMemory()
{
    FLines.clear();
    FFocused = -1;
    if (!FGlobal) {
        for (const TIECReferences *collection :
             {static_cast<TIECReferences *>(FPou.Parameters()), static_cast<TIECReferences *>(FPou.LocalVariables())})
            for (int i = 0; collection && i < collection->Count(); ++i)
                FLines.push_back(LineOf(*collection->GetItem(i), QString()));
    } else if (TIECGlobalVariables *group = ChosenGroup(); group && group->IsFree) {
        for (int i = 0; i < group->Count(); ++i)
            FLines.push_back(LineOf(*group->GetItem(i), group->GetItem(i)->IECName));
    } else if (group) {
        // A typed group has a fixed number of places: a Length of 16 with a VarLength of 2 gives
        // 8, shown as the prefix with 1 to 8. Find counts from 0, hence n - 1. A VarLength of 0
        // gives no places instead of a division by zero.
        const int places = group->VarLength > 0 ? group->Length / group->VarLength : 0;
        const TIECDataType *first = group->DefaultDataType();
        for (int n = 1; n <= places; ++n) {
            const QString address = group->Prefix + QString::number(n);
            if (TIECGlobalVariable *variable = group->Find(n - 1))
                FLines.push_back(LineOf(*variable, address));
            else
                FLines.push_back({nullptr, address, QString(), first ? first->Name : QString(), QString()});
        }
    } else if (const TDevice *device = ChosenDevice()) {
        for (TIECGlobalVariables *set : GroupsOf(*device, *FController->GlobalDB()))
            for (int i = 0; i < set->Count(); ++i)
                FLines.push_back(LineOf(*set->GetItem(i), set->GetItem(i)->IECName));
    }
}

// Not only for display: ValidateDataType checks the entry against this list for modules and typed
// groups.
void TAddVarState::FillDataTypes()
{
    FTypeLines.clear();
    if (!FGlobal) {
        const TIECDataTypes &types = IECDataTypes();
        for (int i = 0; i < types.Count(); ++i)
            if (const TIECDataType *type = types.GetItem(i);
                type->Kind == dtkElementary || type->Kind == dtkUserDefined)
                FTypeLines << type->Name;
    } else if (const TIECGlobalVariables *group = ChosenGroup()) {
        for (const TIECDataType *type : group->DataTypes)
            FTypeLines << type->Name;
    } else if (const TDevice *device = ChosenDevice()) {
        for (const TIECGlobalVariables *set : GroupsOf(*device, *FController->GlobalDB()))
            for (const TIECDataType *type : set->DataTypes)
                FTypeLines << type->Name;
    }
}

void TAddVarState::ShowVariable(TIECReference &variable)
{
    if (TIECGlobalVariable *global = GlobalOf(variable)) {
        // Set before ChoosePlaceOf, which reads the slot of an I/O variable from this entry.
        FEntries.Address = global->IECName;
        ChoosePlaceOf(*global);
    }
    // Filled before the lines are searched, so the entries are right even if no line holds the
    // variable. A match then focuses its line.
    FillFromVariable(variable);
    for (int i = 0; i < int(FLines.size()); ++i)
        if (FLines.at(size_t(i)).Variable == &variable)
            ChooseLine(i);
}

// The variable must be a global one, as ShowVariable has checked. SetArea comes before the search
// because it rebuilds FDevices and FGroups; if nothing matches, the first place it preselected
// remains.
void TAddVarState::ChoosePlaceOf(TIECReference &variable)
{
    TGlobalDataBlock &block = *FController->GlobalDB();
    const TIECGlobalVariables *group = GlobalOf(variable)->GlobalVariables();
    if (block.IOArea.IndexOf(group) >= 0) {
        SetArea(AreaIO);
        const TDevices *devices = FController->Devices();
        if (!devices)
            return;
        const int slot = ParseIECAddress(FEntries.Address, devices->BuildConfig1()).Slot;
        const auto at = std::find(FDevices.begin(), FDevices.end(), devices->GetDeviceBySlot(slot));
        if (at != FDevices.end())
            SetPlace(int(at - FDevices.begin()));
    } else if (block.UserArea.IndexOf(group) >= 0) {
        SetArea(AreaUser);
        const auto at = std::find(FGroups.begin(), FGroups.end(), group);
        if (at != FGroups.end())
            SetPlace(int(at - FGroups.begin()));
    }
}

// Leaves name and address to the callers. A variable without a type, or with an attribute that is
// not offered, keeps the entry already there.
void TAddVarState::FillFromVariable(const TIECReference &variable)
{
    if (variable.DataType())
        FEntries.DataType = variable.GetDefinitionString();
    if (EntryOf(variable.Attribute()) >= 0)
        FEntries.Attribute = variable.Attribute();
    FEntries.InitialValue = variable.InitialValue();
    FEntries.Description = variable.Description;
}

void TAddVarState::ChooseLine(int line)
{
    if (line < 0 || line >= int(FLines.size()))
        return;
    FFocused = line;
    const TAddVarLine &chosen = FLines.at(size_t(line));
    FEntries.Address = chosen.Address;
    // An empty place has no name, and the one already typed is kept for it.
    if (!chosen.Name.isEmpty())
        FEntries.Name = chosen.Name;
    if (chosen.Variable)
        FillFromVariable(*chosen.Variable);
    else if (!chosen.DataType.isEmpty())
        FEntries.DataType = chosen.DataType;
    // In a typed BOOL group the place decides the attribute, so this comes after FillFromVariable
    // and overrides what the variable carries.
    if (IsTypedBoolGroup())
        FEntries.Attribute = InRetentivePart() ? atbRetain : atbNonRetain;
}

void TAddVarState::ProposeAttribute()
{
    FEntries.Attribute = ProposedAttribute();
}

// As a variable grid derives it: inputs, outputs, booleans and values
// given at start are NON RETAIN (RETAIN is not allowed inside functions),
// the retentive places of a BOOL group RETAIN, anything else RETAIN.
TIECAttribute TAddVarState::ProposedAttribute() const
{
    // Asked before the general BOOL rule below, which would make the retentive places NON RETAIN
    // as well.
    if (IsTypedBoolGroup())
        return InRetentivePart() ? atbRetain : atbNonRetain;
    // Upper and lower case and outer spaces do not count. A local INT without an initial value
    // gets RETAIN, the same INT with 5 gets NON RETAIN, and so does a local "bool".
    const bool boolean = FEntries.DataType.trimmed().compare(QLatin1String("BOOL"), Qt::CaseInsensitive) == 0;
    if ((FGlobal && FArea == AreaIO) || FPou.Kind() == kinFunction || boolean || !FEntries.InitialValue.isEmpty())
        return atbNonRetain;
    return atbRetain;
}

bool TAddVarState::IsTypedBoolGroup() const
{
    const TIECGlobalVariables *group = ChosenGroup();
    const TIECDataType *first = group ? group->DefaultDataType() : nullptr;
    return first && !group->IsFree && first->Name.compare(QLatin1String("BOOL"), Qt::CaseInsensitive) == 0;
}

// The retentive part of a BOOL group is its last places.
bool TAddVarState::InRetentivePart() const
{
    // Callers ask IsTypedBoolGroup first, which guarantees a group here.
    const TIECGlobalVariables *group = ChosenGroup();
    if (group->VarLength <= 0)
        return false;
    const int bound = group->Length / group->VarLength - group->RetentiveLength / group->VarLength;
    return NumberIn(FEntries.Address) >= bound;
}

// --- OK ---

bool TAddVarState::Save()
{
    TIECReference *atAddress = nullptr;
    TDataTypeText info;
    if (!Validate(atAddress, info))
        return false;
    if (!FGlobal)
        return SaveLocal(info);
    return SaveGlobal(info, atAddress);
}

bool TAddVarState::Validate(TIECReference *&atAddress, TDataTypeText &info)
{
    // Derived here again because the entries may have changed since the constructor made its
    // proposal.
    if (FEntries.Attribute == atbNone)
        ProposeAttribute();
    const TAddVarEntries &e = FEntries;
    if (!IsValidIdentifier(e.Name))
        return Refuse(_("Invalid variable name"));
    if (!FGlobal && !e.Address.isEmpty())
        return Refuse(_("Local variable can't be its address specified."));
    if (FGlobal && !ValidatePlace(atAddress))
        return false;
    if (e.DataType.isEmpty())
        return Refuse(_("Inform variable data type"));
    if (!ValidateDataType(info))
        return Refuse(_("Invalid data type"));
    if (e.Attribute == atbNone)
        return Refuse(_("Select variable attribute."));
    if (e.Attribute == atbConstant && e.InitialValue.isEmpty())
        return Refuse(_("A constant must have the initial value specified"));
    if (e.Attribute == atbRetain && !e.InitialValue.isEmpty())
        return Refuse(_("A RETAIN attribute is not allowed when initial value is specified."));
    // Comes last, so it appears only for entries that are otherwise accepted. It informs and does
    // not stop the save.
    WarnBoolAttribute();
    return true;
}

bool TAddVarState::ValidatePlace(TIECReference *&atAddress)
{
    TGlobalDataBlock &block = *FController->GlobalDB();
    if (FArea == AreaUser) {
        TIECGlobalVariables *chosen = ChosenGroup();
        if (!chosen)
            return Refuse(_("It's necessary to specify Data Type Area"));
        TMemoryArea *area = nullptr;
        TIECGlobalVariables *group = nullptr;
        int variableIndex = -1, groupIndex = -1;
        atAddress = block.FindVariable(FEntries.Address, area, group, variableIndex, groupIndex);
        // A variable found at the address has to lie in the chosen group. With none found only a
        // free group will do, as it can take a new variable; atAddress stays null, and SaveGlobal
        // then adds one.
        const bool fits = atAddress ? group == chosen && dynamic_cast<TIECGlobalVariable *>(atAddress) : chosen->IsFree;
        if (!fits)
            return Refuse(_("Specified address is not compatible to selected position for the variable"));
        return true;
    }
    const TDevice *device = ChosenDevice();
    if (!device)
        return Refuse(_("It's necessary to specify an I/O module which the variable is associated."));
    atAddress = block.FindVariable(FEntries.Address);
    int index = -1;
    const IIOVariableSet *set = atAddress ? device->FindVariable(FEntries.Address, &index) : nullptr;
    const TIECGlobalVariables *group = set ? block.IOArea.FindGlobalVariables(set->Id()) : nullptr;
    // The device's own set must hold, at the index it reports, the very variable found by address.
    // An address of another module fails here.
    if (!group || index < 0 || index >= group->Count() || group->GetItem(index) != atAddress)
        return Refuse(_("Specified address does not exist in the selected I/O module"));
    return true;
}

// Locals and a free group take any loaded type (a free group only arrays,
// structures and strings); a module or a typed group only its own types.
bool TAddVarState::ValidateDataType(TDataTypeText &info) const
{
    const QString &text = FEntries.DataType;
    const TIECGlobalVariables *group = ChosenGroup();
    // The listed types serve modules and typed groups. Past this block a null group can only mean
    // a local variable.
    if (FGlobal && !(group && group->IsFree)) {
        const bool listed = FTypeLines.contains(text, Qt::CaseInsensitive);
        return listed && IECDataTypes().GetInfo(text, info) && info.dataType;
    }
    TDataTypeText parsed;
    if (!IECDataTypes().Parse(text, parsed) || !IECDataTypes().GetInfo(text, info) || !info.dataType)
        return false;
    if (!group)
        return true;
    // In a free group an array of INT or a STRING passes, while a plain INT is refused.
    return info.varType == ivtArray || info.dataType->Kind == dtkUserDefined ||
           (info.dataType->Kind == dtkElementary &&
            info.dataType->Name.compare(QLatin1String("STRING"), Qt::CaseInsensitive) == 0);
}

void TAddVarState::WarnBoolAttribute() const
{
    if (!IsTypedBoolGroup())
        return;
    if (!InRetentivePart() && FEntries.Attribute != atbNonRetain)
        Dialogs().ShowMessage(Format(_("Variable at %s must be NON-RETAIN"), {FEntries.Address}));
    else if (InRetentivePart() && FEntries.Attribute != atbRetain)
        Dialogs().ShowMessage(Format(_("Variable at %s must be RETAIN"), {FEntries.Address}));
}

bool TAddVarState::SaveLocal(const TDataTypeText &info)
{
    // The POU must not know the name yet: unlike a global save, a local one never overwrites.
    if (FPou.FindVariable(FEntries.Name))
        return Refuse(Format(_("There already is a local variable named %s"), {FEntries.Name}));
    TVariableDeclaration declaration;
    declaration.Name = FEntries.Name;
    declaration.Description = FEntries.Description;
    declaration.DataType = info.dataType;
    declaration.VarType = info.varType;
    declaration.Length = info.Length;
    declaration.FirstIndex = info.firstIndex;
    declaration.LastIndex = info.lastIndex;
    declaration.InitialValue = FEntries.InitialValue;
    declaration.Attribute = FEntries.Attribute;
    TIECVariables &locals = *FPou.LocalVariables();
    FSelected = locals.Add(declaration);
    locals.SetModified();
    // Without an open editor the flag keeps the request, and TPouVariablesPanel::FormActivate
    // refills its local grid when it is next shown.
    FPou.mustRedraw = true;
    // The open editor shows the new line at once.
    if (IPouEditorView *view = FPou.Form())
        view->ShowVariables(TPouVariablesPage::LocalVariables);
    return true;
}

bool TAddVarState::SaveGlobal(const TDataTypeText &info, TIECReference *atAddress)
{
    TGlobalDataBlock &block = *FController->GlobalDB();
    // ChosenGroup is null in the I/O area, so the group comes from the variable found there, which
    // ValidatePlace has made certain of.
    TIECGlobalVariables *group = FArea == AreaIO && atAddress ? GlobalOf(*atAddress)->GlobalVariables() : ChosenGroup();
    if (TIECReference *named = block.FindVariable(FEntries.Name)) {
        const TIECGlobalVariable *holder = GlobalOf(*named);
        // The same name at the same address is the variable being edited and passes; at another
        // address it would be a duplicate.
        if (holder && holder->IECName.compare(FEntries.Address, Qt::CaseInsensitive) != 0)
            return Refuse(Format(_("There already is a variable named %s at %s"), {FEntries.Name, holder->IECName}));
    }
    auto *variable = atAddress ? GlobalOf(*atAddress) : nullptr;
    if (variable && !OverwriteAsked(*variable))
        return false;
    if (variable)
        StoreAt(*variable, *group, info);
    else if (!(variable = AddToFreeGroup(*group, info)))
        return false;
    // Runs after the store, so that the new or changed variable is already in the group when the
    // addresses are set.
    if (group->IsFree)
        group->SetVariablesAddresses(group->InitialAddress);
    group->SetModified();
    block.mustRedraw = true;
    FSelected = variable;
    return true;
}

void TAddVarState::StoreAt(TIECGlobalVariable &variable, const TIECGlobalVariables &group,
                           const TDataTypeText &info) const
{
    if (FArea == AreaIO) {
        // A module's variable keeps the type and attribute the module gives it.
        variable.SetName(FEntries.Name);
        variable.Description = FEntries.Description;
        // Only outputs, whose IEC addresses begin with %Q, take an initial value; for other module
        // variables the entry is not stored.
        if (FEntries.Address.startsWith(QLatin1String("%Q"), Qt::CaseInsensitive))
            variable.SetInitialValue(FEntries.InitialValue);
        return;
    }
    // In a typed group the address gives the place: number 7 means offset 6, and the IEC name is
    // the prefix with 7 again. A free group's variable keeps its own offset and name.
    const int offset = group.IsFree ? variable.Offset : NumberIn(FEntries.Address) - 1;
    const QString iecName = group.IsFree ? variable.IECName : group.Prefix + QString::number(offset + 1);
    variable.SetProperties(Properties(info, group, offset, iecName));
}

bool TAddVarState::OverwriteAsked(const TIECReference &atAddress) const
{
    // An unnamed place or the same name needs no question. The comparison heeds case, so "Motor"
    // over "motor" does ask.
    if (atAddress.Name().isEmpty() || atAddress.Name() == FEntries.Name)
        return true;
    const QString question =
        Format(_("Confirm to overwrite existing variable %s for the new %s"), {atAddress.Name(), FEntries.Name});
    return Dialogs().MessageDlg(question, TMsgDlgType::mtConfirmation, mbYes | mbNo) == TModalResult::mrYes;
}

TGlobalVariableProperties TAddVarState::Properties(const TDataTypeText &info, const TIECGlobalVariables &group,
                                                   int offset, const QString &iecName) const
{
    TGlobalVariableProperties p;
    p.Name = FEntries.Name;
    p.DataType = info.dataType;
    p.Description = FEntries.Description;
    p.IECName = iecName;
    p.Offset = offset;
    // Offset 6 with a VarLength of 2 in a group starting at 100 gives 112. For a free group,
    // SaveGlobal sets the addresses again afterwards.
    p.Address = uint32_t(offset * group.VarLength) + group.InitialAddress;
    p.InitialValue = FEntries.InitialValue;
    p.Attribute = FEntries.Attribute;
    p.FirstIndex = info.firstIndex;
    p.LastIndex = info.lastIndex;
    p.Length = info.Length;
    p.VarType = info.varType;
    return p;
}

// A new variable of a free group: the group's next IEC name, and an offset
// no variable holds (deletions keep the offsets of the others, so the count
// alone may name a taken one).
TIECGlobalVariable *TAddVarState::AddToFreeGroup(TIECGlobalVariables &group, const TDataTypeText &info) const
{
    // With three variables left at offsets 1, 2 and 4 the search starts at 4, finds it taken and
    // settles on 5.
    int offset = group.Count() + 1;
    while (group.Find(offset))
        ++offset;
    const TGlobalVariableProperties p = Properties(info, group, offset, group.NewIECName());
    // The result counts only if the group took both the name and the IEC name as given. Otherwise
    // null is returned, and SaveGlobal reports failure.
    TIECGlobalVariable *added = group.Add(p);
    return added && added->Name() == FEntries.Name && added->IECName == p.IECName ? added : nullptr;
}
