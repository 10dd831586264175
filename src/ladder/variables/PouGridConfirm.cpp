// Confirming a POU grid line: creating, changing, moving or deleting the
// reference it stands for, and keeping a block's inputs before its outputs.
#include "ladder/variables/PouGridModel.h"
#include "model/iec/IECDataTypes.h"
#include "model/iec/Identifier.h"
#include "model/pou/ControllerHost.h"
#include "model/pou/POU.h"

using namespace PouGrid;

namespace {

// Fills the fields that variable and parameter declarations have in common; the two functions
// below add what is particular to each.
template <class Declaration> void FillShape(Declaration &declaration, const TPropertyData &data)
{
    declaration.Name = data.Name;
    declaration.Description = data.Description;
    declaration.DataType = data.DataType;
    declaration.VarType = data.VarType;
    declaration.Length = data.Length;
    declaration.FirstIndex = data.FirstIndex;
    declaration.LastIndex = data.LastIndex;
}

// The location is the caller's choice: CreateReference passes that of the grid,
// SetReferenceProperties the variable's own, so that an edit leaves it unchanged.
TVariableDeclaration VariableDeclaration(const TPropertyData &data, TIECVarLocType location)
{
    TVariableDeclaration declaration;
    FillShape(declaration, data);
    declaration.LocationType = location;
    declaration.AccessVariables = data.AccessVariables;
    // The declaration's address is unsigned, where a negative number would wrap to a huge one, so
    // anything below 1 becomes 0.
    declaration.Address = data.IOAddress > 0 ? uint32_t(data.IOAddress) : 0;
    declaration.InitialValue = data.InitialValue;
    declaration.Attribute = data.Attribute;
    return declaration;
}

TParameterDeclaration ParameterDeclaration(const TPropertyData &data, TIECAttribute attribute)
{
    TParameterDeclaration declaration;
    FillShape(declaration, data);
    declaration.Direction = data.Direction;
    declaration.Attribute = attribute;
    return declaration;
}

} // namespace

bool TPouGridModel::NameIsFree(const QString &name) const
{
    return FPou.FindVariable(name) == nullptr;
}

// This is more than a check: a parameter line gets its attribute stored here. The name must be
// free only while the line has no reference, since otherwise the search would find the line's own
// variable. EndNameEdit catches clashes when an existing variable is renamed.
bool TPouGridModel::IsLineValid(TLine &line)
{
    TPropertyData &data = line.Data;
    if (!IsValidIdentifier(data.Name) || (!data.Reference && !NameIsFree(data.Name)))
        return false;
    // Function block lines are judged by their name alone.
    if (FGrid == vgFB)
        return true;
    // Must precede the atbNone test below, which would otherwise refuse a parameter without an
    // attribute.
    if (FGrid == vgParameter)
        data.Attribute = atbNonRetain;
    if (!IECDataTypes().Validate(data.sDataType) || data.Attribute == atbNone)
        return false;
    return FGrid != vgParameter || data.Direction != dirNone;
}

// A member's name and type come from the declaration of its parent, so only the description and
// the initial value are written.
void TPouGridModel::ConfirmMember(TLine &line)
{
    TPropertyData &data = line.Data;
    data.Changed = false;
    if (!data.Reference)
        return;
    data.Reference->Description = data.Description;
    data.Reference->SetInitialValue(data.InitialValue);
    if (TPOUReferences *collection = Collection())
        collection->SetModified();
}

// Brings the model in line with the grid line. A valid line creates its reference or changes the
// existing one; an invalid line loses the reference it had. Validated then records the outcome.
// Row and collection order are matched last, once it is settled whether a reference exists.
void TPouGridModel::ConfirmRow(TLine &line)
{
    TPropertyData &data = line.Data;
    if (data.IsMember) {
        ConfirmMember(line);
        LineChanged(line);
        return;
    }
    // Must come before IsLineValid, which refuses a parameter without a direction.
    if (FGrid == vgParameter && IsFunction() && data.Direction != dirOut)
        data.Direction = dirIn;
    const bool valid = IsLineValid(line);
    // The child lines point to members of the present reference, so they go before it is changed
    // or deleted. UpdateChildNodes runs once the reference has its final type.
    RemoveChildren(line);
    // A structure as a whole takes no initial value; one left over from an earlier type is dropped
    // before it is stored.
    if (data.DataType && data.DataType->Kind == dtkUserDefined)
        data.InitialValue.clear();
    if (data.Reference) {
        // The output of a function is kept even when its line is invalid, because a function must
        // not lose it. For other lines an invalid declaration deletes the variable.
        if (valid || IsFunctionOutput(line)) {
            if (data.Changed)
                SetReferenceProperties(line);
        } else {
            DeleteReference(line);
        }
    } else if (valid) {
        CreateReference(line);
    }
    data.Changed = false;
    if (data.Reference)
        UpdateChildNodes(line);
    data.Validated = valid;
    TPOUReferences *collection = Collection();
    const int own = TopIndex(&line);
    // The collection follows the order of the rows: a line at row 1 whose reference stands at
    // index 4 has it moved to index 1. A row beyond the end of the collection is left alone.
    if (valid && data.Reference && collection && own >= 0 && own < collection->Count()) {
        const int at = collection->Find(data.Reference);
        if (at >= 0 && at != own) {
            collection->MoveReference(at, own);
            if (FGrid == vgParameter)
                SynchronizeList();
        }
    }
    if (valid && FGrid == vgParameter)
        CheckParametersOrder();
    Synchronized();
    LineChanged(line);
    emit CodeChanged();
}

// Expects a line that passed IsLineValid. The function block grid has no case here, so its lines
// get no reference by being confirmed.
void TPouGridModel::CreateReference(TLine &line)
{
    TPropertyData &data = line.Data;
    switch (FGrid) {
    case vgLocal: {
        TIECVariable *variable = FPou.LocalVariables()->Add(VariableDeclaration(data, vltLocal));
        // Marks a variable that was added during online programming.
        variable->IsNew = ProgrammingOnline();
        data.Reference = variable;
        break;
    }
    case vgGlobal:
        data.Reference = FPou.GlobalVariables()->Add(VariableDeclaration(data, vltGlobal));
        break;
    case vgExternal:
        data.Reference = FPou.ExternalVariables()->Add(data.Name, data.DataType, data.Description, data.Attribute);
        break;
    case vgParameter:
        // A new line in a function can add only an input.
        if (IsFunction())
            data.Direction = dirIn;
        data.Reference = FPou.Parameters()->Add(ParameterDeclaration(data, atbNonRetain));
        SynchronizeList();
        break;
    default:
        break;
    }
}

void TPouGridModel::SetReferenceProperties(TLine &line)
{
    TPropertyData &data = line.Data;
    TIECReference *reference = data.Reference;
    if (TPOUReferences *collection = Collection())
        collection->SetModified();
    switch (FGrid) {
    case vgLocal:
    case vgGlobal: {
        auto *variable = static_cast<TIECVariable *>(reference);
        // Keeps the variable's present location instead of deriving it from the grid.
        variable->SetProperties(VariableDeclaration(data, variable->LocationType));
        break;
    }
    case vgExternal:
        static_cast<TIECExternalVariable *>(reference)->SetProperties(data.Name, data.DataType, data.Description,
                                                                      data.Attribute);
        break;
    case vgParameter:
        static_cast<TIECParameter *>(reference)->SetProperties(ParameterDeclaration(data, data.Attribute));
        SynchronizeList();
        break;
    case vgFB:
        static_cast<TIECFunctionBlockInstance *>(reference)->SetProperties(data.Name, data.FBType, data.Description,
                                                                           data.InstanceIndex);
        break;
    default:
        break;
    }
    // Cuts the line's text to the string length, so "ABCDEFG" with length 5 becomes "ABCDE". The
    // qMax matters because left() returns the whole text for a negative count.
    if (reference->IsString() && data.InitialValue.size() > reference->VarLength())
        data.InitialValue = data.InitialValue.left(qMax(0, reference->VarLength()));
}

void TPouGridModel::DeleteReference(TLine &line)
{
    TPOUReferences *collection = Collection();
    const int at = collection ? collection->Find(line.Data.Reference) : -1;
    // The controller has to drop the variable while the pointer is still valid, thus before the
    // collection deletes it.
    if (at >= 0 && FPou.Controller())
        FPou.Controller()->ForgetVariable(line.Data.Reference);
    // Cleared before the early return, so the line holds no pointer in either case. A reference
    // that the collection does not hold is only detached, not deleted.
    line.Data.Reference = nullptr;
    if (at < 0)
        return;
    collection->DeleteReference(at);
    collection->SetModified();
    if (FGrid == vgParameter)
        SynchronizeList();
}

void TPouGridModel::SynchronizeList()
{
    FPou.UpdateAvailableBlock();
}

// Does nothing for an index out of range, so callers can pass the result of Find without testing
// for -1.
void TPouGridModel::MoveReference(int from, int to)
{
    TPOUReferences *collection = Collection();
    if (!collection || from < 0 || to < 0 || from >= collection->Count() || to >= collection->Count())
        return;
    collection->MoveReference(from, to);
    collection->SetModified();
}

// Each round moves the first input found below the first output to that output's place, until
// there is none. IN a, OUT q, IN b, IN c becomes a, b, q, c and then a, b, c, q, so inputs and
// outputs each keep their own order. Lines without a reference are not considered.
void TPouGridModel::CheckParametersOrder()
{
    if (FGrid != vgParameter)
        return;
    bool moved = false;
    for (;;) {
        int output = -1;
        int input = -1;
        for (int i = 0; i < TopCount() && input < 0; ++i) {
            const TPropertyData &data = Top(i)->Data;
            if (output < 0 && data.Reference && data.Direction == dirOut)
                output = i;
            else if (output >= 0 && data.Reference && data.Direction == dirIn)
                input = i;
        }
        if (input < 0)
            break;
        TPOUReferences &collection = *Collection();
        // Positions in the collection are found by reference, because empty lines can make them
        // differ from the rows.
        const int target = collection.Find(Top(output)->Data.Reference);
        MoveReference(collection.Find(Top(input)->Data.Reference), target);
        beginMoveRows(QModelIndex(), input, input, QModelIndex(), output);
        auto line = std::move(FLines[size_t(input)]);
        FLines.erase(FLines.begin() + input);
        // The input always stands below the output, so erasing it does not shift the target row
        // and no correction as in MoveLine is needed.
        FLines.insert(FLines.begin() + output, std::move(line));
        endMoveRows();
        moved = true;
    }
    // The block is updated once after all moves, not in each round.
    if (moved)
        SynchronizeList();
    Synchronized();
}
