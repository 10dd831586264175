// The lines of a POU grid: columns by grid kind, filling from the POU's
// collection, member lines and cell texts.
#include "ladder/variables/PouGridModel.h"

#include "model/pou/ControllerHost.h"
#include "model/pou/IECFunctionBlockInstance.h"
#include "model/pou/IECParameter.h"
#include "model/pou/IECVariable.h"
#include "model/pou/POU.h"
#include "platform/Translate.h"

#include <QColor>
#include <QMimeData>
#include <array>

using namespace PouGrid;

namespace {

// mimeTypes, mimeData and IsOwnDrag share this name; a drag is recognised only while all three use
// the same one.
const char LinesFormat[] = "application/x-k7-pou-grid-lines";

// The defaults matter: a table entry left out becomes a gcNone column of width 0, and that marks
// the end of the grid's columns.
struct TColumn {
    TVarGridColumn Kind = gcNone;
    int Width = 0;
    bool Hidden = false;
};

constexpr int ColumnCount = 8; // the row header and up to seven columns

using TColumns = std::array<TColumn, ColumnCount>;

// The position in a table is the logical column number used throughout the model. Entry 0 is the
// row header, which has no kind of its own. The tables are static, so the returned reference stays
// valid.
const TColumns &Columns(TVarGrid grid)
{
    static const TColumns local = {{{gcNone, 16},
                                    {gcName, 120},
                                    {gcDataType, 150},
                                    {gcVarType, 80, true},
                                    {gcLength, 60, true},
                                    {gcAttribute, 100},
                                    {gcInitialValue, 100},
                                    {gcDescription, 400}}};
    // Five entries are listed, so positions 5 to 7 keep the gcNone default and columnCount gives 5
    // for this grid.
    static const TColumns instances = {
        {{gcNone, 16}, {gcName, 140}, {gcFBType, 130}, {gcInstanceIndex, 120}, {gcDescription, 400}}};
    static const TColumns global = {{{gcNone, 16},
                                     {gcName, 140},
                                     {gcDataType, 100},
                                     {gcAttribute, 100},
                                     {gcInitialValue, 70},
                                     {gcIOAddress, 80},
                                     {gcAccessVariable, 60},
                                     {gcDescription, 400}}};
    static const TColumns parameters = {{{gcNone, 16},
                                         {gcName, 140},
                                         {gcDataType, 150},
                                         {gcVarType, 70, true},
                                         {gcLength, 60, true},
                                         {gcDirection, 70},
                                         {gcDescription, 400}}};
    static const TColumns external = {
        {{gcNone, 16}, {gcName, 140}, {gcDataType, 100}, {gcAttribute, 100}, {gcDescription, 400}}};
    static const TColumns none = {};
    switch (grid) {
    case vgLocal:
        return local;
    case vgFB:
        return instances;
    case vgGlobal:
        return global;
    case vgParameter:
        return parameters;
    case vgExternal:
        return external;
    default:
        return none;
    }
}

// Affects only the background that data reports; whether a cell can be edited is decided
// separately by EditIsAllowed.
bool IsGrey(TVarGridColumn kind)
{
    return kind == gcIOAddress || kind == gcFBType || kind == gcInstanceIndex;
}

// Any direction other than in or out gives an empty cell.
QString DirectionText(TIECDirection direction)
{
    return direction == dirIn ? QStringLiteral("IN") : direction == dirOut ? QStringLiteral("OUT") : QString();
}

} // namespace

// Position among the parent's children, found by linear search. Top-level lines have no parent and
// give -1 here; TopIndex finds those.
int TLine::Index() const
{
    if (!Parent)
        return -1;
    for (size_t i = 0; i < Parent->Children.size(); ++i)
        if (Parent->Children[i].get() == this)
            return int(i);
    return -1;
}

// The POU is kept by reference and must outlive the model. The lines are filled at once, so the
// model is usable as soon as it is constructed.
TPouGridModel::TPouGridModel(TPOU &pou, TVarGrid grid, QObject *parent)
    : QAbstractItemModel(parent), FPou(pou), FGrid(grid)
{
    Refill();
}

TPouGridModel::~TPouGridModel() = default;

TPOUReferences *TPouGridModel::Collection() const
{
    switch (FGrid) {
    case vgLocal:
        return FPou.LocalVariables();
    case vgFB:
        return FPou.FBInstances();
    case vgGlobal:
        return FPou.GlobalVariables();
    case vgParameter:
        return FPou.Parameters();
    case vgExternal:
        return FPou.ExternalVariables();
    default:
        return nullptr;
    }
}

// The range check comes first because callers pass columns past the table, and the array access
// itself checks nothing.
TVarGridColumn TPouGridModel::GetColumnType(int column) const
{
    return column < 0 || column >= ColumnCount ? gcNone : Columns(FGrid)[size_t(column)].Kind;
}

int TPouGridModel::ColumnOf(TVarGridColumn kind) const
{
    // Starts at 1 because column 0 is the row header, which is never the answer for a real kind.
    for (int column = 1; column < ColumnCount; ++column)
        if (GetColumnType(column) == kind)
            return column;
    return -1;
}

QString TPouGridModel::ColumnCaption(TVarGridColumn kind)
{
    switch (kind) {
    case gcName:
        return _("Name");
    case gcDataType:
        return _("DataType");
    case gcAttribute:
        return _("Attributes");
    case gcIOAddress:
        return _("I/O Address");
    case gcAccessVariable:
        return _("Access Variables");
    case gcDescription:
        return _("Description");
    case gcFBType:
        return _("Function Block Type");
    case gcInstanceIndex:
        return _("Instance Index");
    case gcDirection:
        return _("Direction");
    case gcInitialValue:
        return _("Initial Value");
    case gcVarType:
        return _("VarType");
    case gcLength:
        return _("Quantity");
    default:
        return QString();
    }
}

bool TPouGridModel::ColumnHidden(int column) const
{
    // The bound is tested first so that a column past the table counts as hidden instead of being
    // looked up.
    return column >= ColumnCount || Columns(FGrid)[size_t(column)].Hidden;
}

int TPouGridModel::ColumnWidth(int column) const
{
    return column < 0 || column >= ColumnCount ? 0 : Columns(FGrid)[size_t(column)].Width;
}

int TPouGridModel::VisualColumn(int column) const
{
    // The Global Variables table holds Access Variables at 6 and Description at 7, and only these
    // two trade places on screen. Model indexes keep the logical numbers, so the result is for
    // placing header sections, not for addressing cells.
    if (FGrid != vgGlobal)
        return column;
    if (GetColumnType(column) == gcAccessVariable)
        return 7;
    if (GetColumnType(column) == gcDescription)
        return 6;
    return column;
}

bool TPouGridModel::IsFunction() const
{
    return FPou.Kind() == kinFunction;
}

bool TPouGridModel::ProgrammingOnline() const
{
    // A POU without a controller counts as not being programmed online.
    return FPou.Controller() && FPou.Controller()->IsProgrammingOnline();
}

bool TPouGridModel::IsFunctionOutput(const TLine &line) const
{
    return FGrid == vgParameter && IsFunction() && line.Data.Direction == dirOut;
}

// --- filling ---

void TPouGridModel::Refill()
{
    // The reset makes every earlier QModelIndex invalid, and the lines they point to are destroyed
    // below, so no TLine pointer may be kept across a refill.
    beginResetModel();
    // Tells RemoveChildren, UpdateChildNodes and LineChanged to send no row or data signals, since
    // these must not be nested inside a model reset.
    FResetting = true;
    FLines.clear();
    TPOUReferences *collection = Collection();
    if (collection && FGrid != vgGlobal) {
        for (int i = 0; i < collection->Count(); ++i) {
            auto line = std::make_unique<TLine>();
            FillLine(line->Data, *collection->GetItem(i));
            // The line moves into FLines before its children are made. Lines are held by
            // unique_ptr, so their addresses stay fixed while the vector grows; the children's
            // Parent pointers and the model indexes rely on that.
            FLines.push_back(std::move(line));
            TLine &added = *FLines.back();
            // External variables and function block instances get their member lines from the data
            // type alone; the other grids build them from the reference's own members, which carry
            // values and addresses.
            if (FGrid == vgExternal || FGrid == vgFB)
                CreateMemberLines(added, added.Data.DataType);
            else
                UpdateChildNodes(added);
        }
        // The empty entry line has no Reference, which sets it apart from lines that stand for a
        // variable. It is added even when the collection is empty, but not when there is no
        // collection.
        FLines.push_back(std::make_unique<TLine>());
    }
    // Cleared before endResetModel, because listeners run inside that call and changes they
    // trigger must be signalled normally again.
    FResetting = false;
    endResetModel();
    // Comes last so that the remembered counter matches the state the lines were just filled from;
    // otherwise Stale would report a change at once.
    Synchronized();
}

void TPouGridModel::FillLine(TPropertyData &data, TIECReference &reference) const
{
    // Starting from default data keeps values of an earlier fill out of fields that the current
    // grid does not set.
    data = TPropertyData();
    data.Reference = &reference;
    // What comes from the POU's collection is already confirmed, so the line begins as validated.
    data.Validated = true;
    data.Name = reference.Name();
    data.Description = reference.Description;
    // The cast is unchecked and relies on Collection returning the instance collection for this
    // grid. The early return leaves attribute, lengths, initial value and address at their
    // defaults.
    if (FGrid == vgFB) {
        const auto &instance = static_cast<const TIECFunctionBlockInstance &>(reference);
        data.FBType = instance.FBType;
        data.InstanceIndex = instance.InstanceIndex;
        data.DataType = reference.DataType();
        return;
    }
    data.sDataType = reference.GetDefinitionString();
    data.DataType = reference.DataType();
    data.Attribute = reference.Attribute();
    data.VarType = reference.VarType();
    data.Length = reference.VarLength();
    data.FirstIndex = reference.FirstIndex();
    data.LastIndex = reference.LastIndex();
    if (FGrid == vgLocal || FGrid == vgGlobal) {
        data.InitialValue = reference.InitialValue();
        data.IOAddress = int(reference.IOAddress());
    }
    if (FGrid == vgParameter)
        data.Direction = static_cast<const TIECParameter &>(reference).Direction;
    // Replaces the definition string set above with the plain type name, or with nothing when the
    // reference has no data type.
    if (FGrid == vgExternal)
        data.sDataType = reference.DataType() ? reference.DataType()->Name : QString();
}

void TPouGridModel::RemoveChildren(TLine &line)
{
    // beginRemoveRows needs at least one row, so a line without children must leave before the
    // range 0 to size - 1 is formed.
    if (line.Children.empty())
        return;
    if (FResetting) {
        line.Children.clear();
        return;
    }
    beginRemoveRows(IndexOf(&line, 0), 0, int(line.Children.size()) - 1);
    line.Children.clear();
    endRemoveRows();
}

void TPouGridModel::UpdateChildNodes(TLine &line)
{
    TIECReference *reference = line.Data.Reference;
    // Only arrays and structures with a known data type have member lines. A line whose type was
    // changed to a plain one loses its old children here.
    const bool hasMembers =
        reference && reference->DataType() && (reference->VarType() == ivtArray || reference->IsStructure());
    if (!hasMembers) {
        RemoveChildren(line);
        return;
    }
    const int wanted = reference->Members().Count();
    const int have = int(line.Children.size());
    const QModelIndex parent = IndexOf(&line, 0);
    // Existing child lines are reused and only the difference is signalled, so indexes to the
    // remaining rows stay valid. With 5 children and 3 wanted, rows 3 and 4 go; with 2 children
    // and 5 wanted, rows 2 to 4 are added. The begin call has to precede the change to the vector
    // and the end call has to follow it.
    if (have > wanted) {
        if (!FResetting)
            beginRemoveRows(parent, wanted, have - 1);
        line.Children.resize(size_t(wanted));
        if (!FResetting)
            endRemoveRows();
    } else if (have < wanted) {
        if (!FResetting)
            beginInsertRows(parent, have, wanted - 1);
        for (int i = have; i < wanted; ++i) {
            line.Children.push_back(std::make_unique<TLine>());
            line.Children.back()->Parent = &line;
        }
        if (!FResetting)
            endInsertRows();
    }
    // An array's initial value applies to all its elements. It is written into the member
    // references below, so filling the lines also updates the POU's members, not just the display.
    // An empty value leaves the members as they are.
    const bool arrayValue = reference->VarType() == ivtArray && !reference->InitialValue().isEmpty();
    for (int i = 0; i < wanted; ++i) {
        TIECReference *member = reference->Members().GetItem(i);
        TPropertyData &data = line.Children[size_t(i)]->Data;
        // Each child is filled afresh, even a reused one, so anything typed into it but not stored
        // in the member is dropped.
        data = TPropertyData();
        data.Reference = member;
        // The attribute is taken from the line above, not from the member, and so passes down
        // through all nested levels.
        data.Attribute = line.Data.Attribute;
        data.Name = member->Name();
        data.DataType = member->DataType();
        data.Length = member->VarLength();
        data.Description = member->Description;
        if (arrayValue)
            member->SetInitialValue(reference->InitialValue());
        data.InitialValue = member->InitialValue();
        data.IOAddress = int(member->IOAddress());
        data.sDataType = member->DataType() ? member->DataType()->Name : QString();
        data.IsMember = true;
        data.Validated = true;
        // Recursion handles arrays of structures and nested structures. It reads the child's
        // Data.Reference, so it must follow the assignments above.
        UpdateChildNodes(*line.Children[size_t(i)]);
    }
    LineChanged(line);
}

// Builds lines from a type description, without any Reference behind them. It appends without
// clearing and sends no row signals, so it has to run on a line with no children during a model
// reset.
void TPouGridModel::CreateMemberLines(TLine &line, const TIECDataType *type)
{
    if (!type || type->MemberCount() == 0)
        return;
    for (int i = 0; i < type->MemberCount(); ++i) {
        const TIECDataTypeMember *member = type->Member(i);
        auto child = std::make_unique<TLine>();
        child->Parent = &line;
        child->Data.Name = member->Name;
        child->Data.DataType = member->DataType;
        child->Data.sDataType = member->DataType ? member->DataType->Name : QString();
        child->Data.IsMember = true;
        child->Data.Validated = true;
        line.Children.push_back(std::move(child));
        // The child has been moved from by now, so the recursion must reach the line through the
        // vector.
        CreateMemberLines(*line.Children.back(), member->DataType);
    }
}

void TPouGridModel::LineChanged(const TLine &line)
{
    // A line that is not in the tree yields an invalid index and no signal. Otherwise the whole
    // row is reported, from the row header to the last column, because one edit can alter several
    // cells.
    const QModelIndex first = FResetting ? QModelIndex() : IndexOf(&line, 0);
    if (first.isValid())
        emit dataChanged(first, first.siblingAtColumn(columnCount() - 1));
}

bool TPouGridModel::Stale() const
{
    const TIECReferences *collection = Collection();
    // Compares the collection's change counter with the one stored at the last Synchronized call.
    // A grid without a collection is never stale.
    return collection && collection->StructureChanges() != FSeenChanges;
}

void TPouGridModel::Synchronized()
{
    const TIECReferences *collection = Collection();
    FSeenChanges = collection ? collection->StructureChanges() : 0;
}

// --- cell texts ---

QString TPouGridModel::CellText(const TLine &line, int column) const
{
    const TPropertyData &data = line.Data;
    switch (GetColumnType(column)) {
    case gcName:
        return data.Name;
    case gcDataType:
        return data.sDataType;
    case gcAttribute:
        return AttributeToText(data.Attribute);
    case gcIOAddress:
        // Four upper-case hex digits padded with zeros: 2748 becomes 0ABC. Zero and negative
        // addresses mean no address and leave the cell empty.
        return data.IOAddress > 0 ? QStringLiteral("%1").arg(data.IOAddress, 4, 16, QLatin1Char('0')).toUpper()
                                  : QString();
    case gcAccessVariable:
        return data.AccessVariables;
    case gcDescription:
        return data.Description;
    case gcFBType:
        return data.FBType;
    case gcInstanceIndex:
        // The index is shown only for a program's instances, and only on lines backed by a
        // reference, so the entry line stays empty.
        return data.Reference && data.InstanceIndex >= 0 && FPou.Kind() == kinProgram
                   ? QString::number(data.InstanceIndex)
                   : QString();
    case gcDirection:
        return DirectionText(data.Direction);
    case gcInitialValue:
        return data.InitialValue;
    case gcVarType:
        return data.VarType == ivtArray ? QStringLiteral("ARRAY") : QStringLiteral("SINGLE");
    case gcLength:
        // A quantity makes sense only for arrays and strings. The type name is compared in upper
        // case, so String matches as well.
        return data.VarType == ivtArray || data.sDataType.toUpper() == QLatin1String("STRING")
                   ? QString::number(data.Length)
                   : QString();
    default:
        return QString();
    }
}

int TPouGridModel::RowImage(const TLine &line)
{
    // The member test must come first: member lines are also marked validated and would otherwise
    // get image 1.
    return line.Data.IsMember ? 3 : line.Data.Validated ? 1 : 2;
}

// --- QAbstractItemModel ---

int TPouGridModel::TopIndex(const TLine *line) const
{
    // Searches top-level lines only; a member line gives -1.
    for (size_t i = 0; i < FLines.size(); ++i)
        if (FLines[i].get() == line)
            return int(i);
    return -1;
}

TLine *TPouGridModel::LineOf(const QModelIndex &index) const
{
    // The pointer was stored by createIndex in index or IndexOf, so only indexes of this model may
    // be passed in.
    return index.isValid() ? static_cast<TLine *>(index.internalPointer()) : nullptr;
}

QModelIndex TPouGridModel::IndexOf(const TLine *line, int column) const
{
    if (!line)
        return QModelIndex();
    // A member line is numbered within its parent, a top-level line within FLines. The const_cast
    // is there because LineOf later hands the same pointer out as a modifiable line.
    const int position = line->Parent ? line->Index() : TopIndex(line);
    return position < 0 ? QModelIndex() : createIndex(position, column, const_cast<TLine *>(line));
}

QModelIndex TPouGridModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column < 0 || column >= columnCount() || row < 0)
        return QModelIndex();
    if (!parent.isValid())
        return row < TopCount() ? createIndex(row, column, Top(row)) : QModelIndex();
    // Children hang under column 0 only. rowCount and parent follow the same rule, and views
    // depend on the three agreeing.
    if (parent.column() != 0)
        return QModelIndex();
    const TLine *owner = LineOf(parent);
    return row < int(owner->Children.size()) ? createIndex(row, column, owner->Children[size_t(row)].get())
                                             : QModelIndex();
}

QModelIndex TPouGridModel::parent(const QModelIndex &child) const
{
    const TLine *line = LineOf(child);
    return line && line->Parent ? IndexOf(line->Parent, 0) : QModelIndex();
}

int TPouGridModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return TopCount();
    return parent.column() == 0 ? int(LineOf(parent)->Children.size()) : 0;
}

int TPouGridModel::columnCount(const QModelIndex &) const
{
    // Counting starts at 1 because the row header is itself gcNone and would end the loop at once.
    // The External Variables grid stops at column 5, while Local Variables fills the table and
    // stops at ColumnCount.
    int count = 1;
    while (count < ColumnCount && GetColumnType(count) != gcNone)
        ++count;
    return count;
}

QVariant TPouGridModel::data(const QModelIndex &index, int role) const
{
    const TLine *line = LineOf(index);
    if (!line)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return CellText(*line, index.column());
    case Qt::ForegroundRole:
        return QColor(Qt::black);
    case Qt::BackgroundRole:
        return IsGrey(GetColumnType(index.column())) ? QVariant(QColor(0xC0, 0xC0, 0xC0)) : QVariant();
    // Returns the row-state number rather than a picture, and does so for every column of the row.
    case Qt::UserRole:
        return RowImage(*line);
    default:
        return QVariant();
    }
}

QVariant TPouGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    // Sections are logical columns here, so captions stay with their data when VisualColumn places
    // them elsewhere.
    return ColumnCaption(GetColumnType(section));
}

Qt::ItemFlags TPouGridModel::flags(const QModelIndex &index) const
{
    const TLine *line = LineOf(index);
    // An invalid index stands for the free area outside the lines; allowing drops there lets a
    // drag end below the last line.
    if (!line)
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (EditIsAllowed(line, index.column()))
        flags |= Qt::ItemIsEditable;
    // A line that cannot be dragged is no drop target either.
    if (CanDrag(*line))
        flags |= Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    return flags;
}

QStringList TPouGridModel::mimeTypes() const
{
    return {QString::fromLatin1(LinesFormat)};
}

QMimeData *TPouGridModel::mimeData(const QModelIndexList &) const
{
    // The index list is ignored and the payload only names this model by its address, so whoever
    // handles the drop must learn the dragged rows another way. The caller takes ownership of the
    // returned object.
    auto *data = new QMimeData;
    data->setData(QString::fromLatin1(LinesFormat), QByteArray::number(quintptr(this)));
    return data;
}

bool TPouGridModel::IsOwnDrag(const QMimeData *data) const
{
    // Data of another format yields an empty byte array, which never equals the printed address,
    // so foreign drags are refused without a separate format check.
    return data && data->data(QString::fromLatin1(LinesFormat)) == QByteArray::number(quintptr(this));
}
