/*
 * Presents the inspector's current page to Qt views as a two-level tree without copying it: rows,
 * texts and flags are read from the page on each call. An index holds only numbers, its row and,
 * in the internal id, its category, so it is turned back into an item by looking the page up
 * again. Edits travel the other way, from setData and SetSuffix into the inspector, which accepts
 * or refuses them; the model then announces the cell so that views read it again. Both share one
 * flag that keeps a commit from starting inside another.
 */
#include "inspector/ui/PropertyGridModel.h"

#include "inspector/Inspector.h"
#include "model/settings/ColorNames.h"
#include "platform/ui/Icons.h"

#include <QBrush>
#include <QFont>
#include <QScopeGuard>

namespace {

// Category rows carry no parent; item rows carry their category's number
// plus one.
constexpr quintptr CategoryRow = 0;

} // namespace

// One character replaces one character in the function's own copy, so the length and all positions
// in the text stay as they were.
QString PanelCellsShown(QString text)
{
    // The panel's character 0x81 (a filled cell) has no glyph of its own.
    return text.replace(QChar(0x81), QChar(0x2588));
}

TPropertyGridModel::TPropertyGridModel(TInspector &inspector, QObject *parent)
    : QAbstractItemModel(parent), FInspector(inspector)
{
    // Rows are read live from the page, so indexes made for the old page mean nothing for the new
    // one. The reset makes views drop them and ask again.
    connect(&FInspector, &TInspector::PageChanged, this, [this] {
        beginResetModel();
        endResetModel();
    });
    connect(&FInspector, &TInspector::ItemChanged, this, [this](const TPropertyItem *item) {
        // An item that is not on the page gives an invalid index and nothing is announced. IndexOf
        // defaults to column 1, so only the value cell is refreshed.
        const QModelIndex at = IndexOf(item);
        if (at.isValid())
            emit dataChanged(at, at);
    });
}

TPropertyItem *TPropertyGridModel::ItemOf(const QModelIndex &index) const
{
    if (!index.isValid() || index.internalId() == CategoryRow)
        return nullptr;
    const TPropertyPage &page = FInspector.Page();
    const int category = int(index.internalId()) - 1;
    // An index can outlive the page it was made for, for example when an edit empties the page.
    // Both numbers are checked against the page as it is now.
    if (category >= page.Count() || index.row() >= page.Category(category).Count())
        return nullptr;
    return &page.Category(category).Item(index.row());
}

QModelIndex TPropertyGridModel::IndexOf(const TPropertyItem *item, int column) const
{
    const TPropertyPage &page = FInspector.Page();
    for (int c = 0; c < page.Count(); ++c)
        for (int i = 0; i < page.Category(c).Count(); ++i)
            if (&page.Category(c).Item(i) == item)
                return createIndex(i, column, quintptr(c + 1));
    return {};
}

QModelIndex TPropertyGridModel::index(int row, int column, const QModelIndex &parent) const
{
    if (!hasIndex(row, column, parent))
        return {};
    if (!parent.isValid())
        return createIndex(row, column, CategoryRow);
    // hasIndex has already refused parents without rows, so the parent here is a category. Items
    // of category 1 carry id 2, and parent() subtracts the one again.
    return createIndex(row, column, quintptr(parent.row() + 1));
}

QModelIndex TPropertyGridModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == CategoryRow)
        return {};
    return createIndex(int(child.internalId()) - 1, 0, CategoryRow);
}

int TPropertyGridModel::rowCount(const QModelIndex &parent) const
{
    const TPropertyPage &page = FInspector.Page();
    if (!parent.isValid())
        return page.Count();
    // Only column 0 of a category has children; items are leaves. The answer must agree with
    // parent(), which returns column 0.
    if (parent.internalId() != CategoryRow || parent.column() != 0 || parent.row() >= page.Count())
        return 0;
    return page.Category(parent.row()).Count();
}

int TPropertyGridModel::columnCount(const QModelIndex &) const
{
    return 2;
}

QVariant TPropertyGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const TPropertyItem *item = ItemOf(index);
    if (!item) {
        if (role == Qt::DisplayRole && index.column() == 0)
            return FInspector.Page().Category(index.row()).Caption();
        if (role == Qt::BackgroundRole)
            return QBrush(ToQColor(clMoneyGreen));
        if (role == Qt::FontRole) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    }
    TColor color = 0;
    // The text is parsed only for the value cell of a colour item. A value that does not parse is
    // shown as plain text, without a swatch.
    const bool isColor =
        index.column() == 1 && item->Kind() == TPropertyItemKind::Color && StringToColor(item->Value(), color);
    switch (role) {
    case Qt::DisplayRole:
        // A colour reads as people name it, beside a swatch; the page
        // keeps the stored name.
        if (isColor)
            return ColorDisplayName(color);
        if (index.column() == 1)
            return PanelCellsShown(item->Value());
        // Only captions get here, so they read the same in both roles: level 2 is indented by 8
        // spaces.
        [[fallthrough]];
    case Qt::EditRole:
        // The editor gets the stored text, not the colour's display name or the block character,
        // because its text is what setData commits.
        if (index.column() == 1)
            return item->Value();
        return item->Level() > 0 ? QString(4 * item->Level(), QLatin1Char(' ')) + item->Caption() : item->Caption();
    case Qt::DecorationRole:
        return isColor ? QVariant(Icons::ColorSwatch(ToQColor(color))) : QVariant();
    case Qt::ToolTipRole:
        if (isColor)
            return ColorDisplayName(color);
        return index.column() == 1 ? item->Value() : QVariant();
    case Qt::ForegroundRole:
        return QBrush(index.column() == 1 ? QColor(Qt::darkBlue) : QColor(Qt::black));
    default:
        return {};
    }
}

Qt::ItemFlags TPropertyGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const TPropertyItem *item = ItemOf(index);
    if (item && index.column() == 1 && !item->ReadOnly() && item->Kind() != TPropertyItemKind::Button)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool TPropertyGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    TPropertyItem *item = ItemOf(index);
    if (!item || role != Qt::EditRole || FCommitting)
        return false;
    FCommitting = true;
    // Runs after the dataChanged below, so a commit that a view starts while it refreshes is
    // refused too. Were the flag left set, no later commit would get through.
    const auto done = qScopeGuard([this] { FCommitting = false; });
    const bool accepted = FInspector.Edit(*item, value.toString());
    // The page may have been emptied meanwhile; a refused item shows its
    // old text again.
    if (ItemOf(index) == item)
        emit dataChanged(index, index);
    return accepted;
}

bool TPropertyGridModel::SetSuffix(const QModelIndex &index, const QString &suffix)
{
    TPropertyItem *item = ItemOf(index);
    if (!item || item->Suffixes().isEmpty() || FCommitting)
        return false;
    FCommitting = true;
    const auto done = qScopeGuard([this] { FCommitting = false; });
    const bool accepted = FInspector.SuffixEdit(*item, suffix);
    // Announced after a refusal as well, provided that the index still leads to the same item.
    // Only addresses are compared, so `item` is not read after the edit.
    if (ItemOf(index) == item)
        emit dataChanged(index, index);
    return accepted;
}
