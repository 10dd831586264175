#pragma once

#include <QRect>

// Rectangles of the ladder drawing hold their left, top, right and bottom
// edges as given: the right and bottom edges are outside, as the drawing
// primitives have it. A connection span is a rectangle of height 0.
inline QRect Edges(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}
inline int RightEdge(const QRect &rect)
{
    return rect.x() + rect.width();
}
inline int BottomEdge(const QRect &rect)
{
    return rect.y() + rect.height();
}
