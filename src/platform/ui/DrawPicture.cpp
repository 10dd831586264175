/*
 * Paints an SVG onto a square image, cleared first because a new QImage starts with uninitialised
 * pixels.
 */
#include "platform/ui/DrawPicture.h"

#include <QPainter>
#include <QSvgRenderer>

QImage DrawPicture(QSvgRenderer &drawing, int size)
{
    QImage picture(size, size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    drawing.render(&painter, QRectF(0, 0, size, size));
    painter.end();
    return picture;
}
