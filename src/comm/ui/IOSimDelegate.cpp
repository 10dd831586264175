/*
 * Draws and edits the value column of the I/O simulator's tree. An item carries its point, raw
 * value and forced flag in roles, and paint chooses a switch, a lamp or text from the point's
 * style and direction. An analog input has a slider instead, whose every move goes straight into
 * the model and then to the write callback, so there is no separate commit. Cells without a point
 * and other columns are left to the standard delegate.
 */
#include "comm/ui/IOSimDelegate.h"

#include "comm/online/SimPoint.h"
#include "platform/Translate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSlider>
#include <QTreeView>

namespace {

// An analog input's editor: the slider over the raw range and the value it
// stands for.
class TSimSlider : public QWidget {
public:
    TSimSlider(const TSimPoint &point, QWidget *parent) : QWidget(parent), FPoint(point)
    {
        // The cell below is painted with text too, which the editor has to cover.
        setAutoFillBackground(true);
        FSlider = new QSlider(Qt::Horizontal, this);
        FSlider->setObjectName(QStringLiteral("SimSlider"));
        FSlider->setRange(0, point.Divisions());
        // A sixteenth of the range per page: 4000 divisions give 250. With 10 the division yields
        // 0, so qMax keeps the step at 1.
        FSlider->setPageStep(qMax(1, point.Divisions() / 16));
        FLabel = new QLabel(this);
        // Room for a long text is reserved, so the slider does not change its length as digits
        // come and go.
        FLabel->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000 (-0000.00 mA)")));
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(2, 0, 2, 0);
        layout->addWidget(FSlider, 1);
        layout->addWidget(FLabel);
        connect(FSlider, &QSlider::valueChanged, this, [this](int raw) { ShowValue(raw); });
        // The slider already stands at 0, so no valueChanged has filled the label yet.
        ShowValue(0);
    }
    QSlider *Slider() const { return FSlider; }
    void ShowValue(int raw) { FLabel->setText(TIOSimDelegate::AnalogText(FPoint, raw)); }

private:
    // Held by reference: the point has to outlive the editor.
    const TSimPoint &FPoint;
    QSlider *FSlider;
    QLabel *FLabel;
};

QRect Centered(const QRect &cell, int width, int height)
{
    // Four pixels in from the left and centered vertically: a height of 16 in a cell of 22 starts
    // 3 pixels down.
    return QRect(cell.left() + 4, cell.top() + (cell.height() - height) / 2, width, height);
}

// A forced point is outlined in red and says so after its state, as the
// watch and the ladder do.
const QColor ForcedColor(0xD0, 0x10, 0x10);

QString StateText(bool on, bool forced)
{
    const QString state = on ? _("On") : _("Off");
    return forced ? state + QStringLiteral(" (f)") : state;
}

// A device's caption: a top-level row, whose first column spans it.
bool IsDeviceCaption(const QModelIndex &index)
{
    return index.isValid() && !index.parent().isValid() && index.column() == 0;
}

} // namespace

TIOSimDelegate::TIOSimDelegate(TWrite write, QObject *parent) : QStyledItemDelegate(parent), FWrite(std::move(write))
{
}

TSimPoint *TIOSimDelegate::PointOf(const QModelIndex &index)
{
    // An item without this role yields null, which the callers take as "no point here".
    return static_cast<TSimPoint *>(index.data(PointRole).value<void *>());
}

QString TIOSimDelegate::AnalogText(const TSimPoint &point, int raw)
{
    // Two decimals, then the suffix if there is one: a raw 100 that scales to 2.5 with the suffix
    // mA reads "100 (2.50 mA)".
    QString scaled = QString::number(point.Scaled(raw), 'f', 2);
    if (!point.Suffix().isEmpty())
        scaled += QLatin1Char(' ') + point.Suffix();
    return QString::number(raw) + QStringLiteral(" (") + scaled + QLatin1Char(')');
}

void TIOSimDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const TSimPoint *point = PointOf(index);
    if (!point || index.column() != 1) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem plain = option;
    initStyleOption(&plain, index);
    // The text is cleared so that only the cell's background is drawn before the switch, lamp or
    // scaled value goes on top.
    plain.text.clear();
    QStyledItemDelegate::paint(painter, plain, QModelIndex());
    const int raw = index.data(ValueRole).toInt();
    const bool forced = index.data(ForcedRole).toBool();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (point->Style() == spsDigital && point->IsInput())
        PaintSwitch(painter, option.rect, raw != 0, forced);
    else if (point->Style() == spsDigital)
        PaintLamp(painter, option.rect, raw == 1, forced);
    else
        painter->drawText(option.rect.adjusted(4, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, AnalogText(*point, raw));
    painter->restore();
}

void TIOSimDelegate::PaintSwitch(QPainter *painter, const QRect &cell, bool on, bool forced) const
{
    const QRect track = Centered(cell, 44, qMin(cell.height() - 4, 16));
    painter->setPen(forced ? QPen(ForcedColor, 2) : QPen(QColor(0x60, 0x60, 0x60)));
    painter->setBrush(on ? QColor(0x3C, 0xA0, 0x3C) : QColor(0xC8, 0xC8, 0xC8));
    painter->drawRoundedRect(track, track.height() / 2.0, track.height() / 2.0);
    // In a cell 22 high the track is 16 and the knob 12. QRect::right() is the last pixel inside,
    // so the extra 1 leaves the same 2-pixel gap on the right as on the left.
    const int knob = track.height() - 4;
    const QRect thumb(on ? track.right() - knob - 1 : track.left() + 2, track.top() + 2, knob, knob);
    painter->setBrush(Qt::white);
    painter->drawEllipse(thumb);
    painter->setPen(forced ? ForcedColor : QColor(Qt::black));
    painter->drawText(QRect(track.right() + 6, cell.top(), 80, cell.height()), Qt::AlignVCenter, StateText(on, forced));
}

void TIOSimDelegate::PaintLamp(QPainter *painter, const QRect &cell, bool on, bool forced) const
{
    // At most 14 across; a lower cell keeps 2 pixels free above and below, so a height of 16 gives
    // 12.
    const int size = qMin(cell.height() - 4, 14);
    const QRect lamp = Centered(cell, size, size);
    painter->setPen(forced ? QPen(ForcedColor, 2) : QPen(QColor(0x40, 0x40, 0x40)));
    painter->setBrush(on ? QColor(0xF0, 0x30, 0x20) : QColor(0x70, 0x20, 0x20));
    painter->drawEllipse(lamp);
    painter->setPen(forced ? ForcedColor : QColor(Qt::black));
    painter->drawText(QRect(lamp.right() + 6, cell.top(), 80, cell.height()), Qt::AlignVCenter, StateText(on, forced));
}

void TIOSimDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    // The base class uses this for painting and for sizeHint alike, so a caption's measured height
    // matches how it is drawn.
    QStyledItemDelegate::initStyleOption(option, index);
    if (IsDeviceCaption(index))
        option->features |= QStyleOptionViewItem::WrapText;
}

QSize TIOSimDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // A viewport 300 wide with an indentation of 20 measures a caption against 280.
    QStyleOptionViewItem wrapped = option;
    // The view asks for a row's height without a width; a caption wraps
    // to the width its row takes in the view.
    if (const auto *view = qobject_cast<const QTreeView *>(option.widget); view && IsDeviceCaption(index))
        wrapped.rect = QRect(0, 0, view->viewport()->width() - (view->rootIsDecorated() ? view->indentation() : 0),
                             QWIDGETSIZE_MAX);
    QSize size = QStyledItemDelegate::sizeHint(wrapped, index);
    // The switch needs a cell of at least 20 to reach its full height of 16.
    size.setHeight(qMax(size.height(), 22));
    return size;
}

QWidget *TIOSimDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const
{
    TSimPoint *point = PointOf(index);
    if (!point || index.column() != 1 || point->Style() != spsAnalog || !point->IsInput())
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto *editor = new TSimSlider(*point, parent);
    // The editor can stay open while rows come and go; a persistent index follows its row and
    // turns invalid when the row is removed.
    const QPersistentModelIndex at(index);
    // The model is updated before the callback runs. The callback is called even if the row is
    // gone, so the point must still exist then.
    connect(editor->Slider(), &QSlider::valueChanged, this, [this, point, at](int raw) {
        if (at.isValid())
            const_cast<QAbstractItemModel *>(at.model())->setData(at, raw, ValueRole);
        if (FWrite)
            FWrite(*point, raw);
    });
    return editor;
}

void TIOSimDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *slider = dynamic_cast<TSimSlider *>(editor)) {
        // A value coming from the model must not be written back as if the user had moved the
        // slider. Blocking also silences the label, so it is set by hand, from the slider's own
        // value, which is limited to its range.
        const QSignalBlocker quiet(slider->Slider());
        slider->Slider()->setValue(index.data(ValueRole).toInt());
        slider->ShowValue(slider->Slider()->value());
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void TIOSimDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    // The slider keeps the model current as it moves.
    if (!dynamic_cast<TSimSlider *>(editor))
        QStyledItemDelegate::setModelData(editor, model, index);
}

void TIOSimDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                          const QModelIndex &) const
{
    // The editor takes the whole cell, covering the text painted there.
    editor->setGeometry(option.rect);
}
