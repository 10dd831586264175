// The line operations of a POU grid: appending, inserting, deleting and
// moving lines, and copying and pasting variables.
#include "ladder/variables/PouGridModel.h"
#include "model/clipboard/GenericClipboard.h"
#include "model/iec/IECDataTypes.h"
#include "model/iec/ReferenceClipboard.h"
#include "model/pou/ControllerHost.h"
#include "model/pou/POU.h"
#include "platform/Dialogs.h"
#include "platform/Translate.h"

using namespace PouGrid;

namespace {

QString ChildText(const TXmlRecord &item, const char *name)
{
    return item.Text(QLatin1StringView(name)).toString();
}

// Text that is empty, not a whole number or outside the int range clears ok and yields byDefault:
// "12" gives 12, while "12a" and "" give the default.
int ChildInt(const TXmlRecord &item, const char *name, int byDefault)
{
    bool ok = false;
    const int value = item.Text(QLatin1StringView(name)).toInt(&ok);
    return ok ? value : byDefault;
}

// The declaration of a pasted variable as its fields give it, within the
// limits a typed declaration has: a crafted bound or length beyond them
// builds nothing. False leaves the line unconfirmed.
bool PastedDeclaration(TPropertyData &data)
{
    // A type name that FindVariableType did not find leaves DataType null, so there is nothing to
    // build a declaration from.
    if (!data.DataType)
        return false;
    // The text is built again from the single fields instead of being taken from the pasted one,
    // so the bounds and the length go through the same check as a typed declaration. With bounds 0
    // and 9 the prefix is "ARRAY [0..9] OF ", followed by the type's own definition text.
    QString text = TIECDataTypes::GetDefinitionString(data.DataType, data.Length);
    if (data.VarType == ivtArray)
        text = QStringLiteral("ARRAY [%1..%2] OF ").arg(data.FirstIndex).arg(data.LastIndex) + text;
    TDataTypeText info;
    if (!IECDataTypes().Validate(text) || !IECDataTypes().Parse(text, info))
        return false;
    data.sDataType = text;
    // The length comes from the parsed text, while the bounds and VarType stay as the record gave
    // them.
    data.Length = info.Length;
    return true;
}

} // namespace

// Shows the message itself, so callers just stop on true. It counts lines, not references, so
// lines still empty use up the limit too. InsertTop does not check, so this must be asked before
// it.
bool TPouGridModel::ParametersFull() const
{
    if (FGrid != vgParameter || TopCount() < MaxParameters)
        return false;
    Dialogs().ShowMessage(_("Max. 32 parameters allowed"));
    return true;
}

// Expects a row from 0 to TopCount(), the latter appending. The list changes between the begin and
// end calls so that attached views and persistent indexes follow. Lines are held by pointer, so a
// TLine pointer kept by a caller survives the insertion.
void TPouGridModel::InsertTop(int at)
{
    beginInsertRows(QModelIndex(), at, at);
    FLines.insert(FLines.begin() + at, std::make_unique<TLine>());
    endInsertRows();
}

bool TPouGridModel::AppendLine()
{
    if (ParametersFull())
        return false;
    InsertTop(TopCount());
    return true;
}

void TPouGridModel::InsertLine(int before)
{
    if ((FGrid != vgLocal && FGrid != vgParameter) || !Collection() || before < 0 || before > TopCount())
        return;
    if (ParametersFull())
        return;
    InsertTop(before);
}

void TPouGridModel::DeleteLines(const std::vector<int> &topRows)
{
    if ((FGrid != vgLocal && FGrid != vgParameter) || !Collection())
        return;
    // Row numbers become line pointers first, because each removal shifts the rows below it:
    // deleting rows 1 and 2 by number would remove the old rows 1 and 3. For the same reason the
    // row is looked up again just before the erase. Rows out of range are skipped.
    std::vector<TLine *> doomed;
    for (int row : topRows)
        if (row >= 0 && row < TopCount())
            doomed.push_back(Top(row));
    for (TLine *line : doomed) {
        if (IsFunctionOutput(*line)) {
            Dialogs().ShowMessage(_("Can't delete output parameter in Functions"));
            // Ends the whole deletion: lines handled before this one are gone, later ones stay.
            break;
        }
        if (line->Data.Reference)
            DeleteReference(*line);
        // The last remaining line is emptied, not removed, so the grid keeps a line to type into.
        if (TopCount() == 1) {
            RemoveChildren(*line);
            line->Data = TPropertyData();
            LineChanged(*line);
            break;
        }
        const int at = TopIndex(line);
        beginRemoveRows(QModelIndex(), at, at);
        FLines.erase(FLines.begin() + at);
        endRemoveRows();
        FPou.SetModified(true);
    }
    // Reached after a break as well, since lines before it may already be deleted.
    Synchronized();
    emit CodeChanged();
}

bool TPouGridModel::CanDrag(const TLine &line) const
{
    if (line.Data.IsMember || line.Parent || ProgrammingOnline())
        return false;
    if (FGrid != vgLocal && FGrid != vgFB && FGrid != vgParameter)
        return false;
    // A last line that is not validated stays at the end. A line that is a member moves with its
    // parent and cannot be dragged alone.
    const int at = TopIndex(&line);
    return !(at == TopCount() - 1 && !line.Data.Validated);
}

bool TPouGridModel::MoveLine(int from, int before)
{
    if (from < 0 || from >= TopCount() || before < 0 || before > TopCount() || !CanDrag(*Top(from)))
        return false;
    // The target is counted in rows before the move, so both values leave the line where it is.
    // beginMoveRows rejects such a move, and the list must not change after that.
    if (before == from || before == from + 1)
        return false;
    // Taken before the list changes, because the row number may name another line afterwards.
    const TLine *target = before < TopCount() ? Top(before) : nullptr;
    beginMoveRows(QModelIndex(), from, from, QModelIndex(), before);
    auto line = std::move(FLines[size_t(from)]);
    FLines.erase(FLines.begin() + from);
    // Erasing the line shifts everything below it up by one. Moving row 1 before row 4 inserts at
    // 3; moving row 4 before row 1 inserts at 1.
    FLines.insert(FLines.begin() + (before > from ? before - 1 : before), std::move(line));
    endMoveRows();
    TPOUReferences *collection = Collection();
    const TLine &moved = *Top(before > from ? before - 1 : before);
    if (collection && moved.Data.Reference && target && target->Data.Reference) {
        // The collection keeps the order of the declared lines.
        int position = 0;
        // Lines without a reference have no entry in the collection, so the row cannot serve as
        // the index. With a declared line and an empty one above the moved line, its row is 2 but
        // its position is 1.
        for (int i = 0; i < TopCount() && Top(i) != &moved; ++i)
            position += Top(i)->Data.Reference ? 1 : 0;
        MoveReference(collection->Find(moved.Data.Reference), position);
        if (FGrid == vgParameter) {
            SynchronizeList();
            // A drop can leave an input below an output; this moves it up again.
            CheckParametersOrder();
        }
    }
    Synchronized();
    emit CodeChanged();
    return true;
}

// --- clipboard ---

TPouGridMenuState TPouGridModel::MenuState(bool clipboardHasVariables) const
{
    const IControllerHost *controller = FPou.Controller();
    TPouGridMenuState state;
    // Without a controller the block counts as offline and the editing items are shown.
    state.EditItemsShown = !(controller && (controller->IsOnline() || controller->IsProgrammingOnline()));
    state.PasteEnabled = clipboardHasVariables;
    return state;
}

void TPouGridModel::CopyVariables(const std::vector<const TLine *> &lines) const
{
    // Null lines and lines not yet standing for a variable are left out, so unconfirmed text is
    // not copied.
    std::vector<const TIECReference *> references;
    for (const TLine *line : lines)
        if (line && line->Data.Reference)
            references.push_back(line->Data.Reference);
    TGenericClipboard clipboard;
    ::CopyVariables(clipboard, references);
}

bool TPouGridModel::PasteVariables(int from)
{
    TGenericClipboard clipboard;
    const std::vector<TXmlRecord> items = ClipboardVariables(clipboard);
    if (items.empty())
        return false;
    PasteVariables(items, from);
    return true;
}

bool TPouGridModel::PasteDescriptions(int from)
{
    TGenericClipboard clipboard;
    const std::vector<TXmlRecord> items = ClipboardVariables(clipboard);
    if (items.empty())
        return false;
    PasteDescriptions(items, from);
    return true;
}

// Overwrites the fields of the line with those of the record, then confirms it like an edited
// line, provided the declaration passes. The line may end up at another row, since ConfirmRow can
// reorder parameters.
void TPouGridModel::PasteLine(const TXmlRecord &item, TLine &line)
{
    TPropertyData &data = line.Data;
    data.Name = ChildText(item, "name");
    if (data.Name.isEmpty())
        data.Name = QStringLiteral("????");
    data.Description = ChildText(item, "description");
    data.sDataType = ChildText(item, "data_type");
    data.DataType = data.sDataType.isEmpty() ? nullptr : FindVariableType(data.sDataType);
    data.VarType = ChildInt(item, "var_type", 0) == 1 ? ivtArray : ivtSingle;
    data.Length = ChildInt(item, "length", 1);
    data.FirstIndex = ChildInt(item, "first_index", 0);
    data.LastIndex = ChildInt(item, "last_index", 0);
    const int attribute = ChildInt(item, "attrib", 0);
    // A number outside the enumeration becomes atbNone before the cast. IsLineValid then refuses a
    // local line, while a parameter gets atbNonRetain there.
    data.Attribute = attribute >= atbNone && attribute <= atbNonRetain ? TIECAttribute(attribute) : atbNone;
    data.InitialValue = ChildText(item, "initial_value");
    if (IsFunction() && data.Attribute == atbRetain) {
        data.Attribute = atbNonRetain;
        FPou.Log(_("Variable %1 had its attribute set to NON-RETAIN because RETAIN is not allowed inside functions.")
                     .arg(data.Name));
    }
    // ConfirmRow writes to an existing reference only while this is set.
    data.Changed = true;
    LineChanged(line);
    if (PastedDeclaration(data)) {
        ConfirmRow(line);
    } else {
        // The line keeps the pasted text for correction, but no variable is created for it.
        data.Changed = false;
        data.Validated = false;
    }
}

void TPouGridModel::PasteVariables(const std::vector<TXmlRecord> &items, int from)
{
    if (from < 0 || from >= TopCount())
        return;
    TLine *current = Top(from);
    for (const TXmlRecord &item : items) {
        if (ParametersFull())
            break;
        // The row is looked up for each item, because confirming the previous one may have moved
        // its line.
        const int at = TopIndex(current);
        // Only a last line without a reference is filled in place. Otherwise the item gets a new
        // line below the current one, so existing variables are not overwritten and the items keep
        // their order.
        if (at != TopCount() - 1 || current->Data.Reference) {
            InsertTop(at + 1);
            current = Top(at + 1);
        }
        PasteLine(item, *current);
    }
    Synchronized();
}

void TPouGridModel::PasteDescriptions(const std::vector<TXmlRecord> &items, int from)
{
    // Record i goes to row from + i, and records beyond the last line are dropped: four records
    // pasted at row 3 of five lines fill rows 3 and 4.
    for (size_t i = 0; i < items.size() && from + int(i) < TopCount(); ++i) {
        TLine &line = *Top(from + int(i));
        line.Data.Description = ChildText(items[i], "description");
        // The description goes straight to the variable without ConfirmRow, as it cannot make a
        // line invalid. A line without a reference keeps it in the grid only.
        if (line.Data.Reference) {
            line.Data.Reference->Description = line.Data.Description;
            if (TPOUReferences *collection = Collection())
                collection->SetModified();
        }
        LineChanged(line);
    }
}
