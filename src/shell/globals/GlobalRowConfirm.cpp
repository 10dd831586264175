// Writing a confirmed row of the global-variables grid into the
// controller's global variables.
#include "model/globals/DataBlockModbus.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/services/MessageDlg.h"
#include "platform/BusyCursor.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"
#include "shell/globals/GlobalGridModel.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScopeGuard>

namespace {

// Gives atbNonRetain only to a BOOL below the retentive limit; other types, and a missing type,
// give atbRetain.
TIECAttribute AttributeByType(const TIECDataType *type, bool belowRetentive)
{
    return type && type->ElementaryDataType() == edtBool && belowRetentive ? atbNonRetain : atbRetain;
}

// The field names cross over here: the row's Offset text becomes the variable's IECName, and its
// Key becomes the numeric Offset.
TGlobalVariableProperties PropertiesOf(const TPropertyData &data)
{
    TGlobalVariableProperties p;
    p.Name = data.Name;
    p.DataType = data.DataType;
    p.Description = data.Description;
    p.IECName = data.Offset;
    p.Offset = data.Key;
    p.Address = uint32_t(data.IOAddress);
    p.InitialValue = data.InitialValue;
    p.Attribute = data.Attribute;
    p.LastIndex = data.LastIndex;
    p.FirstIndex = data.FirstIndex;
    p.Length = data.Length;
    p.VarType = data.VarType;
    return p;
}

// Needs a row that already has its variable. The flag is corrected in the row as well, so the grid
// and the model agree.
void SetMotorola(TPropertyData &data)
{
    if (!data.DataType || data.IsMember)
        data.IsMotorola = false;
    data.Variable->SetIsMotorola(data.IsMotorola);
}

} // namespace

void TGlobalGridModel::MarkUnsaved() const
{
    if (FController)
        FController->SetProjectUnsaved();
}

// Shows the message itself, so callers only have to put the old name back. A new variable passes
// null as own, which makes any match count as taken.
bool TGlobalGridModel::NameTaken(const QString &name, const TIECReference *own) const
{
    if (!FController)
        return false;
    const TIECReference *found = FController->GlobalDB()->FindVariable(name);
    // A name in other letters that names the row's own variable is its own.
    if (found && found != own) {
        Dialogs().ShowMessage(_("Variable name already declared in Global Scope."));
        return true;
    }
    // The list of system object names is refreshed before it is searched, so the answer does not
    // rest on an earlier state.
    FController->RefreshSysObjectsNames();
    if (FController->SysObjectNameExists(name)) {
        Dialogs().ShowMessage(_("Variable name already declared in Global Scope."));
        return true;
    }
    return false;
}

// A member takes only its description, initial value and Motorola flag from the row. They are
// written whether or not Changed is set.
void TGlobalGridModel::ConfirmMember(TGlobalRow &row)
{
    TPropertyData &data = row.Data;
    if (!data.Variable)
        return;
    data.Variable->Description = data.Description;
    data.Variable->SetInitialValue(data.InitialValue);
    data.Variable->SetIsMotorola(data.IsMotorola);
    if (data.Variables)
        data.Variables->SetModified();
    MarkUnsaved();
}

// A member row goes to ConfirmMember, a row without a variable creates one, and a changed row
// updates its own. An unchanged row with a variable is left alone.
void TGlobalGridModel::ConfirmRow(TGlobalRow &row)
{
    // Runs on every return path, so that the row's own writes do not leave the grid marked as
    // stale.
    const auto synchronize = qScopeGuard([this] { Synchronized(); });
    const TBusyCursor busy;
    TPropertyData &data = row.Data;
    if (data.IsMember) {
        ConfirmMember(row);
        return;
    }
    if (!data.Variables)
        return;
    if (!data.Variable) {
        // An empty row that still holds its defaults must not create a variable merely because an
        // edit ended on it.
        if (data.Name.isEmpty() && data.DataType == FDefaultDataType && data.InitialValue.isEmpty() &&
            data.Description.isEmpty() && !data.Changed)
            return;
        if (!data.Name.isEmpty() && NameTaken(data.Name, nullptr)) {
            // Only the name is dropped. The other entries stay in the row for the next
            // confirmation.
            data.Name.clear();
            RowChanged(row);
            return;
        }
        CreateVariable(row);
    } else if (data.Changed) {
        if (data.Name != data.Variable->Name() && NameTaken(data.Name, data.Variable)) {
            data.Name = data.Variable->Name();
            RowChanged(row);
            return;
        }
        // The old name is taken before UpdateVariable overwrites it, since the search for uses
        // needs it.
        const QString oldName = data.Variable->Name();
        UpdateVariable(row);
        OfferToReplaceUses(oldName, data.Variable->Name());
    } else {
        return;
    }
    UpdateChildNodes(row);
}

// Adds the variable to the group. In a data block of the user area it also moves the variable to
// match the row order and keeps an empty row at the end.
void TGlobalGridModel::CreateVariable(TGlobalRow &row)
{
    TPropertyData &data = row.Data;
    TIECGlobalVariables &group = *data.Variables;
    if (data.DataType && data.Attribute == atbNone)
        data.Attribute = AttributeByType(data.DataType, IndexOf(&row, 0).row() < FRetentiveIndex);
    group.SetModified();
    // A data block's new variable is always a new one: the row's number may
    // be the offset of a variable still to be renumbered.
    data.Variable = group.IsFree ? group.Add(PropertiesOf(data), nullptr) : group.Add(PropertiesOf(data));
    SetMotorola(data);
    if (group.IsFree && FMemGroup == mgUser) {
        const int own = IndexOf(&row, 0).row();
        // The nearest filled row below marks the place. For a variable created on row 2 with row 3
        // empty, that is the index of row 4's variable; with none below, it stays where Add put
        // it.
        for (int below = own + 1; below < TopCount(); ++below)
            if (const TIECReference *next = Top(below)->Data.Variable) {
                group.MoveVariable(group.TIECReferences::Find(data.Variable), group.TIECReferences::Find(next));
                break;
            }
        // Filling the last row uses up the empty one, so another is appended for the next entry.
        // References to existing rows stay valid because FRows holds pointers to them.
        if (Top(TopCount() - 1)->Data.Variable) {
            beginInsertRows(QModelIndex(), TopCount(), TopCount());
            AppendTop().Data.Variables = &group;
            endInsertRows();
        }
        AfterDataBlockChange();
    }
    MarkUnsaved();
}

void TGlobalGridModel::UpdateVariable(TGlobalRow &row)
{
    TPropertyData &data = row.Data;
    TIECGlobalVariables &group = *data.Variables;
    group.SetModified();
    MarkUnsaved();
    // A variable of a user-defined type is written without an initial value, so text left from an
    // earlier type is cleared first.
    if (data.DataType && data.DataType->Kind == dtkUserDefined)
        data.InitialValue.clear();
    if (data.DataType && data.Attribute == atbNone)
        data.Attribute = AttributeByType(data.DataType, true);
    auto *variable = static_cast<TIECGlobalVariable *>(data.Variable);
    variable->SetProperties(PropertiesOf(data));
    SetMotorola(data);
    // For a single string the row takes back the value the variable holds after the write.
    if (variable->IsString() && variable->VarType() == ivtSingle)
        data.InitialValue = variable->InitialValue();
    if (group.IsFree && FMemGroup == mgUser)
        AfterDataBlockChange();
    // The next confirmation then returns early unless the row is edited again.
    data.Changed = false;
}

void TGlobalGridModel::OfferToReplaceUses(const QString &oldName, const QString &newName)
{
    // A name in other letters still names the variable everywhere.
    if (!FController || oldName.isEmpty() || newName.isEmpty() || oldName.compare(newName, Qt::CaseInsensitive) == 0)
        return;
    if (TranslatedMessageDlg(Format(_("Replace every use of %s by %s?"), {oldName, newName}),
                             TMsgDlgType::mtConfirmation, mbYes | mbNo) != TModalResult::mrYes)
        return;
    // Reached only on Yes, after the variable itself already carries the new name.
    FController->ReplaceVariable(oldName, true, rvsGlobal, TReplaceLog(), newName);
    MarkUnsaved();
}

void TGlobalGridModel::AfterDataBlockChange()
{
    RefreshKeysAndAddresses();
    if (TIECGlobalVariables *group = ShownGroup())
        RefreshModbusAddress(*group);
}
