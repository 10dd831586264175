// Which cells of a POU grid edit, with which editor, and how an ended edit
// changes its line (the model changes when the line is confirmed).
#include "ladder/variables/PouGridModel.h"
#include "model/app/App.h"
#include "model/iec/DeclarationEditing.h"
#include "model/iec/IECDataTypes.h"
#include "model/iec/Identifier.h"
#include "model/pou/ControllerHost.h"
#include "model/pou/IECFunctionBlockInstance.h"
#include "model/pou/POU.h"
#include "platform/Dialogs.h"
#include "platform/Translate.h"

using namespace PouGrid;

namespace {

bool IsArrayOrStructure(const TPropertyData &data)
{
    return data.VarType == ivtArray || (data.DataType && data.DataType->Kind == dtkUserDefined);
}

const std::vector<TIECDataType *> &ApplicationTypes(const TPOU &pou)
{
    // The function returns a reference, so the empty list must outlive the call when there is no
    // controller or application.
    static const std::vector<TIECDataType *> none;
    return pou.Controller() && pou.Controller()->App() ? pou.Controller()->App()->DataTypes() : none;
}

// An initial value cannot be typed for a whole structure, a retentive
// member, or a member of an array that has one initial value for all.
bool InitialValueRefused(const TPropertyData &data)
{
    if (data.IsMember && (data.Attribute == atbRetain || data.Attribute == atbNone))
        return true;
    if (data.DataType && data.DataType->Kind == dtkUserDefined)
        return true;
    // Only a member looks at its parent. An array line itself is not refused here, since that is
    // where the common initial value is entered.
    const TIECReference *parent = data.IsMember && data.Reference ? data.Reference->Parent() : nullptr;
    return parent && parent->VarType() == ivtArray && !parent->InitialValue().isEmpty();
}

} // namespace

// A missing line is allowed in this check, while CellEditAllowed refuses it. On a member line only
// the description and the initial value can be edited, because the rest follows from its parent's
// declaration.
bool TPouGridModel::EditIsAllowed(const TLine *line, int column) const
{
    if (column < 0 || ProgrammingOnline() || FGrid == vgGlobal)
        return false;
    if (!line)
        return true;
    const TVarGridColumn kind = GetColumnType(column);
    switch (kind) {
    case gcName:
    case gcDataType:
    case gcAttribute:
    case gcDirection:
        return !line->Data.IsMember;
    case gcDescription:
        return true;
    case gcInitialValue:
        return !InitialValueRefused(line->Data);
    default:
        return false;
    }
}

QStringList TPouGridModel::DataTypeChoices() const
{
    QStringList names;
    const TIECDataTypes &loaded = IECDataTypes();
    for (int i = 0; i < loaded.Count(); ++i) {
        const TIECDataType *type = loaded.GetItem(i);
        // Elementary types are all offered, but a user-defined one only if the controller's
        // application lists it. Without an application no user-defined type appears.
        if (type->Kind == dtkElementary ||
            (type->Kind == dtkUserDefined && ContainsTypeName(ApplicationTypes(FPou), type->Name)))
            names << type->Name;
    }
    return names;
}

QStringList TPouGridModel::AttributeChoices(TPropertyData &data, int &selected) const
{
    // RETAIN and an initial value exclude each other, so a line with a value is not offered
    // RETAIN; EndEdit keeps the same rule from the other side. Functions do not allow RETAIN at
    // all.
    const bool withoutRetain = IsFunction() || !data.InitialValue.isEmpty();
    const bool declaredBool = data.Reference && data.DataType && data.DataType->ElementaryDataType() == edtBool;
    const TAttributeChoices choices =
        ::AttributeChoices(withoutRetain, IsArrayOrStructure(data), declaredBool, data.Attribute);
    // Written to the variable as soon as the editor opens, before any edit ends.
    if (!withoutRetain && data.Reference)
        data.Reference->SetAttribute(data.Attribute);
    selected = choices.Selected;
    return choices.Items;
}

// Builds the editor for the column and leaves its list in FEditorItems for EndEdit. A column
// without a case gets an empty editor.
TCellEditor TPouGridModel::PrepareEdit(TLine &line, int column)
{
    TPropertyData &data = line.Data;
    TCellEditor editor;
    switch (GetColumnType(column)) {
    case gcName:
        editor.Text = data.Name;
        editor.MaxLength = FGrid == vgParameter ? 6 : 64;
        break;
    case gcDataType:
        editor.Combo = true;
        editor.Text = data.sDataType;
        editor.Items = DataTypeChoices();
        // Becomes -1 when the text is no plain type name, as with an array declaration; the text
        // is still shown.
        editor.Selected = int(editor.Items.indexOf(data.sDataType));
        break;
    case gcAttribute:
        editor.Combo = true;
        editor.Items = AttributeChoices(data, editor.Selected);
        editor.Text = AttributeToText(data.Attribute);
        break;
    case gcDescription:
        editor.Text = data.Description;
        editor.MaxLength = 128;
        break;
    case gcDirection:
        editor.Combo = true;
        // The directions of a function are fixed, so its list holds just the present one, at entry
        // 0. In other blocks a line without a direction starts at IN.
        if (IsFunction())
            editor.Items << (data.Direction == dirOut ? QStringLiteral("OUT") : QStringLiteral("IN"));
        else
            editor.Items << QStringLiteral("IN") << QStringLiteral("OUT");
        editor.Selected = IsFunction() ? 0 : data.Direction == dirOut ? 1 : 0;
        editor.Text = editor.Items.at(editor.Selected);
        break;
    case gcInitialValue:
        editor.Text = data.InitialValue;
        if (data.Reference && data.Reference->IsString())
            editor.MaxLength = qMax(0, data.Reference->VarLength());
        break;
    default:
        break;
    }
    // EndEdit accepts an attribute only if it is in this list, so the editor must be prepared
    // before its edit is ended.
    FEditorItems = editor.Items;
    LineChanged(line);
    return editor;
}

// False means the text was refused; true means the edit is over, even if the name stayed as it
// was. Only the line changes here, and the variable follows in ConfirmRow.
bool TPouGridModel::EndNameEdit(TLine &line, const QString &text)
{
    TPropertyData &data = line.Data;
    if (text == data.Name)
        return true;
    if (IsFunctionOutput(line))
        return false;
    // Text that is no identifier is dropped and the old name stays. An empty name skips this test
    // and the search for duplicates and is stored.
    if (!text.isEmpty() && !IsValidIdentifier(text))
        return true;
    const TIECReference *found = text.isEmpty() ? nullptr : FPou.FindVariable(text);
    // Finding the line's own variable is no clash.
    if (found && found != data.Reference) {
        Dialogs().ShowMessage(_("Variable name already declared."));
        return false;
    }
    if (!CheckNameUnderscores(text))
        return false;
    data.OldName = data.Name;
    data.Name = text;
    data.Changed = true;
    return true;
}

bool TPouGridModel::UpdateDataType(const QString &text, TPropertyData &data) const
{
    TDataTypeText info;
    // Text that cannot be read leaves all fields untouched.
    if (!IECDataTypes().GetInfo(text, info))
        return false;
    // The comparison needs the old text, so it must come before sDataType is overwritten.
    data.Changed = data.Changed || text != data.sDataType;
    data.sDataType = text;
    data.DataType = info.dataType;
    data.Length = info.Length;
    data.FirstIndex = info.firstIndex;
    data.LastIndex = info.lastIndex;
    data.VarType = info.varType;
    // Only a line without an attribute gets a default: an INT outside a function becomes RETAIN,
    // while a BOOL, or any type inside a function, becomes NON-RETAIN. An attribute already chosen
    // survives a change of type.
    if (info.dataType && data.Attribute == atbNone)
        data.Attribute = IsFunction() || info.dataType->ElementaryDataType() == edtBool ? atbNonRetain : atbRetain;
    return true;
}

bool TPouGridModel::EndDataTypeEdit(TLine &line, const QString &text)
{
    TPropertyData &data = line.Data;
    if (text == data.sDataType)
        return true;
    QString declaration = text;
    // A declaration that fails the check leaves the line as it was, and the edit still counts as
    // finished. Empty text skips the check and is refused below only for the output of a function.
    if (!declaration.isEmpty() && !ValidateDeclarationText(declaration, ApplicationTypes(FPou)))
        return true;
    if (declaration.isEmpty() && IsFunctionOutput(line))
        return false;
    if (UpdateDataType(declaration, data)) {
        data.Changed = true;
        FPou.ModifyGuid();
    }
    return true;
}

// Takes the text into the line and sets Changed if something differs. The variable itself is left
// to ConfirmRow, which EndCellEdit calls afterwards.
bool TPouGridModel::EndEdit(TLine &line, int column, const QString &text)
{
    TPropertyData &data = line.Data;
    bool finished = true;
    switch (GetColumnType(column)) {
    case gcName:
        finished = EndNameEdit(line, text);
        break;
    case gcDataType:
        finished = EndDataTypeEdit(line, text);
        break;
    case gcAttribute: {
        const TIECAttribute attribute = TextToAttribute(text);
        // Text that the list did not offer is ignored, so RETAIN typed inside a function has no
        // effect. Upper and lower case do not matter.
        if (attribute != data.Attribute && FEditorItems.contains(text, Qt::CaseInsensitive)) {
            FPou.ModifyGuid();
            data.Changed = true;
            data.Attribute = attribute;
            SetChildAttribute(line, attribute);
        }
        break;
    }
    case gcDescription:
        if (text != data.Description) {
            data.Description = text;
            data.Changed = true;
        }
        break;
    case gcDirection: {
        if (IsFunction())
            return false;
        const QString upper = text.toUpper();
        // Case does not matter, so "in" gives dirIn. Other text gives dirNone, which IsLineValid
        // refuses for a parameter.
        const TIECDirection direction = upper == QLatin1String("IN")    ? dirIn
                                        : upper == QLatin1String("OUT") ? dirOut
                                                                        : dirNone;
        if (direction != data.Direction) {
            data.Direction = direction;
            data.Changed = true;
            FPou.ModifyGuid();
        }
        break;
    }
    case gcInitialValue:
        if (text != data.InitialValue) {
            FPou.ModifyGuid();
            data.Changed = true;
            data.InitialValue = text;
            // A value rules out RETAIN, so the attribute gives way. Clearing the value later does
            // not bring RETAIN back.
            if (!text.isEmpty() && data.Attribute == atbRetain)
                data.Attribute = atbNonRetain;
        }
        break;
    default:
        break;
    }
    LineChanged(line);
    return finished;
}

// Passes the attribute down through all levels of members. RETAIN also clears their initial
// values, since the two exclude each other.
void TPouGridModel::SetChildAttribute(TLine &line, TIECAttribute attribute)
{
    for (const auto &child : line.Children) {
        child->Data.Attribute = attribute;
        if (attribute == atbRetain)
            child->Data.InitialValue.clear();
        SetChildAttribute(*child, attribute);
        LineChanged(*child);
    }
}

// --- the cell editors ---

bool TPouGridModel::CellEditAllowed(const QModelIndex &index) const
{
    const TLine *line = LineOf(index);
    return line && EditIsAllowed(line, index.column());
}

TCellEditor TPouGridModel::PrepareCellEdit(const QModelIndex &index)
{
    // The index must belong to a line, which CellEditAllowed confirms beforehand; there is no null
    // test here.
    return PrepareEdit(*LineOf(index), index.column());
}

bool TPouGridModel::IsNameCell(const QModelIndex &index) const
{
    return GetColumnType(index.column()) == gcName;
}

void TPouGridModel::EndCellEdit(const QModelIndex &index, const QString &text)
{
    TLine *line = LineOf(index);
    if (!line)
        return;
    EndEdit(*line, index.column(), text);
    // The instance is found by its Guid, which stays the same when the name changes. This has to
    // run before ConfirmRow, which clears Changed.
    if (FGrid == vgFB && GetColumnType(index.column()) == gcName && line->Data.Reference && line->Data.Changed) {
        const auto *instance = static_cast<const TIECFunctionBlockInstance *>(line->Data.Reference);
        FPou.RenameFBInstances(instance->Guid(), line->Data.Name);
    }
    if (line->Data.Changed)
        ConfirmRow(*line);
    line->Data.Changed = false;
}
