#pragma once

#include <QStyledItemDelegate>
#include <functional>

class TSimPoint;

// The I/O simulator's value column: a switch for a digital input, a lamp
// for a digital output, a slider with its scaled value and suffix for an
// analog input (a persistent editor), the value as text for an analog
// output. A device's caption, which spans its row, wraps to the view's
// width, so that a narrow panel shows it whole.
class TIOSimDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    // Roles of the value column's items: the point, its raw value, and
    // whether a force holds it (the program sees the forced value).
    enum { PointRole = Qt::UserRole + 1, ValueRole, ForcedRole };

    // Writes an input's new raw value (the slider's position).
    using TWrite = std::function<void(TSimPoint &point, int raw)>;
    explicit TIOSimDelegate(TWrite write, QObject *parent = nullptr);

    static TSimPoint *PointOf(const QModelIndex &index);
    // The text an analog point shows for a raw value: the raw value and,
    // in parentheses, its scaled value with the suffix.
    static QString AnalogText(const TSimPoint &point, int raw);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    void PaintSwitch(QPainter *painter, const QRect &cell, bool on, bool forced) const;
    void PaintLamp(QPainter *painter, const QRect &cell, bool on, bool forced) const;

    TWrite FWrite;
};
