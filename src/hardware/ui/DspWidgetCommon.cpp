/*
 * Shows one display field as a row of LCD cells and turns mouse, key and focus events into
 * requests to the display. The constructor gives a blank text six cells wide; SetColumns and
 * SetText then change the geometry and the lines, and paintEvent draws them. Events reach the
 * display through Post, while IsOnline decides whether dragging, deleting and cutting are
 * possible. Press, move and release share FIsMoving and the grab point in FMouseX and FMouseY.
 */
#include "hardware/ui/DspWidgetCommon.h"

#include "hardware/ui/Display.h"
#include "hardware/ui/LcdCell.h"
#include "model/services/RemoveAccents.h"

#include <QKeyEvent>
#include <QPainter>

namespace {

const QColor GridColor(0x80, 0x80, 0x80);

} // namespace

TDspWidgetCommon::TDspWidgetCommon(TDisplay &display, THMIWidget *widget)
    : QWidget(&display), FDisplay(display), FHMIWidget(widget)
{
    setObjectName(QStringLiteral("DspWidget"));
    setFocusPolicy(Qt::StrongFocus);
    SetColumns(6);
    // Needs SetColumns first, as the number of blanks is read back from the geometry.
    SetText(QString(Columns(), QLatin1Char(' ')));
}

TDspWidgetCommon::~TDspWidgetCommon()
{
    // Requests are handled later, so the display must drop this pointer before the control is
    // gone.
    FDisplay.ForgetControl(this);
}

void TDspWidgetCommon::SetCell(int row, int column)
{
    FRow = row;
    FColumn = column;
}

void TDspWidgetCommon::SetIsMoving(bool moving)
{
    Post(TFieldRequest::Moving, moving ? 1 : 0);
    FIsMoving = moving;
}

void TDspWidgetCommon::SetColumns(int columns)
{
    FGeometry.SetColumns(columns);
    setFixedSize(FGeometry.Size());
    update();
}

void TDspWidgetCommon::SetText(const QString &text)
{
    FText = text.split(QLatin1Char('\n'));
    // Text() ends each line with a newline, so its result splits into one empty line too many:
    // "AB\n" gives "AB" and "". Dropping the last one lets a text survive the round trip; a wholly
    // empty text keeps its single empty line.
    if (FText.size() > 1 && FText.last().isEmpty())
        FText.removeLast();
    update();
}

QString TDspWidgetCommon::Text() const
{
    QString text;
    for (const QString &line : FText)
        text += line + QLatin1Char('\n');
    return text;
}

void TDspWidgetCommon::MoveTo(int column, int row)
{
    // The arguments swap here: the interface passes the column first, PlaceWidget takes the row
    // first.
    FDisplay.PlaceWidget(this, row, column);
}

void TDspWidgetCommon::SetSelected(bool selected)
{
    FSelected = selected;
    update();
}

void TDspWidgetCommon::BringToFront()
{
    raise();
}

void TDspWidgetCommon::Repaint()
{
    update();
}

bool TDspWidgetCommon::IsOnline() const
{
    return FDisplay.IsProgrammingOnline();
}

void TDspWidgetCommon::Post(TFieldRequest request, int value)
{
    FDisplay.Request(this, request, value);
}

QChar TDspWidgetCommon::CellChar(int row, int column) const
{
    // Rows and columns count from 1, so column 6 is index 5 of its line. The row is tested first
    // because the column test already reads that line.
    if (row > FText.size() || column > FText[row - 1].size())
        return QLatin1Char(' ');
    return FText[row - 1][column - 1];
}

void TDspWidgetCommon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor back = palette().color(QPalette::Button);
    const QColor mark = FSelected ? palette().color(QPalette::Highlight) : back;
    painter.fillRect(rect(), mark);
    painter.fillRect(FGeometry.LcdRect(), back);
    painter.setFont(LcdFont());
    const TLcdColors colors{back, GridColor, Qt::black};
    for (int column = 1; column <= Columns(); ++column) {
        const QChar character = CellChar(1, column);
        // "~" is the panel's full block.
        const bool block = character == QLatin1Char('~');
        // The block character bypasses the accent removal; for others only the first character of
        // the result is drawn, as a cell holds one.
        const QChar shown = block ? character : RemoveAccents(QString(character)).at(0);
        DrawLcdCell(painter, FGeometry.CellRect(1, column), shown, block, colors, FGeometry.Dots());
    }
    // The selection mark: a frame with a heavy left and bottom edge.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(mark, 1));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const int heavy = 2 * Border();
    painter.fillRect(0, 0, heavy, height(), mark);
    painter.fillRect(0, height() - heavy, width(), heavy, mark);
}

void TDspWidgetCommon::mousePressEvent(QMouseEvent *event)
{
    // The grab point is kept in the control's own coordinates, which mouseMoveEvent subtracts
    // again.
    FMouseX = int(event->position().x());
    FMouseY = int(event->position().y());
    if (event->button() == Qt::LeftButton)
        SetIsMoving(!IsOnline());
    const int button = event->button() == Qt::RightButton ? 1 : event->button() == Qt::MiddleButton ? 2 : 0;
    Post(TFieldRequest::MouseDown, button);
}

void TDspWidgetCommon::mouseReleaseEvent(QMouseEvent *event)
{
    // The end of the drag is posted before MouseUp, so the display learns of it before it snaps
    // the control.
    if (!IsOnline()) {
        SetIsMoving(false);
        Post(TFieldRequest::MouseUp);
    }
    if (event->button() == Qt::LeftButton)
        SetIsMoving(false);
}

void TDspWidgetCommon::mouseMoveEvent(QMouseEvent *event)
{
    if (IsOnline() || !FIsMoving)
        return;
    // Keeps the grabbed point under the cursor: at (100, 40), grabbed at (5, 3) and with the mouse
    // now at (9, 3), the control moves to (104, 40).
    move(pos() + event->position().toPoint() - QPoint(FMouseX, FMouseY));
}

void TDspWidgetCommon::keyPressEvent(QKeyEvent *event)
{
    // Other keys stay here: the display would type them into the screen.
    const bool control = event->modifiers().testFlag(Qt::ControlModifier);
    // Delete and cut are dropped while online; copy and help work in both states.
    if (event->key() == Qt::Key_Delete) {
        if (!IsOnline())
            Post(TFieldRequest::Action, 0);
    } else if (control && event->key() == Qt::Key_C) {
        Post(TFieldRequest::Action, 1);
    } else if (control && event->key() == Qt::Key_X) {
        if (!IsOnline())
            Post(TFieldRequest::Action, 2);
    } else if (event->key() == Qt::Key_F1) {
        Post(TFieldRequest::Action, 3);
    }
}

void TDspWidgetCommon::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The focus comes before the button that brought it: the selection is
    // asked after the requests of the button.
    QMetaObject::invokeMethod(
        this, [this] { Post(TFieldRequest::Enter); }, Qt::QueuedConnection);
}

void TDspWidgetCommon::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    Post(TFieldRequest::Exit);
}
