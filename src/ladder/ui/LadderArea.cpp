/*
 * Paints an image owned elsewhere, which must outlive the widget, and calls back on every resize.
 */
#include "ladder/ui/LadderArea.h"

#include <QPainter>

TLadderArea::TLadderArea(const QImage &picture, std::function<void()> resized, QWidget *parent)
    : QWidget(parent), FPicture(picture), FResized(std::move(resized))
{
    // Qt skips erasing the background, which avoids flicker before the picture is copied.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(50, 50);
    setMouseTracking(true);
}

void TLadderArea::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, FPicture);
    if (Overlay)
        Overlay(painter);
}

void TLadderArea::resizeEvent(QResizeEvent *)
{
    // Called unchecked, so the callback must not be empty.
    FResized();
}
