// Which cells of the global-variables grid edit, with which editor, and how
// an ended edit changes its row.
#include "model/app/App.h"
#include "model/iec/DeclarationEditing.h"
#include "model/iec/IECDataTypes.h"
#include "model/iec/Identifier.h"
#include "model/iec/ValueEncoding.h"
#include "model/services/EnumTexts.h"
#include "platform/Dialogs.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"
#include "shell/globals/GlobalGridModel.h"

namespace {

// A value that the variable's type cannot hold is refused at the cell with
// what the type allows, rather than by the next build.
bool InitialValueFits(const TPropertyData &data, const QString &text)
{
    // An empty refusal means that the value fits.
    const QString refusal = InitialValueRefusal(data.DataType, data.VarType, text);
    if (!refusal.isEmpty())
        Dialogs().ShowMessage(refusal);
    return refusal.isEmpty();
}

bool IsArrayOrStructure(const TPropertyData &data)
{
    return data.VarType == ivtArray || (data.DataType && data.DataType->Kind == dtkUserDefined);
}

QStringList Translated(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts)
        list << _(text);
    return list;
}

} // namespace

bool TGlobalGridModel::EditIsAllowed(const TGlobalRow &row, int column) const
{
    // Each test below refuses some cells; a cell that passes them all can be edited.
    const TPropertyData &data = row.Data;
    const TVarGridColumn kind = GetColumnType(column);
    if (FMemGroup == mgSystem)
        return false;
    const bool dataBlockRow = data.Variables && data.Variables->IsFree;
    // While programming online, initial values are locked in every group, and rows of a data block
    // in every column.
    if (FController && FController->IsProgrammingOnline() && (kind == gcInitialValue || dataBlockRow))
        return false;
    if (kind == gcNone || kind == gcOffset || kind == gcIOAddress || kind == gcModbusAddress)
        return false;
    // With a single data type in an I/O group there is nothing to choose.
    if (kind == gcDataType && FMemGroup == mgIO && data.Variables && data.Variables->DataTypes.size() == 1)
        return false;
    if (data.IsMember && kind != gcDescription && kind != gcInitialValue && kind != gcMotorola)
        return false;
    if (kind == gcInitialValue) {
        const TIECReference *parent = data.Variable ? data.Variable->Parent() : nullptr;
        // No initial value is typed for an input address, for a member whose attribute is Retain
        // or none, for a structure as a whole, or for an array's member while the array has an
        // initial value of its own.
        if (data.Offset.startsWith(QLatin1String("%I")) ||
            (data.IsMember && (data.Attribute == atbRetain || data.Attribute == atbNone)) ||
            (data.DataType && data.DataType->Kind == dtkUserDefined) ||
            (data.IsMember && parent && parent->VarType() == ivtArray && !parent->InitialValue().isEmpty()))
            return false;
    }
    // Members got past the earlier test with this column but stop here, so at most their
    // description and initial value can be edited.
    if (kind == gcMotorola && (!data.DataType || data.IsMember))
        return false;
    return true;
}

QStringList TGlobalGridModel::DataTypeChoices(const TGlobalRow &row) const
{
    QStringList names;
    const TIECGlobalVariables *group = row.Data.Variables;
    if (!group)
        return names;
    for (const TIECDataType *type : group->DataTypes)
        names << type->Name;
    // Only a free group also offers structures, and of the loaded ones just those this application
    // lists.
    if (!group->IsFree || !FController || !FController->App())
        return names;
    const TIECDataTypes &loaded = IECDataTypes();
    for (int i = 0; i < loaded.Count(); ++i) {
        const TIECDataType *type = loaded.GetItem(i);
        if (type->Kind == dtkUserDefined && ContainsTypeName(FController->App()->DataTypes(), type->Name))
            names << type->Name;
    }
    return names;
}

QStringList TGlobalGridModel::AttributeChoices(TGlobalRow &row, int &selected)
{
    TPropertyData &data = row.Data;
    // Here the row's place decides: the list has one entry, taken from its Retentive flag, so the
    // user cannot pick the other.
    if (FMemGroup == mgUser && FDefaultDataType && FDefaultDataType->ElementaryDataType() == edtBool) {
        selected = 0;
        return {AttributeToText(data.Retentive ? atbRetain : atbNonRetain)};
    }
    const bool declaredBool = data.Variable && data.Variable->ElementaryDataType() == edtBool;
    const TAttributeChoices choices =
        ::AttributeChoices(!data.InitialValue.isEmpty(), IsArrayOrStructure(data), declaredBool, data.Attribute);
    selected = choices.Selected;
    // Without an initial value the row's attribute is written to the variable as soon as the list
    // is built, before the user chooses anything.
    if (data.Variable && data.InitialValue.isEmpty())
        data.Variable->SetAttribute(data.Attribute);
    return choices.Items;
}

TCellEditor TGlobalGridModel::PrepareEdit(TGlobalRow &row, int column)
{
    TPropertyData &data = row.Data;
    // Starts false for each edit; EndEdit sets it only when the stored value really changes.
    data.Changed = false;
    TCellEditor editor;
    switch (GetColumnType(column)) {
    case gcName:
        editor.Text = data.Name;
        editor.MaxLength = 64;
        break;
    case gcDataType:
        editor.Combo = true;
        editor.Text = data.sDataType;
        editor.Items = DataTypeChoices(row);
        // A declaration that is not in the list, as an array's may be, gives -1, so no item is
        // selected.
        editor.Selected = int(editor.Items.indexOf(data.sDataType));
        break;
    case gcDescription:
        editor.Text = data.Description;
        editor.MaxLength = 128;
        break;
    case gcInitialValue:
        editor.Text = data.InitialValue;
        // A string takes no more characters than its declared length; other types keep the
        // editor's default limit.
        if (data.Variable && data.Variable->IsString())
            editor.MaxLength = data.Variable->VarLength();
        break;
    case gcAttribute:
        editor.Combo = true;
        editor.Items = AttributeChoices(row, editor.Selected);
        editor.Text = AttributeToText(data.Attribute);
        break;
    case gcMotorola:
        editor.Combo = true;
        editor.Items = Translated({"FALSE", "TRUE"});
        editor.Selected = data.IsMotorola ? 1 : 0;
        editor.Text = BoolToText(data.IsMotorola);
        break;
    default:
        break;
    }
    // Kept for EndEdit, which checks an attribute's text against the list offered, so PrepareEdit
    // has to run before it.
    FEditorItems = editor.Items;
    return editor;
}

void TGlobalGridModel::EndNameEdit(TPropertyData &data, const QString &text)
{
    // An empty name is let through, so a name can be cleared; an invalid one leaves the old name
    // in place.
    if (!text.isEmpty() && !IsValidIdentifier(text))
        return;
    if (!CheckNameUnderscores(text))
        return;
    if (text != data.Name) {
        data.Name = text;
        data.Changed = true;
    }
}

void TGlobalGridModel::EndEdit(TGlobalRow &row, int column, const QString &text)
{
    TPropertyData &data = row.Data;
    switch (GetColumnType(column)) {
    case gcName:
        EndNameEdit(data, text);
        break;
    case gcDataType: {
        QString declaration = text;
        TDataTypeText info;
        // Both calls must succeed before a field is touched, so that type, length and bounds
        // change together or not at all. Validation turns the copy to upper case: "int" typed over
        // "INT" is no change.
        if (ValidateDataTypeText(row, declaration) && IECDataTypes().GetInfo(declaration, info)) {
            data.DataType = info.dataType;
            data.Length = info.Length;
            data.FirstIndex = info.firstIndex;
            data.LastIndex = info.lastIndex;
            data.VarType = info.varType;
            data.Changed = data.Changed || declaration != data.sDataType;
            data.sDataType = declaration;
        }
        break;
    }
    case gcDescription:
        data.Changed = data.Changed || text != data.Description;
        data.Description = text;
        break;
    case gcInitialValue:
        // A retentive row takes no initial value, and a refused text leaves the old one.
        if (text == data.InitialValue || data.Retentive || !InitialValueFits(data, text))
            break;
        data.Changed = true;
        data.InitialValue = text;
        // An initial value does not go with Retain or with no attribute, so entering one moves the
        // row to NonRetain. Clearing the value leaves the attribute alone.
        if (!text.isEmpty() && (data.Attribute == atbNone || data.Attribute == atbRetain))
            data.Attribute = atbNonRetain;
        break;
    case gcAttribute:
        if (text != AttributeToText(data.Attribute) && ValidateAttribute(row, text, FEditorItems)) {
            data.Changed = true;
            data.Attribute = TextToAttribute(text);
            // Members follow the attribute of the row they belong to.
            SetChildAttribute(row, data.Attribute);
        }
        break;
    case gcMotorola:
        if (text.compare(BoolToText(data.IsMotorola), Qt::CaseInsensitive) != 0) {
            data.Changed = true;
            // Takes the plain word "true" as well as its translated text, in any case; other texts
            // mean false.
            data.IsMotorola = text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
                              text.compare(BoolToText(true), Qt::CaseInsensitive) == 0;
        }
        break;
    default:
        break;
    }
    // Reported after refused edits too, when the row's data is as it was.
    RowChanged(row);
}

void TGlobalGridModel::SetChildAttribute(TGlobalRow &row, TIECAttribute attribute)
{
    for (const auto &child : row.Children) {
        child->Data.Attribute = attribute;
        // Retained members keep no initial value, the same rule that EndEdit applies from the
        // other side.
        if (attribute == atbRetain)
            child->Data.InitialValue.clear();
        SetChildAttribute(*child, attribute);
    }
}

bool TGlobalGridModel::ValidateDataTypeText(const TGlobalRow &row, QString &text) const
{
    const TIECGlobalVariables *group = row.Data.Variables;
    if (!group)
        return false;
    const QString upper = text.toUpper();
    // A group that is not free takes only the bare name of one of its types, so an array
    // declaration is refused.
    if (!group->IsFree) {
        if (!ContainsTypeName(group->DataTypes, upper))
            return false;
        text = upper;
        return true;
    }
    TDataTypeText info;
    if (!IECDataTypes().Parse(upper, info))
        return false;
    const bool array = info.varType == ivtArray;
    if (array && info.dataTypeName == QLatin1String("STRING"))
        return false;
    if (!ContainsTypeName(group->DataTypes, info.dataTypeName)) {
        const TIECDataType *type = IECDataTypes().Find(info.dataTypeName);
        const bool ownStructure = type && type->Kind == dtkUserDefined && FController && FController->App() &&
                                  ContainsTypeName(FController->App()->DataTypes(), type->Name);
        // A type outside the group's list passes as the application's own structure or as an
        // array's element. If the list lacks BOOL, an array of BOOL is accepted but a single BOOL
        // is not.
        if (!type || !(ownStructure || (array && type->Kind != dtkUserDefined)))
            return false;
    }
    // The caller's text is replaced only on success.
    text = upper;
    return true;
}

bool TGlobalGridModel::ValidateAttribute(const TGlobalRow &row, const QString &text, const QStringList &items) const
{
    if (!items.contains(text, Qt::CaseInsensitive))
        return false;
    const TIECAttribute attribute = TextToAttribute(text);
    // No attribute is a state a row may have, but not one the user can choose.
    if (attribute == atbNone)
        return false;
    const TIECGlobalVariables *group = row.Data.Variables;
    // The split into two parts below concerns only top-level rows of the %MX group.
    if (!group || group->Prefix != QLatin1String("%MX") || row.Parent)
        return true;
    const int rows = group->VarLength > 0 ? group->Length / group->VarLength : 0;
    const int retentiveRows = group->VarLength > 0 ? group->RetentiveLength / group->VarLength : 0;
    // The retentive rows are the last ones. With Length 100, VarLength 1 and RetentiveLength 20,
    // rows 80 to 99 refuse NonRetain and rows 0 to 79 refuse Retain. A VarLength of 0 gives zero
    // rows instead of a division by zero.
    const bool retentivePart = IndexOf(&row, 0).row() >= rows - retentiveRows;
    return retentivePart ? attribute != atbNonRetain : attribute != atbRetain;
}

bool TGlobalGridModel::CellEditAllowed(const QModelIndex &index) const
{
    const TGlobalRow *row = RowOf(index);
    return row && EditIsAllowed(*row, index.column());
}

TCellEditor TGlobalGridModel::PrepareCellEdit(const QModelIndex &index)
{
    // The index must belong to a row; CellEditAllowed answers false for one that does not.
    return PrepareEdit(*RowOf(index), index.column());
}

void TGlobalGridModel::EndCellEdit(const QModelIndex &index, const QString &text)
{
    if (TGlobalRow *row = RowOf(index)) {
        // EndEdit only changes the row's data, so it has to come before the row is confirmed.
        EndEdit(*row, index.column(), text);
        ConfirmRow(*row);
    }
}
