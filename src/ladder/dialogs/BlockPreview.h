#pragma once

#include <QColor>

class QImage;
class TAvailableBlock;

// The heights of a block's preview: the box grows 20 pixels a pin row, the
// content adds the margins around it.
struct TPreviewHeights {
    int Box = 0;
    int Content = 0;
};
TPreviewHeights PreviewHeights(const TAvailableBlock &block);

// How far the picture is scrolled: nothing while the content fits.
int PreviewOffset(int contentHeight, int previewHeight, int scrollPosition);

// Draws the chooser's preview of `block` (nullptr: the background alone)
// into the whole image: the box with the block's name, EN and ENO, the
// input pins on the left and the output pins on the right (a function's
// output carries no name: it is the function's value), scrolled by
// `scrollPosition` when the content does not fit. Texts are Tahoma at 8
// points.
void PaintBlockPreview(QImage &image, const TAvailableBlock *block, int scrollPosition, const QColor &background);
