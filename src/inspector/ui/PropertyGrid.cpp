/*
 * Shows the inspected page as a tree with its values in column 1 and edits them in place. A click
 * on a value runs a button or opens the editor that the delegate builds for the item's kind; the
 * result goes back through setData, and slider moves go straight to the inspector as well. Suffix
 * drop-downs are painted, not real widgets, so painting, hit testing and editor placement must all
 * use the same SuffixWidth. FReleasedAt carries the position of a mouse release to the click
 * handler that follows.
 */
#include "inspector/ui/PropertyGrid.h"

#include "inspector/Inspector.h"
#include "inspector/grid/PropertyEdit.h"
#include "inspector/ui/PropertyGridModel.h"
#include "model/settings/ColorNames.h"
#include "platform/ui/Icons.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QSlider>
#include <QStyledItemDelegate>

namespace {

// The suffix drop-down at the right of a value: 60 pixels, or what its
// longest choice needs.
constexpr int MinSuffixWidth = 60;

// The cast needs a valid index that comes from a TPropertyGridModel itself: an invalid one has no
// model, and a proxy's index would be misread.
const TPropertyItem *ItemAt(const QModelIndex &index)
{
    return static_cast<const TPropertyGridModel *>(index.model())->ItemOf(index);
}

// Callers test this before they use SuffixWidth or SuffixRect, which take the item's existence for
// granted.
bool HasSuffix(const QModelIndex &index)
{
    const TPropertyItem *item = index.column() == 1 ? ItemAt(index) : nullptr;
    return item && !item->Suffixes().isEmpty();
}

QStyle *StyleOf(const QWidget *view)
{
    return view ? view->style() : QApplication::style();
}

// Measures the widest suffix, then asks the style how large a combo box around it has to be. A
// need of 44 pixels gives 60, a need of 74 gives 74.
int SuffixWidth(const QWidget *view, const QModelIndex &index)
{
    const QFontMetrics metrics = view ? view->fontMetrics() : QFontMetrics(QApplication::font());
    int text = 0;
    for (const QString &suffix : ItemAt(index)->Suffixes())
        text = qMax(text, metrics.horizontalAdvance(suffix));
    QStyleOptionComboBox box;
    const QSize needed =
        StyleOf(view)->sizeFromContents(QStyle::CT_ComboBox, &box, QSize(text, metrics.height()), view);
    return qMax(MinSuffixWidth, needed.width());
}

QRect SuffixRect(const QRect &cell, const QWidget *view, const QModelIndex &index)
{
    const int width = SuffixWidth(view, index);
    // QRect::right() is left + width - 1, hence the + 1. A cell at 100 that is 200 wide has
    // right() 299; a width of 60 then starts at 240 and ends at 299.
    return QRect(cell.right() - width + 1, cell.top(), width, cell.height());
}

// Gives up the same width at the right that SuffixRect takes, so value and drop-down share the
// cell without overlapping.
QRect ValueRect(const QRect &cell, const QWidget *view, const QModelIndex &index)
{
    return HasSuffix(index) ? cell.adjusted(0, 0, -SuffixWidth(view, index), 0) : cell;
}

// Line edits for text and colour items, lists for list items, a slider
// 0 .. 100 for slider items. A pick in a list commits at once; a text
// commits with Enter (the delegate's own handling) or when the editor
// loses the focus; a slider reports every move to the inspector and
// commits when released.
class TPropertyDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const auto *model = static_cast<const TPropertyGridModel *>(index.model());
        const TPropertyItem *item = model->ItemOf(index);
        if (item && item->Kind() == TPropertyItemKind::Slider)
            return CreateSlider(parent, *item, index);
        if (item && item->Kind() == TPropertyItemKind::Color)
            return CreateColorList(parent, *item);
        if (!item || item->Kind() != TPropertyItemKind::List)
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto *box = new QComboBox(parent);
        box->setObjectName(QStringLiteral("PropertyList"));
        box->setEditable(item->FreeText());
        // An entry shows PanelCellsShown(line) but carries the stored line as its data, which
        // setEditorData and setModelData work with.
        for (const QString &line : item->Lines())
            box->addItem(PanelCellsShown(line), line);
        // A value that is not in the list gives -1, which leaves a fixed list without a selection;
        // a free-text list shows the value itself instead.
        box->setCurrentIndex(item->Lines().indexOf(item->Value()));
        if (item->FreeText())
            box->setEditText(item->Value());
        CommitWhenPicked(box);
        return box;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *box = qobject_cast<QComboBox *>(editor)) {
            const QString value = index.data(Qt::EditRole).toString();
            const int at = box->findData(value);
            // A value without an entry leaves the box as it was created, so a free text or an
            // unlisted colour stays visible.
            if (at >= 0)
                box->setCurrentIndex(at);
            return;
        }
        // The base class fills line edits and sliders through their user property.
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *box = qobject_cast<QComboBox *>(editor)) {
            // An unchanged list commits nothing. A picked entry gives its
            // stored text, a typed one the text as typed.
            const int picked = box->findText(box->currentText());
            // A typed text that equals a shown entry counts as that entry and gives its data.
            const QString text = picked >= 0 ? box->itemData(picked).toString() : box->currentText();
            if (text != index.data(Qt::EditRole).toString())
                model->setData(index, text);
            return;
        }
        if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            // A line edit is written even when its text is unchanged; the list and the slider
            // compare with the stored text first.
            model->setData(index, line->text());
            return;
        }
        if (auto *slider = qobject_cast<QSlider *>(editor)) {
            const QString text = QString::number(slider->value());
            if (text != index.data(Qt::EditRole).toString())
                model->setData(index, text);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

    // The named colours with their swatches; a colour of no name can be
    // typed ("#FF9900"). Each entry keeps the name the page stores.
    QWidget *CreateColorList(QWidget *parent, const TPropertyItem &item) const
    {
        auto *box = new QComboBox(parent);
        box->setObjectName(QStringLiteral("PropertyColors"));
        box->setEditable(true);
        // Enter on a typed colour must not add it to the list; the text is only read back by
        // setModelData.
        box->setInsertPolicy(QComboBox::NoInsert);
        for (const TColor color : PlainColors()) {
            box->addItem(Icons::ColorSwatch(ToQColor(color)), ColorDisplayName(color), ColorToString(color));
        }
        TColor current = 0;
        // The stored text is turned into a colour and back before the search, so another spelling
        // of a listed colour still finds its entry. With no match the box shows the colour's
        // display name, or the raw text if it is no colour.
        const int at = StringToColor(item.Value(), current) ? box->findData(ColorToString(current)) : -1;
        box->setCurrentIndex(at);
        if (at < 0)
            box->setEditText(StringToColor(item.Value(), current) ? ColorDisplayName(current) : item.Value());
        CommitWhenPicked(box);
        return box;
    }

    // A pick in a list commits at once and closes the list.
    void CommitWhenPicked(QComboBox *box) const
    {
        connect(box, &QComboBox::activated, this, [this, box] {
            auto *self = const_cast<TPropertyDelegate *>(this);
            // The box must be read before it is closed. The signals are not const while this
            // method is, hence the cast.
            emit self->commitData(box);
            emit self->closeEditor(box);
        });
    }

    QWidget *CreateSlider(QWidget *parent, const TPropertyItem &item, const QModelIndex &index) const
    {
        auto *slider = new QSlider(Qt::Horizontal, parent);
        slider->setObjectName(QStringLiteral("PropertySlider"));
        slider->setRange(0, 100);
        // Set before valueChanged is connected, so the starting value is not reported as a change.
        // The range holds a value such as 130 at 100.
        slider->setValue(TextToIntDef(item.Value(), 0));
        // A slider does not fill its background by itself, and the cell's text would show through.
        slider->setAutoFillBackground(true);
        auto *model = const_cast<TPropertyGridModel *>(static_cast<const TPropertyGridModel *>(index.model()));
        // The slot runs long after this call. A persistent index follows its row and turns invalid
        // on a model reset, where a plain index would go stale.
        const QPersistentModelIndex at(index);
        connect(slider, &QSlider::valueChanged, this, [model, at](int value) {
            if (const TPropertyItem *current = model->ItemOf(at))
                model->Inspector().Change(*current, QString::number(value));
        });
        // The handler does not close the slider, so it can be dragged again. Keyboard steps emit
        // no sliderReleased and reach the inspector through valueChanged.
        connect(slider, &QSlider::sliderReleased, this,
                [this, slider] { emit const_cast<TPropertyDelegate *>(this)->commitData(slider); });
        return slider;
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!HasSuffix(index))
            return QStyledItemDelegate::paint(painter, option, index);
        const QRect suffix = SuffixRect(option.rect, option.widget, index);
        QStyleOptionViewItem value = option;
        // The narrower rectangle makes a long value end before the drop-down and not run beneath
        // it.
        value.rect = option.rect.adjusted(0, 0, -suffix.width(), 0);
        QStyledItemDelegate::paint(painter, value, index);
        QStyleOptionComboBox box;
        // initFrom also copies the whole widget's rectangle, so the drop-down's own rectangle has
        // to be set after it.
        box.initFrom(option.widget);
        box.rect = suffix;
        box.currentText = ItemAt(index)->Suffix();
        QStyle *style = StyleOf(option.widget);
        // The complex control draws only the frame and the arrow; the current suffix is drawn by
        // the label control after it.
        style->drawComplexControl(QStyle::CC_ComboBox, &box, painter, option.widget);
        style->drawControl(QStyle::CE_ComboBoxLabel, &box, painter, option.widget);
    }

    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        const auto *mouse = event->type() == QEvent::MouseButtonRelease ? static_cast<QMouseEvent *>(event) : nullptr;
        // The event and option.rect both use viewport coordinates and can be compared directly.
        // Presses, and releases beside the drop-down, keep their usual handling.
        if (!mouse || !HasSuffix(index) ||
            !SuffixRect(option.rect, option.widget, index).contains(mouse->position().toPoint()))
            return QStyledItemDelegate::editorEvent(event, model, option, index);
        // The menu of suffixes below the drop-down; a pick commits again.
        QMenu menu;
        for (const QString &suffix : ItemAt(index)->Suffixes())
            menu.addAction(suffix);
        const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
        const QPoint below = SuffixRect(option.rect, option.widget, index).bottomLeft();
        // A global position is needed for the menu, hence the mapping. A dismissed menu returns
        // null and leaves the suffix as it was.
        if (QAction *picked = menu.exec(view ? view->viewport()->mapToGlobal(below) : below))
            static_cast<TPropertyGridModel *>(model)->SetSuffix(index, picked->text());
        // The view emits clicked even after a handled release, which is why the grid's click
        // handler tests the suffix rectangle again.
        return true;
    }

    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override
    {
        // With the full cell the editor would cover the drop-down.
        QStyleOptionViewItem value = option;
        value.rect = ValueRect(option.rect, option.widget, index);
        QStyledItemDelegate::updateEditorGeometry(editor, value, index);
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Room for the list's frame when a row becomes a list.
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // A font 16 pixels high gives rows of at least 24. The tree uses uniform row heights, so
        // one row's hint serves for all.
        size.setHeight(qMax(size.height(), option.fontMetrics.height() + 8));
        return size;
    }
};

} // namespace

TPropertyGrid::TPropertyGrid(TInspector &inspector, QWidget *parent) : QTreeView(parent)
{
    setObjectName(QStringLiteral("view"));
    FModel = new TPropertyGridModel(inspector, this);
    // Set without a proxy in between, because the delegate and the helpers cast index.model() to
    // TPropertyGridModel.
    setModel(FModel);
    setItemDelegate(new TPropertyDelegate(this));
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    setAlternatingRowColors(false);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // None of these triggers covers the first click on an unselected row; the clicked handler
    // below does that for values.
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    header()->setStretchLastSection(true);
    header()->setSectionResizeMode(0, QHeaderView::Interactive);
    header()->hide();
    setIndentation(12);
    // The panel's size is the user's: a page never widens its dock.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // Connected after setModel, so the view has done its own reset and dropped the old expansion
    // before PageChanged expands the new rows.
    connect(FModel, &QAbstractItemModel::modelReset, this, &TPropertyGrid::PageChanged);
    // A click on a value starts its editor at once; on a button item's
    // value it runs the button; one on its suffix has picked a suffix instead.
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (index.column() != 1)
            return;
        if (HasSuffix(index) && SuffixRect(visualRect(index), this, index).contains(FReleasedAt))
            return;
        TPropertyItem *item = FModel->ItemOf(index);
        // A read-only button does not run; it falls through to the flags test like any other item.
        if (item && item->Kind() == TPropertyItemKind::Button && !item->ReadOnly())
            FModel->Inspector().Execute(*item);
        else if (FModel->flags(index) & Qt::ItemIsEditable)
            edit(index);
    });
}

void TPropertyGrid::mouseReleaseEvent(QMouseEvent *event)
{
    // Stored before the base class runs, because that call emits clicked, whose handler reads the
    // position.
    FReleasedAt = event->position().toPoint();
    QTreeView::mouseReleaseEvent(event);
}

void TPropertyGrid::PageChanged()
{
    expandAll();
    // The captions' column fits its longest caption.
    resizeColumnToContents(0);
    // A caption column fitted to 90 pixels becomes 107, one fitted to 120 becomes 128.
    setColumnWidth(0, qMax(columnWidth(0) + 8, 107));
}

void TPropertyGrid::EditItem(const TPropertyItem *item)
{
    // An item for which the model has no index starts no edit.
    const QModelIndex at = FModel->IndexOf(item);
    if (!at.isValid())
        return;
    setCurrentIndex(at);
    edit(at);
}

// Finds the open editor among the direct children of the viewport by the three widget kinds the
// delegate works with. The visibility test passes over closed editors, which Qt hides first and
// deletes later.
QWidget *TPropertyGrid::ActiveEditor() const
{
    if (state() != QAbstractItemView::EditingState)
        return nullptr;
    for (QWidget *child : viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child->isVisible() &&
            (qobject_cast<QLineEdit *>(child) || qobject_cast<QComboBox *>(child) || qobject_cast<QSlider *>(child)))
            return child;
    return nullptr;
}

// Closes the editor without a commit, so typed text is dropped; without an open editor it does
// nothing. Slider moves that have already reached the inspector are not taken back here.
void TPropertyGrid::CancelEdit()
{
    if (QWidget *editor = ActiveEditor())
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}
