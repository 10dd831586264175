#pragma once

#include "comm/graphs/ColumnRuns.h"
#include "comm/graphs/GraphGeometry.h"

#include <QColor>
#include <QFontMetrics>
#include <QPainter>
#include <vector>

class TGraph;
class TPenGraph;

// Draws the parts of a chart into its image. Every part is drawn the same
// way whether the whole chart is painted or a tick draws the change, so
// that a tick leaves exactly the picture a full repaint would: a line is
// one vertical run of pixels a column, and erasing fills the runs each pen
// was drawn with again in the background colour.
class TGraphPainter {
public:
    // `lines` holds each pen's line as drawn last, by pen index: the
    // drawing keeps it, the erasing reads it.
    TGraphPainter(const TGraph &graph, QImage &image, std::vector<TColumnRuns> &lines);

    // The whole picture.
    void Paint();
    // Erases the lines and flags of the enabled pens.
    void ErasePens();
    // The grid, the pens, the time scale and the frame lines, after the
    // new samples came.
    void DrawChange();

    // How far a value flag reaches above and below its row.
    static int FlagHalfHeight(const QFontMetrics &metrics);
    // The columns right of the plot area a flag with that text needs to
    // show whole inside the picture's frame.
    static int FlagRoom(const QFontMetrics &metrics, const QString &text);

private:
    void FillBackground();
    void DrawScaleTexts();
    void DrawGrid();
    void DrawPens(bool erasing);
    void DrawPen(const TPenGraph &pen, TColumnRuns &line, QPoint start, int flagRow, bool erasing);
    // The column of each sample age across the window, the same for
    // every pen: computed once a drawing.
    const std::vector<int> &Columns();
    void DrawValueFlag(QPoint at, int row, const QString &text, const QColor &color, bool erasing);
    // The band of the time texts is filled first (text does not erase);
    // the value texts reaching into it are written again.
    void DrawTimeScale();
    // The outlines of the picture and of the plot area, and the ticks.
    void DrawFrameLines();
    void FillLine(QRect line);

    const TGraph &FGraph;
    QImage &FImage;
    TGraphGeometry FGeometry;
    QPainter FPainter;
    QFontMetrics FMetrics;
    QColor FBackColor;
    QColor FGridColor;
    std::vector<TColumnRuns> &FLines;
    std::vector<int> FColumns;
};
