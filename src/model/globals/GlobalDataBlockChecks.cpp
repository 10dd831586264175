// The build's checks and questions on the global variables: unused
// variables, memory space, Modbus search, runs of consecutive variables and
// the CPU board's own I/O.
#include "model/globals/GlobalDataBlock.h"
#include "model/globals/GlobalDataBlockHost.h"
#include "model/iec/ElementaryTypes.h"
#include "model/log/LogManager.h"
#include "model/services/IecAddress.h"
#include "platform/Format.h"
#include "platform/Translate.h"

#include <algorithm>

namespace {

// Physical address of the fixed-group variable with that Modbus address, -1.
int FixedGroupPhysical(const TIECGlobalVariables &group, int modbus)
{
    // Guards the division below: a group without a variable length has no rows to search.
    if (group.VarLength <= 0)
        return -1;
    // Four-byte variables take two registers, all others one. With Modbus base 100, initial
    // address 2000 and length 4, register 104 is row 2 and gives 2008. Register 103 is the second
    // half of row 1 and matches nothing.
    const int step = group.VarLength == 4 ? 2 : 1;
    for (int i = 0; i < group.Length / group.VarLength; ++i)
        if (group.ModbusAddress + i * step == modbus)
            return int(group.InitialAddress) + i * group.VarLength;
    return -1;
}

// Searches a variable and its members depth first, computing each register from the byte distance
// to the group's start instead of reading the stored position. With base 100 and start 4000,
// address 4006 answers for register 103. Address 4007 falls in the same register, so whichever is
// visited first wins.
int FreeReferencePhysical(const TIECGlobalVariables &group, const TIECReference &reference, int modbus)
{
    if (group.ModbusAddress + (int(reference.IOAddress()) - int(group.InitialAddress)) / 2 == modbus)
        return int(reference.IOAddress());
    for (int i = 0; i < reference.Members().Count(); ++i) {
        const int found = FreeReferencePhysical(group, *reference.GetMember(i), modbus);
        if (found >= 0)
            return found;
    }
    return -1;
}

// A member's index counts within its parent, and a top-level variable's within its owning list.
// The result is -1 when there is neither.
int PositionInOwner(const TIECReference *reference)
{
    if (reference->Parent())
        return reference->Parent()->Members().Find(reference);
    return reference->Owner() ? reference->Owner()->Find(reference) : -1;
}

} // namespace

void TGlobalDataBlock::GenerateNotUsedVariablesWarning()
{
    // Nothing is reported without a host or while its setting for this warning is off.
    if (!FHost || !FHost->UnusedVariablesWarning())
        return;
    for (int g = 0; g < UserArea.Count(); ++g) {
        const TIECGlobalVariables &group = *UserArea.GetItem(g);
        for (int i = 0; i < group.Count(); ++i) {
            const TIECGlobalVariable &variable = *group.GetItem(i);
            // Use is matched by object identity, not by name. With no recorded list every declared
            // variable counts as unused, so this must run before RecordUses(nullptr) ends the
            // recording.
            if (!group.IsDeclared(variable) ||
                (FUsed && std::find(FUsed->begin(), FUsed->end(), &variable) != FUsed->end()))
                continue;
            // The text joins both names when there is a symbolic one, as in "%MW10:Level".
            QString text = variable.IECName;
            if (!variable.Name().isEmpty())
                text += QLatin1Char(':') + variable.Name();
            if (TLogManager *log = LogManager())
                log->Add(FHost->ControllerName(), Format(_("Global variable %s was declared but never used"), {text}),
                         0, nullptr, esWarning);
        }
    }
}

// Checks only the User group with the highest start address, and in it the variable with the
// highest address, against the group's end. Groups starting at address 0 are not considered, and
// with no candidate group or variable the answer is true.
bool TGlobalDataBlock::ValidateMemorySpace() const
{
    const TIECGlobalVariables *last = nullptr;
    for (int g = 0; g < UserArea.Count(); ++g) {
        const TIECGlobalVariables *group = UserArea.GetItem(g);
        if (group->InitialAddress > 0 && (!last || group->InitialAddress > last->InitialAddress))
            last = group;
    }
    if (!last)
        return true;
    const TIECGlobalVariable *highest = nullptr;
    for (int i = 0; i < last->Count(); ++i) {
        const TIECGlobalVariable *variable = last->GetItem(i);
        if (variable->IOAddress() > last->InitialAddress && (!highest || variable->IOAddress() > highest->IOAddress()))
            highest = variable;
    }
    if (!highest)
        return true;
    // The sums are 64-bit so that addresses near the top of the 32-bit range cannot wrap. A group
    // at 4000 of length 512 ends at 4512: a variable at 4508 fits with size 4 but not with size 8.
    return qint64(highest->IOAddress()) + highest->Size() <= qint64(last->InitialAddress) + last->Length;
}

int TGlobalDataBlock::ModbusToPhisicalAdd(int modbusAddress) const
{
    // The search order is System, User, then the devices' I/O, and the first match is the answer.
    // Address 0 is a valid result, hence the tests for >= 0.
    for (int g = 0; g < SystemArea.Count(); ++g) {
        const int found = FixedGroupPhysical(*SystemArea.GetItem(g), modbusAddress);
        if (found >= 0)
            return found;
    }
    for (int g = 0; g < UserArea.Count(); ++g) {
        const TIECGlobalVariables &group = *UserArea.GetItem(g);
        if (!group.IsFree) {
            const int found = FixedGroupPhysical(group, modbusAddress);
            if (found >= 0)
                return found;
            continue;
        }
        for (int i = 0; i < group.Count(); ++i) {
            const int found = FreeReferencePhysical(group, *group.GetItem(i), modbusAddress);
            if (found >= 0)
                return found;
        }
    }
    if (!FHost)
        return -1;
    // In device groups each variable takes one register by its row, whatever its size. The loop
    // condition also skips null groups in the host's list.
    for (const TIECGlobalVariables *group : FHost->DeviceIOGroups())
        for (int j = 0; group && j < group->Count(); ++j)
            if (group->ModbusAddress + j == modbusAddress)
                return int(group->GetItem(j)->IOAddress());
    return -1;
}

// Steps to the following global variable by working out its IEC name and looking that up, so the
// result passes through the same lookup as a name written in a program. Array elements and
// structure members that are not global variables give nullptr.
TIECReference *TGlobalDataBlock::NextVariable(TIECReference *variable)
{
    const auto *global = dynamic_cast<TIECGlobalVariable *>(variable);
    if (!global)
        return nullptr;
    const QString next = NextIECName(global->IECName, global);
    return next.isEmpty() ? nullptr : FindVariable(next);
}

void TGlobalDataBlock::GetListOfSequences(TIECReference *variable, int count, bool includeFirst,
                                          QList<TIECReference *> &list)
{
    if (!variable)
        return;
    // The start variable is added on top of count: for a plain global variable, count 3 with
    // includeFirst gives up to four entries.
    if (includeFirst)
        list.append(variable);
    const int position = PositionInOwner(variable);
    // An array with enough members stands for its own elements, listed from element 0. One that
    // fails this test is treated like any other variable below.
    if (variable->VarType() == ivtArray && variable->Members().Count() > 0 && variable->DataType() &&
        variable->Members().Count() >= position + count) {
        for (int i = 0; i < count && i < variable->Members().Count(); ++i)
            list.append(variable->GetMember(i));
        return;
    }
    if (dynamic_cast<TIECGlobalVariable *>(variable)) {
        TIECReference *current = variable;
        for (int i = 0; i < count; ++i) {
            current = NextVariable(current);
            // When the variables run out, those found so far stay in the list, so callers must
            // compare its length with what they asked for.
            if (!current)
                return;
            list.append(current);
        }
        return;
    }
    const TIECReference *parent = variable->Parent();
    // The run starts at the element itself: element 2 with count 3 gives elements 2, 3 and 4. An
    // array of only four elements adds none, rather than a partial run.
    if (parent && parent->VarType() == ivtArray && parent->Members().Count() >= position + count)
        for (int i = position; i < position + count; ++i)
            list.append(parent->GetMember(i));
}

bool TGlobalDataBlock::CheckRangeOfVariables(TIECReference *variable, int count, QString &message,
                                             TElementaryDataType wanted)
{
    // A single variable needs no neighbours, so this is answered before the null test and without
    // looking at the type. The null answer that follows leaves the message unset.
    if (count == 1)
        return true;
    if (!variable)
        return false;
    const TElementaryTypeNames *names = ElementaryTypeNames(wanted);
    const QString sameType = Format(_("Must have %d consecutive variables of type %s"),
                                    {count, names ? QString::fromLatin1(names->IecName) : QString()});
    // For strings, count means characters within one variable, not several variables. Of the size,
    // 4 bytes are not characters: size 24 passes for 20, while 21 fails and the message reports
    // 20.
    if (wanted == edtString) {
        const int characters = int(variable->Size()) - 4;
        if (characters < count) {
            message = Format(_("Variable is a string of size %d"), {characters});
            return false;
        }
        return true;
    }
    const int position = PositionInOwner(variable);
    if (variable->VarType() == ivtArray) {
        if (variable->Members().Count() == 0) {
            message = _("Array variable does not have any member");
            return false;
        }
        // A mismatch does not fail here: a global array can still pass through the variables that
        // follow it, and otherwise the shared message is set further down.
        if (variable->ElementaryDataType() == wanted && variable->Members().Count() >= position + count)
            return true;
    }
    if (dynamic_cast<TIECGlobalVariable *>(variable)) {
        TIECReference *current = variable;
        // Starts at 1 because the given variable is the first of the run: count 4 examines the
        // three after it. A gap, a missing type or another type ends the check.
        for (int i = 1; i < count; ++i) {
            current = NextVariable(current);
            if (!current || !current->DataType() || current->ElementaryDataType() != wanted) {
                message = sameType;
                return false;
            }
        }
        return true;
    }
    const TIECReference *parent = variable->Parent();
    // In an array of 10, element 6 can start a run of 4 since 6 + 4 = 10, but element 7 cannot. A
    // false answer from here leaves the message as the caller passed it.
    if (parent && parent->VarType() == ivtArray)
        return variable->ElementaryDataType() == wanted && parent->Members().Count() >= position + count;
    message = sameType;
    return false;
}

// Gives the variable's group when the host reports device class 1 or 11 for it. Null, a variable
// that is not global, one without a group and a block without a host all give nullptr, which
// spares the callers below those tests.
const TIECGlobalVariables *TGlobalDataBlock::CpuGroup(const TIECReference *variable) const
{
    const auto *global = dynamic_cast<const TIECGlobalVariable *>(variable);
    const TIECGlobalVariables *group = global ? global->GlobalVariables() : nullptr;
    if (!group || !FHost)
        return nullptr;
    const int deviceClass = FHost->DeviceClassOf(group);
    return deviceClass == 1 || deviceClass == 11 ? group : nullptr;
}

int TGlobalDataBlock::GetCpuIOIndex(const TIECReference *variable, TIECDirection direction) const
{
    const TIECGlobalVariables *group = CpuGroup(variable);
    if (!group)
        return -1;
    // Prefixes are compared whole, so "%QD" and "%ID" groups are left to GetCpuCounterIndex. A
    // direction that does not fit the prefix gives -1, even for a variable of the CPU's own group.
    if ((group->Prefix == QLatin1String("%Q") && direction == dirOut) ||
        (group->Prefix == QLatin1String("%I") && direction == dirIn))
        return group->TIECReferences::Find(variable);
    return -1;
}

int TGlobalDataBlock::GetCpuCounterIndex(const TIECReference *variable, TIECDirection direction) const
{
    const TIECGlobalVariables *group = CpuGroup(variable);
    if (!group)
        return -1;
    if (!((group->Prefix == QLatin1String("%QD") && direction == dirOut) ||
          (group->Prefix == QLatin1String("%ID") && direction == dirIn)))
        return -1;
    // The variable's place in its group selects the index, which is not consecutive: the third
    // variable, position 2, gives 6. From position 4 on there is no index and the answer is -1.
    static const int counters[] = {0, 3, 6, 7};
    const int position = group->TIECReferences::Find(variable);
    return position >= 0 && position < 4 ? counters[position] : -1;
}

// True only for the "%Q" group; a variable in the "%QD" group of the same device is not counted as
// an output here.
bool TGlobalDataBlock::IsCpuOutput(const TIECReference *variable) const
{
    const TIECGlobalVariables *group = CpuGroup(variable);
    return group && group->Prefix == QLatin1String("%Q");
}
