/*
 * Feeds a tree view with the variables of one selected entry, as rows of cached values with child
 * rows for array elements and structure members. SetController, SetMemGroup and SelectEntry are
 * meant to run in that order: the area rebuilds the entry list, the entry picks the groups, and
 * RefreshGrid draws their rows between BeginDraw and EndDraw. Each draw records the global data
 * block's change count, which Stale later compares to tell whether the rows are out of date. The
 * item-model methods answer from the cached rows, and each model index carries a pointer to its
 * row.
 */
#include "shell/globals/GlobalGridModel.h"

#include "model/globals/DataBlockModbus.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/iec/Align.h"
#include "model/services/CurrentController.h"
#include "model/services/EnumTexts.h"
#include "model/settings/Settings.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"

#include <QColor>
#include <QHash>

namespace {

const QColor Silver(192, 192, 192);

// Pads to four digits but does not cut longer values: 0x1F gives 001F and 0x12345 gives 12345.
QString Hex4(uint32_t value)
{
    return QString::number(value, 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

// A four-byte variable takes two Modbus positions, so index 3 lies 6 past the group's base; with
// other lengths it lies 3 past.
int ModbusStep(const TIECGlobalVariables &group, int index)
{
    return group.VarLength == 4 ? 2 * index : index;
}

bool IsBoolType(const TIECDataType *type)
{
    return type && type->ElementaryDataType() == edtBool;
}

bool ControllerInProject(const TController *controller)
{
    const TProject *project = CurrentProject();
    // Without a current project there is nothing to check against, so the controller counts as
    // present and ControllerGone stays false.
    if (!project)
        return true;
    return project->Controllers().IndexOf(controller) >= 0;
}

} // namespace

TGlobalGridModel::TGlobalGridModel(QObject *parent) : QAbstractItemModel(parent)
{
}

TGlobalGridModel::~TGlobalGridModel() = default;

// Only stores the pointer. The entries and rows still belong to the former controller until
// SetMemGroup rebuilds them.
void TGlobalGridModel::SetController(TController *controller)
{
    FController = controller;
}

void TGlobalGridModel::SetMemGroup(TGlobalMemGroup group)
{
    FMemGroup = group;
    // An index kept from the former area would pick an unrelated entry from the new list.
    FEntryIndex = -1;
    FEntries = FController ? GlobalEntries(*FController, group) : std::vector<TGlobalEntry>();
    // Nothing is drawn between the two calls, so the grid is emptied and stays so until
    // SelectEntry.
    BeginDraw();
    EndDraw();
}

// An index out of range, such as the -1 set by SetMemGroup, means no selection and gives null. The
// pointer leads into FEntries and must not be kept across SetMemGroup, which replaces the list.
const TGlobalEntry *TGlobalGridModel::Entry() const
{
    return FEntryIndex >= 0 && FEntryIndex < int(FEntries.size()) ? &FEntries[size_t(FEntryIndex)] : nullptr;
}

TIECGlobalVariables *TGlobalGridModel::ShownGroup() const
{
    const TGlobalEntry *entry = Entry();
    return entry ? entry->FirstGroup() : nullptr;
}

bool TGlobalGridModel::IsDataBlock() const
{
    const TIECGlobalVariables *group = ShownGroup();
    return group && group->IsFree && (FMemGroup == mgSystem || FMemGroup == mgUser);
}

// The gcMotorola column depends on the shown group and not just on the area, so the answer can
// change after SelectEntry as well as after SetMemGroup.
bool TGlobalGridModel::ColumnShown(int column) const
{
    switch (GetColumnType(column)) {
    case gcAttribute:
        return FMemGroup == mgUser;
    case gcMotorola:
        return IsDataBlock();
    case gcModbusAddress:
        return FMemGroup != mgRemoteIO;
    default:
        return true;
    }
}

void TGlobalGridModel::SelectEntry(int index)
{
    FEntryIndex = index;
    const TIECGlobalVariables *group = ShownGroup();
    // Must be set before RefreshGrid: DrawNoFreeRegion gives this type to positions that have no
    // variable. For a free region it is null.
    FDefaultDataType = group && !group->IsFree ? group->DefaultDataType() : nullptr;
    RefreshGrid();
}

void TGlobalGridModel::RefreshGrid()
{
    const TGlobalEntry *entry = Entry();
    // The reset starts before the checks, so without an entry or a controller the old rows still
    // go and the grid ends up empty.
    BeginDraw();
    if (entry && FController) {
        // I/O and remote entries draw all their groups in one list; System and User entries hold a
        // single group, so the first is enough.
        if (FMemGroup == mgIO)
            DrawIOGrid(*entry);
        else if (FMemGroup == mgRemoteIO)
            DrawRemoteIOGrid(*entry);
        else if (TIECGlobalVariables *group = entry->FirstGroup())
            DrawGrid(*group);
    }
    EndDraw();
}

bool TGlobalGridModel::RedrawIfAsked()
{
    if (!FController || !FController->GlobalDB()->mustRedraw)
        return false;
    RefreshGrid();
    // The flag belongs to the controller's data block, not to this model, so the request is served
    // once, by the first caller to ask.
    FController->GlobalDB()->mustRedraw = false;
    return true;
}

bool TGlobalGridModel::ControllerGone() const
{
    return FController && !ControllerInProject(FController);
}

bool TGlobalGridModel::Stale() const
{
    if (!FController)
        return false;
    // ControllerGone is tested first, so the change count is not read through a controller that
    // has left the project.
    return ControllerGone() || FController->GlobalDB()->Changes() != FSeenChanges;
}

// Takes the present change count as seen, so that Stale reports only later changes. EndDraw does
// this after each draw; without a controller the count goes back to 0.
void TGlobalGridModel::Synchronized()
{
    FSeenChanges = FController ? FController->GlobalDB()->Changes() : 0;
}

// Needs a matching EndDraw, because Qt requires beginResetModel and endResetModel in pairs. While
// FDrawing is set, UpdateChildNodes and RowChanged send no row signals of their own, which must
// not occur inside a reset.
void TGlobalGridModel::BeginDraw()
{
    beginResetModel();
    FDrawing = true;
    FRows.clear();
}

void TGlobalGridModel::EndDraw()
{
    FDrawing = false;
    endResetModel();
    Synchronized();
    // Sent last, when the reset is over and the change count is recorded, so that listeners can
    // query the finished rows.
    emit RowsRedrawn();
}

// Rows are allocated one by one, so the returned reference and the row pointers inside model
// indexes stay valid when FRows grows.
TGlobalRow &TGlobalGridModel::AppendTop()
{
    FRows.push_back(std::make_unique<TGlobalRow>());
    return *FRows.back();
}

void TGlobalGridModel::FillFromVariable(TPropertyData &data, const TIECReference &variable) const
{
    // The row points to the variable itself, and const is cast away because UpdateChildNodes and
    // RefreshKeysAndAddresses write through it. The fields below are copies and follow a change of
    // the variable only when the row is filled again. The type text and the addresses are left to
    // the caller.
    data.Variable = const_cast<TIECReference *>(&variable);
    data.Name = variable.Name();
    data.DataType = variable.DataType();
    data.Description = variable.Description;
    data.InitialValue = variable.InitialValue();
    data.Attribute = variable.Attribute();
    data.IsMotorola = variable.IsMotorola();
}

void TGlobalGridModel::DrawIOGrid(const TGlobalEntry &entry)
{
    for (TIECGlobalVariables *group : entry.Groups)
        for (int k = 0; k < group->Count(); ++k) {
            const TIECGlobalVariable &variable = *group->GetItem(k);
            TPropertyData &data = AppendTop().Data;
            FillFromVariable(data, variable);
            data.Variables = group;
            // Key is the position within its own group. With several groups it restarts at 0 for
            // each, so it need not equal the row number.
            data.Key = k;
            data.Offset = variable.IECName;
            data.sDataType = data.DataType ? data.DataType->Name : QString();
            data.IOAddress = int(variable.IOAddress());
            data.ModbusAddress = group->ModbusAddress + ModbusStep(*group, k);
        }
}

void TGlobalGridModel::DrawRemoteIOGrid(const TGlobalEntry &entry)
{
    DrawIOGrid(entry);
    // DrawIOGrid has filled in positions from the group. Remote rows carry 0 instead, and
    // ColumnShown leaves their Modbus column out.
    for (const auto &row : FRows)
        row->Data.ModbusAddress = 0;
}

void TGlobalGridModel::DrawGrid(TIECGlobalVariables &group)
{
    if (group.IsFree)
        DrawFreeRegion(group);
    else
        DrawNoFreeRegion(group);
}

// Shows one row for each position of the region, whether or not a variable is declared there.
void TGlobalGridModel::DrawNoFreeRegion(TIECGlobalVariables &group)
{
    const int rows = group.VarLength > 0 ? group.Length / group.VarLength : 0;
    // The retentive positions are the last ones: Length 100, VarLength 2 and RetentiveLength 20
    // give 50 rows, of which those from index 40 on are retentive.
    FRetentiveIndex = rows - (group.VarLength > 0 ? group.RetentiveLength / group.VarLength : 0);
    QHash<int, TIECGlobalVariable *> atOffset;
    // Runs backwards because insert replaces the value of an existing key: when variables share an
    // offset, the one that comes first in the group is shown.
    for (int i = group.Count() - 1; i >= 0; --i)
        atOffset.insert(group.GetItem(i)->Offset, group.GetItem(i));
    FRows.reserve(size_t(std::max(rows, 0)));
    for (int i = 0; i < rows; ++i) {
        TPropertyData &data = AppendTop().Data;
        data.Variables = &group;
        data.Key = i;
        data.Offset = group.Prefix + QString::number(i + 1);
        data.IOAddress = int(group.InitialAddress) + group.VarLength * i;
        data.ModbusAddress = group.ModbusAddress + ModbusStep(group, i);
        if (const TIECGlobalVariable *variable = atOffset.value(i)) {
            // Leaves the Key, Offset and addresses set above as they are, since those come from
            // the position and not from the variable.
            FillFromVariable(data, *variable);
        } else {
            data.DataType = FDefaultDataType;
        }
        data.sDataType = data.DataType ? data.DataType->Name : QString();
        // A position with no type, neither declared nor default, is not marked even in the
        // retentive part.
        data.Retentive = i >= FRetentiveIndex && data.DataType;
    }
}

void TGlobalGridModel::DrawFreeRegion(TIECGlobalVariables &group)
{
    FRetentiveIndex = 0;
    uint32_t address = group.InitialAddress;
    FRows.reserve(size_t(group.Count() + 1));
    for (int i = 0; i < group.Count(); ++i) {
        const TIECGlobalVariable &variable = *group.GetItem(i);
        // Padding goes in front of a variable, so the address is aligned before it is stored and
        // the size is added afterwards. If aligning moves address 1 to 4, the row shows 4, and
        // with Size 4 the next variable starts from 8.
        address = AlignDataOffset(variable, address);
        TGlobalRow &row = AppendTop();
        TPropertyData &data = row.Data;
        FillFromVariable(data, variable);
        data.Variables = &group;
        data.Key = i;
        data.Offset = group.Prefix + QString::number(i + 1);
        data.IOAddress = int(address);
        data.VarType = variable.VarType();
        data.Length = variable.VarLength();
        data.FirstIndex = variable.FirstIndex();
        data.LastIndex = variable.LastIndex();
        data.sDataType = variable.GetDefinitionString();
        address += variable.Size();
        // Comes after the row's Variables and Attribute are set, because the child rows copy both.
        UpdateChildNodes(row);
    }
    // A user data block ends with a row that has no variable, so code that walks the rows must
    // expect a null Variable.
    if (FMemGroup == mgUser) {
        TPropertyData &data = AppendTop().Data;
        data.Variables = &group;
        // The new row is already counted in size(): after 5 variables it gets Key 6 and the
        // address suffix 6.
        data.Key = int(FRows.size());
        data.Offset = group.Prefix + QString::number(data.Key);
        data.IOAddress = int(address);
    }
    RefreshModbusAddress(group);
}

// Makes the child rows match the variable's members and recurses into nested ones. Child rows
// already there are refilled in place and only the difference is added or removed at the end, so
// model indexes of the rows that remain stay valid during an edit.
void TGlobalGridModel::UpdateChildNodes(TGlobalRow &row)
{
    TIECReference *variable = row.Data.Variable;
    const bool hasMembers =
        variable && variable->DataType() && (variable->VarType() == ivtArray || variable->IsStructure());
    const int want = hasMembers ? variable->Members().Count() : 0;
    const int have = int(row.Children.size());
    // While a draw rebuilds every row the view hears of them at its end.
    const QModelIndex parent = FDrawing ? QModelIndex() : IndexOf(&row, 0);
    if (have > want) {
        // Qt has to hear of the range before the rows go: with 5 children and 3 wanted, that is
        // rows 3 to 4.
        if (!FDrawing)
            beginRemoveRows(parent, want, have - 1);
        row.Children.resize(size_t(want));
        if (!FDrawing)
            endRemoveRows();
    } else if (have < want) {
        if (!FDrawing)
            beginInsertRows(parent, have, want - 1);
        for (int i = have; i < want; ++i) {
            row.Children.push_back(std::make_unique<TGlobalRow>());
            // TopOf, parent and IndexOf tell a child from a top row by this link.
            row.Children.back()->Parent = &row;
        }
        if (!FDrawing)
            endInsertRows();
    }
    const TGlobalRow *top = TopOf(&row);
    // A value given on the array is written into each element below; an empty one leaves the
    // elements' own values alone.
    const bool arrayValue = variable && variable->VarType() == ivtArray && !variable->InitialValue().isEmpty();
    for (int i = 0; i < want; ++i) {
        TIECReference *member = variable->GetMember(i);
        // This changes the variable and not just the row. The flag counts on the top variable, and
        // ShowsDataBlockAddress looks for it up the parent rows.
        member->SetIsMotorola(false);
        if (arrayValue)
            member->SetInitialValue(variable->InitialValue());
        TPropertyData &data = row.Children[size_t(i)]->Data;
        // The row may be one that is reused, so values of its former member are cleared first.
        data = TPropertyData();
        data.Variables = top->Data.Variables;
        data.Variable = member;
        data.Attribute = row.Data.Attribute;
        data.Name = member->Name();
        data.DataType = member->DataType();
        data.sDataType = member->DataType() ? member->DataType()->Name : QString();
        data.Length = member->VarLength();
        data.Description = member->Description;
        data.InitialValue = member->InitialValue();
        data.IOAddress = int(member->IOAddress());
        data.IsMember = true;
        UpdateChildNodes(*row.Children[size_t(i)]);
    }
    RowChanged(row);
}

void TGlobalGridModel::RowChanged(const TGlobalRow &row)
{
    if (FDrawing)
        return;
    const QModelIndex first = IndexOf(&row, 0);
    // The range spans all columns, because one edit can change several cells of the row.
    if (first.isValid())
        emit dataChanged(first, first.siblingAtColumn(GlobalGridColumnCount - 1));
}

// Renumbers the top rows in place from 1 and sends dataChanged instead of a reset, so the view's
// indexes stay valid.
void TGlobalGridModel::RefreshKeysAndAddresses()
{
    TIECGlobalVariables *group = ShownGroup();
    if (!group)
        return;
    // Goes first, since the loop reads the address of each variable back from it.
    group->SetVariablesAddresses(group->InitialAddress);
    int lastAddress = int(group->InitialAddress);
    for (int a = 1; a <= TopCount(); ++a) {
        TPropertyData &data = Top(a - 1)->Data;
        data.Key = a;
        data.Offset = group->Prefix + QString::number(a);
        data.Variables = group;
        // Top rows are filled from the group's items, which are TIECGlobalVariable objects; the
        // cast below relies on that and would not hold for a member row.
        if (data.Variable) {
            lastAddress = int(data.Variable->IOAddress());
            // The direct address follows the position, as after a deletion.
            auto *variable = static_cast<TIECGlobalVariable *>(data.Variable);
            variable->Offset = a;
            variable->IECName = data.Offset;
        }
        data.IOAddress = lastAddress;
        // In a free region a Modbus position covers two bytes: an address 6 past InitialAddress
        // lies 3 past the group's ModbusAddress.
        data.ModbusAddress = group->IsFree ? group->ModbusAddress + (data.IOAddress - int(group->InitialAddress)) / 2
                                           : group->ModbusAddress + a - 1;
    }
    if (TopCount() > 0)
        emit dataChanged(index(0, 0), index(TopCount() - 1, GlobalGridColumnCount - 1));
}

TGlobalRow *TGlobalGridModel::TopOf(TGlobalRow *row)
{
    while (row && row->Parent)
        row = row->Parent;
    return row;
}

int TGlobalGridModel::FindTopRow(const QString &name) const
{
    // A leading percent sign makes the text a direct address, compared with Offset instead of
    // Name. The match is exact, including case, and member rows are not searched.
    const bool address = name.startsWith(QLatin1Char('%'));
    for (int i = 0; i < TopCount(); ++i)
        if ((address ? Top(i)->Data.Offset : Top(i)->Data.Name) == name)
            return i;
    return -1;
}

// Rows are remembered by area and entry position. The number comes back as stored, without a check
// against the present row count.
int TGlobalGridModel::RememberedRow(int area, int entry) const
{
    const auto found = FLastNodes.find({area, entry});
    return found == FLastNodes.end() ? -1 : found->second;
}

void TGlobalGridModel::RememberRow(int area, int entry, int row)
{
    FLastNodes[{area, entry}] = row;
}

// Cell texts.

QString TGlobalGridModel::CellText(const TGlobalRow &row, int column) const
{
    const TPropertyData &data = row.Data;
    switch (GetColumnType(column)) {
    case gcOffset:
        return data.Offset;
    case gcName:
        // The indent of two spaces per level is part of the cell text, so a search by name must
        // use Data.Name, as FindTopRow does.
        return QString(2 * row.Level(), QLatin1Char(' ')) + data.Name;
    case gcDataType:
        return data.sDataType;
    case gcAttribute:
        return AttributeText(row);
    case gcInitialValue:
        return data.InitialValue;
    case gcDescription:
        return data.Description;
    case gcMotorola:
        return data.IsMember ? QString() : BoolToText(data.IsMotorola).toUpper();
    case gcIOAddress:
        return PhysicalAddressText(row);
    case gcModbusAddress:
        return ModbusText(row);
    default:
        return QString();
    }
}

QString TGlobalGridModel::AttributeText(const TGlobalRow &row) const
{
    // In a Bool region the default follows the position: rows that DrawNoFreeRegion marked
    // retentive use atbRetain, the others atbNonRetain.
    if (FMemGroup == mgUser && IsBoolType(FDefaultDataType))
        return AttributeToTextDef(row.Data.Attribute, row.Data.Retentive ? atbRetain : atbNonRetain);
    return AttributeToTextDef(row.Data.Attribute, atbRetain);
}

bool TGlobalGridModel::ShowsDataBlockAddress(const TGlobalRow &row) const
{
    const TIECReference *variable = row.Data.Variable;
    if (!variable || !variable->DataType() || variable->DataType()->Kind != dtkElementary ||
        variable->VarType() == ivtArray)
        return false;
    const TGlobalRow *parent = row.Parent;
    const TGlobalRow *grandparent = parent ? parent->Parent : nullptr;
    // The flag is looked for at most two levels up: a field in an element of a flagged array of
    // structures finds it, a row nested one level deeper does not.
    return row.Data.IsMotorola || (parent && parent->Data.IsMotorola) || (grandparent && grandparent->Data.IsMotorola);
}

QString TGlobalGridModel::PhysicalAddressText(const TGlobalRow &row) const
{
    const bool userDataBlock = FMemGroup == mgUser && row.Data.Variables && row.Data.Variables->IsFree;
    // Outside user data blocks, or with the debug setting on, the row's stored address is shown;
    // otherwise the cell may stay empty.
    if (!userDataBlock || Settings().debug.showAddress)
        return Hex4(uint32_t(row.Data.IOAddress));
    if (!ShowsDataBlockAddress(row))
        return QString();
    const TIECReference &variable = *row.Data.Variable;
    // A string shows the address 4 bytes past its start, so one at 0x0100 reads 0104.
    return Hex4(variable.IOAddress() + (variable.IsString() ? 4 : 0));
}

QString TGlobalGridModel::ModbusText(const TGlobalRow &row) const
{
    const TPropertyData &data = row.Data;
    const TIECGlobalVariables *group = data.Variables;
    const TIECReference *variable = data.Variable;
    if (FMemGroup == mgUser && group && group->IsFree) {
        // ShowsDataBlockAddress is false for a null variable, so it has to come before the
        // variable is read.
        if (ShowsDataBlockAddress(row) && variable->ModbusAddress() <= group->MaxModbusAddress) {
            QString text = QString::number(variable->ModbusAddress());
            const bool structureByte =
                variable->DataType()->Size == 1 && variable->Parent() && variable->Parent()->IsStructure();
            // Two single bytes fit in one 16-bit Modbus register, so the suffix names the half: an
            // odd physical address gives MSB, an even one LSB.
            if (structureByte || variable->ElementaryDataType() == edtByte)
                text += variable->IOAddress() % 2 ? QStringLiteral("  MSB") : QStringLiteral("  LSB");
            return text;
        }
        // Arrays, structures and unflagged variables end here: they read as unmapped beyond the
        // group's limit and are blank otherwise.
        return variable && variable->ModbusAddress() > group->MaxModbusAddress ? _("Unmapped") : QString();
    }
    if (FMemGroup == mgUser && group) {
        // In a fixed region a negative position means none, and a position equal to
        // MaxModbusAddress still counts as mapped.
        if (data.ModbusAddress < 0)
            return QString();
        return data.ModbusAddress > group->MaxModbusAddress ? _("Unmapped") : QString::number(data.ModbusAddress);
    }
    if (FMemGroup == mgSystem && group && group->IsFree)
        return variable ? QString::number(variable->ModbusAddress()) : QString();
    return data.ModbusAddress < 0 ? QString() : QString::number(data.ModbusAddress);
}

// QAbstractItemModel.

TGlobalRow *TGlobalGridModel::RowOf(const QModelIndex &index) const
{
    // The cast holds because index and IndexOf store a TGlobalRow pointer in each index they
    // create.
    return index.isValid() ? static_cast<TGlobalRow *>(index.internalPointer()) : nullptr;
}

QModelIndex TGlobalGridModel::IndexOf(const TGlobalRow *row, int column) const
{
    if (!row)
        return QModelIndex();
    int position = row->Index();
    if (!row->Parent) {
        // A top row has no parent to give its position, so FRows is searched. A row that is not
        // found there gives an invalid index.
        position = -1;
        for (size_t i = 0; i < FRows.size(); ++i)
            if (FRows[i].get() == row)
                position = int(i);
        if (position < 0)
            return QModelIndex();
    }
    return createIndex(position, column, const_cast<TGlobalRow *>(row));
}

QModelIndex TGlobalGridModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column < 0 || column >= GlobalGridColumnCount || row < 0)
        return QModelIndex();
    if (!parent.isValid())
        return row < TopCount() ? createIndex(row, column, Top(row)) : QModelIndex();
    const TGlobalRow *owner = RowOf(parent);
    return row < int(owner->Children.size()) ? createIndex(row, column, owner->Children[size_t(row)].get())
                                             : QModelIndex();
}

QModelIndex TGlobalGridModel::parent(const QModelIndex &child) const
{
    const TGlobalRow *row = RowOf(child);
    // Parent indexes are made in column 0, and rowCount reports children for that column alone;
    // the two must agree.
    return row && row->Parent ? IndexOf(row->Parent, 0) : QModelIndex();
}

int TGlobalGridModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return TopCount();
    return parent.column() == 0 ? int(RowOf(parent)->Children.size()) : 0;
}

int TGlobalGridModel::columnCount(const QModelIndex &) const
{
    return GlobalGridColumnCount;
}

QVariant TGlobalGridModel::data(const QModelIndex &index, int role) const
{
    const TGlobalRow *row = RowOf(index);
    if (!row)
        return QVariant();
    const TVarGridColumn column = GetColumnType(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return CellText(*row, index.column());
    case Qt::ForegroundRole:
        return QColor(Qt::black);
    case Qt::BackgroundRole:
        // Address cells are grey, and so is the initial value of rows whose address starts with
        // %I, the IEC 61131-3 prefix for inputs. Member rows have an empty Offset, so their
        // initial value is not.
        if (column == gcOffset || column == gcIOAddress || column == gcModbusAddress ||
            (column == gcInitialValue && row->Data.Offset.size() >= 3 &&
             row->Data.Offset.startsWith(QLatin1String("%I"))))
            return Silver;
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant TGlobalGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The order must follow the column numbers. N_ only marks the texts for translation; they are
    // translated when the header is asked for.
    static const char *const Captions[GlobalGridColumnCount] = {"",
                                                                N_("Address"),
                                                                N_("Name"),
                                                                N_("DataType"),
                                                                N_("Attribute"),
                                                                N_("Initial Value"),
                                                                N_("Description"),
                                                                N_("Access Path"),
                                                                N_("Physical Address"),
                                                                N_("Modbus Position")};
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= GlobalGridColumnCount)
        return QVariant();
    return section == 0 ? QString() : _(Captions[section]);
}

Qt::ItemFlags TGlobalGridModel::flags(const QModelIndex &index) const
{
    const TGlobalRow *row = RowOf(index);
    if (!row)
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Decided cell by cell, so one column can be editable in some rows and not in others.
    if (EditIsAllowed(*row, index.column()))
        flags |= Qt::ItemIsEditable;
    return flags;
}
