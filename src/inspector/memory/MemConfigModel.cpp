/*
 * Shows a controller's memory areas as a tree with a caption and a quantity column, and carries
 * edited quantities of the user area back to it. Edits pass through two stages: EndEdit checks and
 * changes node texts only, then MakeChange has ValidateChanging turn those texts into the groups'
 * pending lengths, lets the area check them and applies the change. Cells show numbers of
 * variables while groups store lengths, with VarLength converting between the two. The tree holds
 * raw pointers to the groups, which must therefore outlive its use of them.
 */
#include "inspector/memory/MemConfigModel.h"

#include "hardware/catalog/DeviceProfile.h"
#include "hardware/devices/Device.h"
#include "hardware/devices/Devices.h"
#include "model/globals/GlobalDBEditor.h"
#include "model/globals/GlobalDataBlock.h"
#include "platform/Dialogs.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"
#include "project/controller/ControllerHosts.h"
#include "project/controller/IOAreaAdapter.h"

#include <QFont>

namespace {

// Turns a length into a number of variables: 64 with a VarLength of 4 gives 16. A remainder is
// dropped, and a VarLength of zero or less gives 0 instead of a division by zero.
int Quantity(int length, const TIECGlobalVariables &group)
{
    return group.VarLength > 0 ? length / group.VarLength : 0;
}

// A group of INT and WORD reads "INT/WORD", with " (bytes)" added when it is free. Without types
// the result is the bare "Unknown", free or not.
QString GroupCaption(const TIECGlobalVariables &group)
{
    QStringList names;
    for (const TIECDataType *type : group.DataTypes)
        names << type->Name;
    if (names.isEmpty())
        return _("Unknown");
    return names.join(QLatin1Char('/')) + (group.IsFree ? QStringLiteral(" (bytes)") : QString());
}

TMemConfigNode &AddChild(TMemConfigNode &parent, const QString &caption, const QString &value)
{
    // Nodes are held by pointer, so their addresses survive growth of the vector. Parent,
    // DependencyNode and the model indexes rely on that.
    parent.Children.push_back(std::make_unique<TMemConfigNode>());
    TMemConfigNode &node = *parent.Children.back();
    node.Parent = &parent;
    node.Caption = caption;
    node.Value = value;
    return node;
}

// Nodes do not store their row, so it is searched by address; -1 means not among these siblings,
// which IndexOf turns into an invalid index.
int RowOf(const TMemConfigNode &node, const std::vector<std::unique_ptr<TMemConfigNode>> &siblings)
{
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == &node)
            return int(i);
    return -1;
}

} // namespace

TMemConfigModel::TMemConfigModel(TController &controller, QObject *parent)
    : QAbstractItemModel(parent), FController(controller)
{
    // The user area has to be added last: GroupNode, ValidateChanging and DefaultValues reach it
    // as FRoots.back().
    BuildIOArea();
    BuildGroups(AddRoot(controller.GlobalDB()->SystemArea.Name), controller.GlobalDB()->SystemArea, false);
    BuildGroups(AddRoot(controller.GlobalDB()->UserArea.Name), controller.GlobalDB()->UserArea, true);
}

TMemConfigModel::~TMemConfigModel() = default;

bool TMemConfigModel::Editable() const
{
    // Asked anew whenever flags runs, so going online or offline needs no rebuild of the tree.
    return !FController.IsProgrammingOnline();
}

TMemConfigNode &TMemConfigModel::AddRoot(const QString &caption)
{
    FRoots.push_back(std::make_unique<TMemConfigNode>());
    // The area's name serves as the translation key.
    FRoots.back()->Caption = _(caption);
    return *FRoots.back();
}

void TMemConfigModel::BuildIOArea()
{
    TMemConfigNode &root = AddRoot(FController.GlobalDB()->IOArea.Name);
    const TDevices &devices = *FController.Devices();
    for (int i = 0; i < devices.Count(); ++i) {
        const TDevice &device = *devices[i];
        // A device without variable sets gets no slot node, which would otherwise stand empty.
        if (device.Variables.empty())
            continue;
        const QString profile = device.Profile ? device.Profile->Name : QString();
        TMemConfigNode &node =
            AddChild(root, _("Slot ") + QString::number(device.VirtualSlot) + QStringLiteral(" - ") + profile, {});
        // Sets for which the adapter has no group are left out. These nodes receive no Data and no
        // ValueType, being for display.
        for (const IIOVariableSet *set : device.Variables)
            if (const TIECGlobalVariables *group = FController.DeviceHost().IOAreaAdapter().Group(set)) {
                const QString quantity = QString::number(Quantity(group->Length, *group));
                AddChild(node, GroupCaption(*group) + QStringLiteral("  ") + group->Prefix, quantity);
            }
    }
}

void TMemConfigModel::BuildGroups(TMemConfigNode &root, const TMemoryArea &area, bool editable)
{
    for (int i = 0; i < area.Count(); ++i) {
        TIECGlobalVariables *group = area.GetItem(i);
        TMemConfigNode &node = AddChild(root, GroupCaption(*group), QString::number(Quantity(group->Length, *group)));
        if (!editable)
            continue;
        node.Data = group;
        // A group without a retentive part becomes a single cell that takes multiples of four.
        // Otherwise the total is split into two cells that take even numbers, and the total itself
        // gets no ValueType because it follows from them.
        if (group->RetentiveLength <= 0) {
            node.ValueType = vtNumberEvenFour;
            continue;
        }
        // For example, Length 400, RetentiveLength 100 and VarLength 2 give a total of 200, shown
        // as 150 non-retentive and 50 retentive.
        const int retentive = Quantity(group->RetentiveLength, *group);
        const int total = Quantity(group->Length, *group);
        // The order is fixed: ValidateChanging reads child 1 as the retentive half, and
        // DefaultValues fills both halves by position.
        for (const auto &[caption, value] :
             {std::pair{_("(non-retentive)"), total - retentive}, std::pair{_("(retentive)"), retentive}}) {
            TMemConfigNode &half = AddChild(node, node.Caption + QLatin1Char(' ') + caption, QString::number(value));
            half.ValueType = vtNumberEven;
            half.Data = group;
            // Leads an edit of this half to the total that Save has to recompute.
            half.DependencyNode = &node;
        }
    }
}

// Searches the direct children of the user root only, so a split group gives its total node
// although both halves carry the same Data.
TMemConfigNode *TMemConfigModel::GroupNode(const TIECGlobalVariables *group) const
{
    for (const auto &node : FRoots.back()->Children)
        if (node->Data == group)
            return node.get();
    return nullptr;
}

void TMemConfigModel::EndEdit(TMemConfigNode &node, const QString &text)
{
    if (node.ValueType == vtNone)
        return;
    const QString trimmed = text.trimmed();
    // An emptied cell is no quantity: it keeps what it held.
    if (trimmed.isEmpty())
        return;
    const int number = trimmed.toInt();
    // Comparing with zero also catches odd negative numbers, whose remainder is -1 and not 1.
    if (node.ValueType == vtNumberEven && number % 2 != 0) {
        Dialogs().ShowMessage(_("An even number is required."));
        return;
    }
    if (node.ValueType == vtNumberEvenFour && number % 4 != 0) {
        Dialogs().ShowMessage(_("A multiple of four number is required."));
        return;
    }
    // An unchanged text returns here, before the node is marked as changed or the views are told.
    if (trimmed == node.Value)
        return;
    // The new text is passed along because node.Value still holds the old one at this point.
    if (node.DependencyNode && !Save(node, trimmed))
        return;
    node.Value = trimmed;
    node.Changed = true;
    NodeChanged(node);
}

// Recomputes the total as the new text plus the stored value of the other half: with halves of 150
// and 50, typing 60 into the second gives 210. Only the total's text changes; the group stays as
// it is until ValidateChanging.
bool TMemConfigModel::Save(TMemConfigNode &node, const QString &newText)
{
    TMemConfigNode *total = node.DependencyNode;
    if (!total)
        return true;
    int sum = newText.trimmed().toInt();
    for (const auto &half : total->Children)
        if (half.get() != &node)
            sum += half->Value.trimmed().toInt();
    total->Value = QString::number(sum);
    NodeChanged(*total);
    return true;
}

// Zero is a valid quantity, a negative number is not. `quantity` is written even on failure, so it
// may be used only after a true result. The "User/" in the message fits because both callers'
// nodes come from the user root.
bool TMemConfigModel::ReadQuantity(const TMemConfigNode &node, int &quantity) const
{
    bool ok = false;
    QString text = node.Value;
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    quantity = text.toInt(&ok);
    if (ok && quantity >= 0)
        return true;
    Dialogs().ShowMessage(QStringLiteral("User/") + node.Caption + QStringLiteral(":\r\n") +
                          _("Invalid quantity value."));
    return false;
}

// Moves the cell texts into the groups' pending lengths and then has the area judge them together.
// An unreadable quantity ends the loop at once, with the groups before it already holding new
// pending lengths; their Length is not touched here.
bool TMemConfigModel::ValidateChanging()
{
    TMemoryArea &area = FController.GlobalDB()->UserArea;
    for (const auto &node : FRoots.back()->Children) {
        TIECGlobalVariables *group = node->Data;
        if (!group)
            continue;
        int quantity = 0;
        if (!ReadQuantity(*node, quantity))
            return false;
        // Back from number to length: 210 variables with a VarLength of 2 give 420.
        group->ChangingLength = quantity * group->VarLength;
        // Holds for groups shown as a single cell; a split group overwrites it below.
        group->RetentiveChangingLength = group->RetentiveLength;
        // Two children mark a split group. Only the retentive half is read, as the total already
        // includes the other one.
        if (node->Children.size() == 2) {
            int retentive = 0;
            if (!ReadQuantity(*node->Children[1], retentive))
                return false;
            group->RetentiveChangingLength = retentive * group->VarLength;
        }
    }
    if (!area.ValidateChange()) {
        Dialogs().ShowMessage(area.Msg);
        return false;
    }
    return true;
}

// Validation comes first because it fills the pending lengths from the cells. Each failure shows
// its own message and returns false, so the caller need not report it again.
bool TMemConfigModel::MakeChange()
{
    TMemoryArea &area = FController.GlobalDB()->UserArea;
    if (!ValidateChanging())
        return false;
    if (!area.MakeChange()) {
        Dialogs().ShowMessage(area.Msg);
        return false;
    }
    // The editor is optional: without one the change still counts as made.
    if (IGlobalDBEditor *editor = GlobalDBEditor())
        editor->RefreshGrid();
    return true;
}

// Puts the default quantities into the cells only; the groups take them over through a later
// MakeChange. A default of 200 with 50 retentive shows as 200, 150 and 50 in a split group, and as
// 200 alone in a single cell.
void TMemConfigModel::DefaultValues()
{
    for (const auto &node : FRoots.back()->Children) {
        const TIECGlobalVariables *group = node->Data;
        if (!group)
            continue;
        const int quantity = Quantity(group->DefaultLength, *group);
        node->Value = QString::number(quantity);
        if (node->Children.size() == 2) {
            const int retentive = Quantity(group->RetentiveDefaultLength, *group);
            node->Children[0]->Value = QString::number(quantity - retentive);
            node->Children[1]->Value = QString::number(retentive);
        }
    }
    // One reset stands in for a dataChanged per cell. The node objects themselves stay the same.
    beginResetModel();
    endResetModel();
}

// Reports both cells of the row: dataChanged wants the left one first, so the index is made for
// column 1 and its sibling in column 0 opens the range.
void TMemConfigModel::NodeChanged(const TMemConfigNode &node)
{
    const QModelIndex at = IndexOf(&node, 1);
    emit dataChanged(at.siblingAtColumn(0), at);
}

TMemConfigNode *TMemConfigModel::NodeOf(const QModelIndex &index) const
{
    // The pointer is the one that createIndex stored in index or IndexOf, so only indexes of this
    // model may be passed in.
    return index.isValid() ? static_cast<TMemConfigNode *>(index.internalPointer()) : nullptr;
}

QModelIndex TMemConfigModel::IndexOf(const TMemConfigNode *node, int column) const
{
    if (!node)
        return QModelIndex();
    // A root has no Parent, so its siblings are the roots themselves.
    const int row = node->Parent ? RowOf(*node, node->Parent->Children) : RowOf(*node, FRoots);
    return row < 0 ? QModelIndex() : createIndex(row, column, const_cast<TMemConfigNode *>(node));
}

QModelIndex TMemConfigModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column < 0 || column > 1)
        return QModelIndex();
    const auto &list = parent.isValid() ? NodeOf(parent)->Children : FRoots;
    return row < int(list.size()) ? createIndex(row, column, list[size_t(row)].get()) : QModelIndex();
}

QModelIndex TMemConfigModel::parent(const QModelIndex &child) const
{
    const TMemConfigNode *node = NodeOf(child);
    // Children hang below column 0 only, so the parent index must name that column; rowCount
    // likewise reports no rows under column 1.
    return node && node->Parent ? IndexOf(node->Parent, 0) : QModelIndex();
}

int TMemConfigModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(FRoots.size());
    return parent.column() == 0 ? int(NodeOf(parent)->Children.size()) : 0;
}

int TMemConfigModel::columnCount(const QModelIndex &) const
{
    return 2;
}

QVariant TMemConfigModel::data(const QModelIndex &index, int role) const
{
    const TMemConfigNode *node = NodeOf(index);
    if (!node)
        return QVariant();
    // An editor opens with the same text that the cell shows.
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return index.column() == 0 ? node->Caption : node->Value;
    if (role == Qt::ToolTipRole && index.column() == 0)
        return node->Caption;
    // Only the captions of the area roots stand out in bold and underline.
    if (role == Qt::FontRole && !node->Parent && index.column() == 0) {
        QFont font;
        font.setBold(true);
        font.setUnderline(true);
        return font;
    }
    return QVariant();
}

QVariant TMemConfigModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    return section == 0 ? _("Memory Regions") : _("Variables Quantity");
}

Qt::ItemFlags TMemConfigModel::flags(const QModelIndex &index) const
{
    const TMemConfigNode *node = NodeOf(index);
    if (!node)
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The total of a split group stays locked here because BuildGroups gives it no ValueType; its
    // halves are edited instead.
    if (Editable() && index.column() == 1 && node->Parent && node->ValueType != vtNone)
        flags |= Qt::ItemIsEditable;
    return flags;
}
