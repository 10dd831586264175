// The context menu of the global-variables grid: insert, delete, copy and
// paste of rows.
#include "model/app/App.h"
#include "model/clipboard/GenericClipboard.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/globals/IECGlobalVariable.h"
#include "model/iec/IECDataTypes.h"
#include "model/iec/ReferenceClipboard.h"
#include "model/services/DeleteQuestion.h"
#include "project/controller/Controller.h"
#include "project/controller/VariableUses.h"
#include "shell/globals/GlobalGridModel.h"

namespace {

QString ChildText(const TXmlRecord &item, const char *name)
{
    return item.Text(QLatin1StringView(name)).toString();
}

// The attribute a pasted item names by its number; none when it names none
// that exists.
TIECAttribute StoredAttribute(const TXmlRecord &item)
{
    // A missing, non-numeric or out-of-range number gives atbNone, which PasteVariables takes as
    // the cue to choose an attribute itself.
    bool ok = false;
    const int number = item.Text(QLatin1StringView("attrib")).toInt(&ok);
    return ok && number >= atbNone && number <= atbNonRetain ? TIECAttribute(number) : atbNone;
}

} // namespace

// An I/O area without rows returns the default state, so no menu appears. Otherwise a data block
// (IsFree) can gain rows by insertion but takes no pasted variables, while a group with fixed rows
// is the reverse.
TGlobalMenuState TGlobalGridModel::MenuState(bool clipboardHasVariables) const
{
    TGlobalMenuState state;
    if ((FMemGroup == mgIO || FMemGroup == mgRemoteIO) && TopCount() == 0)
        return state;
    const TIECGlobalVariables *group = ShownGroup();
    const bool dataBlock = group && group->IsFree;
    state.Shown = true;
    state.DeleteVisible = FMemGroup == mgUser;
    state.InsertVisible = FMemGroup == mgUser && dataBlock;
    // Without a controller there is no online session to protect, so both commands stay enabled.
    state.DeleteInsertEnabled = !(FController && FController->IsProgrammingOnline());
    state.PasteDescriptionsEnabled = clipboardHasVariables;
    state.PasteVariablesEnabled = clipboardHasVariables && !dataBlock;
    return state;
}

// Only the first FRetentiveIndex rows of a fixed BOOL group in the user area start as
// non-retentive. With FRetentiveIndex 16, row 15 gets atbNonRetain and row 16 atbRetain. A member
// row is judged by the position of its top-level row.
TIECAttribute TGlobalGridModel::GetDefaultAttribute(const TGlobalRow &row) const
{
    if (FMemGroup != mgUser)
        return atbNonRetain;
    const bool fixedBool = row.Data.Variables && !row.Data.Variables->IsFree && FDefaultDataType &&
                           FDefaultDataType->ElementaryDataType() == edtBool;
    const TGlobalRow *top = TopOf(const_cast<TGlobalRow *>(&row));
    return fixedBool && IndexOf(top, 0).row() < FRetentiveIndex ? atbNonRetain : atbRetain;
}

// Adds a grid row only. The variable is created when ConfirmRow later finds the row filled in. A
// position equal to TopCount() is accepted and appends.
void TGlobalGridModel::InsertRow(int before)
{
    TIECGlobalVariables *group = ShownGroup();
    if (FMemGroup != mgUser || !group || !group->IsFree || before < 0 || before > TopCount())
        return;
    group->SetModified();
    beginInsertRows(QModelIndex(), before, before);
    auto row = std::make_unique<TGlobalRow>();
    row->Data.Variables = group;
    FRows.insert(FRows.begin() + before, std::move(row));
    endInsertRows();
    // The rows below have moved down by one, so their keys and addresses are refreshed once the
    // insertion is complete.
    RefreshKeysAndAddresses();
}

// The user is asked before anything changes, so a refusal leaves both model and rows as they were.
// A data block loses the variables and is redrawn; a fixed group keeps its rows and only empties
// them.
void TGlobalGridModel::DeleteRows(const std::vector<int> &topRows)
{
    TIECGlobalVariables *group = ShownGroup();
    if (FMemGroup != mgUser || !group)
        return;
    std::vector<const TIECReference *> named;
    for (int r : topRows)
        if (r >= 0 && r < TopCount() && Top(r)->Data.Variable)
            named.push_back(Top(r)->Data.Variable);
    if (!ConfirmDeleteUsed(named))
        return;
    group->SetModified();
    MarkUnsaved();
    // No watch entry or graph pen may keep a deleted variable.
    const auto forget = [this](const TIECReference *variable) {
        if (FController)
            FController->ForgetVariable(variable);
    };
    if (group->IsFree) {
        // The pointers are collected first because row numbers mean nothing once the grid is
        // rebuilt.
        std::vector<const TIECReference *> doomed;
        for (int r : topRows)
            if (r >= 0 && r < TopCount() - 1 && Top(r)->Data.Variable)
                doomed.push_back(Top(r)->Data.Variable);
        for (const TIECReference *variable : doomed) {
            forget(variable);
            // Each deletion can shift the indexes of the variables that follow, so the index is
            // looked up again for every variable.
            group->DeleteVariable(group->TIECReferences::Find(variable));
        }
        RefreshGrid();
        RefreshKeysAndAddresses();
        Synchronized();
        return;
    }
    for (int r : topRows)
        if (r >= 0 && r < TopCount()) {
            // Fixed rows stay in place, so the numbers in topRows remain valid through the loop.
            // ClearNode comes last because it drops the pointer that the lookup needs.
            TGlobalRow &row = *Top(r);
            if (row.Data.Variable) {
                forget(row.Data.Variable);
                group->DeleteReference(group->TIECReferences::Find(row.Data.Variable));
            }
            ClearNode(row);
        }
    Synchronized();
}

// Collects the places that use the variables and asks one question for all of them. Without a
// controller there is nowhere to search, and the answer is true.
bool TGlobalGridModel::ConfirmDeleteUsed(const std::vector<const TIECReference *> &variables) const
{
    if (!FController)
        return true;
    QStringList names;
    std::vector<std::pair<QString, TVariableUse>> uses;
    for (const TIECReference *variable : variables) {
        // A variable without a name goes by its address.
        const auto *global = dynamic_cast<const TIECGlobalVariable *>(variable);
        const QString name = variable->Name().isEmpty() && global ? global->IECName : variable->Name();
        for (TVariableUse &use : GlobalVariableUses(*FController, *variable)) {
            // Only variables with at least one use are named, each once, however many places use
            // them.
            if (!names.contains(name))
                names << name;
            uses.emplace_back(name, std::move(use));
        }
    }
    // With several variables each place says which one it holds.
    QStringList places;
    for (const auto &[name, use] : uses)
        places << (names.size() > 1 ? name + QStringLiteral(": ") + use.Text() : use.Text());
    return places.isEmpty() || ConfirmDeleteUsedAt(names.join(QStringLiteral(", ")), places);
}

// Returns a fixed row to its empty state. The group, key, offset and addresses stay, since they
// belong to the position and the next variable created here needs them.
void TGlobalGridModel::ClearNode(TGlobalRow &row)
{
    TPropertyData &data = row.Data;
    data.Variable = nullptr;
    data.Name.clear();
    data.Description.clear();
    data.InitialValue.clear();
    data.VarType = ivtSingle;
    data.Length = 0;
    data.FirstIndex = 0;
    data.LastIndex = 0;
    data.IsMotorola = false;
    // The default depends on the row's group and position, neither of which has been cleared.
    data.Attribute = GetDefaultAttribute(row);
    data.DataType = FDefaultDataType;
    data.sDataType = FDefaultDataType ? FDefaultDataType->Name : QString();
    UpdateChildNodes(row);
}

// Empty rows are skipped, so gaps close up: copying rows 1 to 3 with row 2 empty gives two items,
// which a paste puts into adjacent rows.
void TGlobalGridModel::CopyVariables(const std::vector<int> &topRows) const
{
    std::vector<const TIECReference *> variables;
    for (int r : topRows)
        if (r >= 0 && r < TopCount() && Top(r)->Data.Variable)
            variables.push_back(Top(r)->Data.Variable);
    TGenericClipboard clipboard;
    ::CopyVariables(clipboard, variables);
}

// Item i overwrites row from + i, and items past the last row are dropped: with 7 rows, four items
// pasted from row 5 fill only rows 5 and 6. The row count is read on each turn because confirming
// a row can append another.
bool TGlobalGridModel::PasteVariables(int from)
{
    TGenericClipboard clipboard;
    const std::vector<TXmlRecord> items = ClipboardVariables(clipboard);
    if (items.empty() || !FController)
        return false;
    TGlobalDataBlock &block = *FController->GlobalDB();
    for (size_t i = 0; i < items.size() && from + int(i) < TopCount(); ++i) {
        const TXmlRecord &item = items[i];
        TGlobalRow &row = *Top(from + int(i));
        TPropertyData &data = row.Data;
        const TIECGlobalVariables *group = data.Variables;
        TIECDataType *type = IECDataTypes().Find(ChildText(item, "data_type"));
        // A type that the target group does not support is replaced by the group's default type.
        if (!group || !group->SupportsDataType(type))
            type = group ? group->DefaultDataType() : nullptr;
        const QString initialValue = ChildText(item, "initial_value");
        const TIECAttribute attribute = StoredAttribute(item);
        // ConfirmRow still checks the resulting name and rejects it if it is taken.
        data.Name = block.IncrementVarName(ChildText(item, "name"));
        data.Description = ChildText(item, "description");
        // In the other areas the item gives only its name and description; the row keeps its own
        // type, attribute and initial value.
        if (FMemGroup == mgSystem || FMemGroup == mgUser) {
            data.InitialValue = initialValue;
            data.DataType = type;
            data.sDataType = type ? type->Name : QString();
            const bool boolType = type && type->ElementaryDataType() == edtBool;
            // A stored attribute wins. Without one, a BOOL with no initial value becomes
            // non-retentive and everything else retentive.
            data.Attribute = attribute != atbNone                 ? attribute
                             : boolType && initialValue.isEmpty() ? atbNonRetain
                                                                  : atbRetain;
        }
        if (data.Variables)
            data.Variables->SetModified();
        // ConfirmRow writes a row that already has a variable only when this flag is set.
        data.Changed = true;
        ConfirmRow(row);
    }
    // Leaves the redraw to RedrawIfAsked, so the rows are not rebuilt while the loop is using
    // them.
    block.mustRedraw = true;
    return true;
}

// Places items on rows as PasteVariables does, but takes only their descriptions. On a row without
// a variable, the set flag makes ConfirmRow create one, even with no name.
bool TGlobalGridModel::PasteDescriptions(int from)
{
    TGenericClipboard clipboard;
    const std::vector<TXmlRecord> items = ClipboardVariables(clipboard);
    if (items.empty())
        return false;
    for (size_t i = 0; i < items.size() && from + int(i) < TopCount(); ++i) {
        TGlobalRow &row = *Top(from + int(i));
        row.Data.Description = ChildText(items[i], "description");
        row.Data.Changed = true;
        ConfirmRow(row);
        RowChanged(row);
    }
    return true;
}
