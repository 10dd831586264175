/*
 * Draws a chart into an image, either whole through Paint or as a change: ErasePens while the
 * queues still hold the samples last drawn, then DrawChange once the new ones are in. Both ways
 * end in DrawChange, which keeps their pictures alike. Lines are erased from the runs kept in
 * FLines, which the caller owns and must pass to the next painter; flags are erased by computing
 * their places again from the queues, which is why the order of the calls matters.
 */
#include "comm/graphs/GraphPainter.h"

#include "comm/graphs/Graph.h"

#include <QPolygon>

namespace {

constexpr int ScaleTextGap = 7;  // between a value text and the plot area
constexpr int ScaleTextRise = 6; // a value text's top above its row
constexpr int TimeTextDrop = 5;  // a time text's top below the plot area

} // namespace

TGraphPainter::TGraphPainter(const TGraph &graph, QImage &image, std::vector<TColumnRuns> &lines)
    : FGraph(graph), FImage(image), FGeometry(graph.Geometry()), FPainter(&image), FMetrics(graph.Font()),
      FBackColor(ToQColor(graph.BackColor())), FGridColor(ToQColor(graph.GridColor())), FLines(lines)
{
    // Blended edge pixels would lie outside what the erasing fills and leave traces behind.
    FPainter.setRenderHint(QPainter::Antialiasing, false);
    FPainter.setFont(graph.Font());
}

void TGraphPainter::Paint()
{
    // The background fill wipes the old lines, so their runs no longer describe anything in the
    // image.
    FLines.clear();
    FillBackground();
    DrawScaleTexts();
    DrawChange();
}

void TGraphPainter::ErasePens()
{
    DrawPens(true);
}

void TGraphPainter::DrawChange()
{
    // The grid comes first because erased lines leave holes in it and the new lines must lie on
    // top. The frame comes last because erasing a flag also clears frame pixels at its tip.
    DrawGrid();
    DrawPens(false);
    DrawTimeScale();
    DrawFrameLines();
}

void TGraphPainter::FillBackground()
{
    FPainter.fillRect(FGeometry.External(), FBackColor);
}

void TGraphPainter::DrawScaleTexts()
{
    FPainter.setPen(FGridColor);
    const int gridY = FGraph.Scale().GridY;
    for (int i = 0; i <= gridY; ++i) {
        const QRect box(0, FGeometry.GridRow(i) - ScaleTextRise, FGeometry.Left() - ScaleTextGap, FMetrics.height());
        FPainter.drawText(box, Qt::AlignRight | Qt::AlignTop, FGeometry.ScaleText(i));
    }
}

void TGraphPainter::DrawGrid()
{
    if (!FGraph.EnabledGrid() || !FGeometry.HasPlotArea())
        return;
    // Dash lengths count in pen widths, so a width of 1 gives one pixel on and one off. The lines
    // run from 1 to GridX - 1 and GridY - 1, as the outer positions belong to the frame, and they
    // stop one pixel inside it.
    QPen dotted(FGridColor, 1);
    dotted.setDashPattern({1.0, 1.0});
    FPainter.setPen(dotted);
    const TGraphScale &scale = FGraph.Scale();
    const int top = FGeometry.Top() + 1, bottom = FGeometry.Bottom() - 2;
    const int left = FGeometry.Left() + 1, right = FGeometry.Right() - 2;
    for (int i = 1; i < scale.GridX; ++i) {
        const int x = FGeometry.GridColumn(i);
        FPainter.drawLine(x, top, x, bottom);
    }
    for (int i = 1; i < scale.GridY; ++i) {
        const int y = FGeometry.GridRow(i);
        FPainter.drawLine(left, y, right, y);
    }
}

void TGraphPainter::DrawPens(bool erasing)
{
    if (!FGeometry.HasPlotArea())
        return;
    FLines.resize(size_t(FGraph.Count()));
    // The pens drawn, the rows of their newest values and of their flags
    // (moved apart where two would cover each other).
    std::vector<int> drawn, rows;
    for (int i = 0; i < FGraph.Count(); ++i) {
        const TPenGraph *pen = FGraph.Pen(i);
        // A disabled pen has no row, nor has a non-BOOL pen on a scale whose limits are equal.
        // `drawn`, `rows` and `flags` run in parallel: entry k of each belongs to the same pen.
        const std::optional<int> row =
            pen->Enabled() ? FGeometry.ScaleY(pen->Queue().Get(0), pen->Queue().DataType()) : std::nullopt;
        if (row) {
            drawn.push_back(i);
            rows.push_back(*row);
        } else if (!erasing || pen->Enabled()) {
            FLines[size_t(i)].Clear();
        }
    }
    // The places depend on all drawn pens together, so erasing finds the flags again only while
    // the samples and the set of enabled pens are as they were at the drawing.
    const std::vector<int> flags = FGeometry.FlagRows(rows, FlagHalfHeight(FMetrics));
    for (size_t k = 0; k < drawn.size(); ++k)
        DrawPen(*FGraph.Pen(drawn[k]), FLines[size_t(drawn[k])], QPoint(FGeometry.Right() - 1, rows[k]), flags[k],
                erasing);
}

void TGraphPainter::DrawPen(const TPenGraph &pen, TColumnRuns &line, QPoint start, int flagRow, bool erasing)
{
    const TQueueScroll &queue = pen.Queue();
    if (erasing) {
        DrawValueFlag(start, flagRow, pen.FlagText(), FBackColor, true);
        line.Fill(FImage, FBackColor.rgb());
        return;
    }
    const QColor color = ToQColor(pen.Color());
    DrawValueFlag(start, flagRow, pen.FlagText(), color, false);
    line.Start(start);
    const std::vector<int> &columns = Columns();
    // Age 0 is the start point, so the loop begins at 1. ScaleY can be dereferenced for each
    // sample: whether it gives a row depends on the scale and the type, not on the value, and
    // DrawPens has already had a row for this pen.
    for (size_t age = 1; age < columns.size(); ++age)
        line.Add(QPoint(columns[age], *FGeometry.ScaleY(queue.Get(int(age)), queue.DataType())));
    line.Fill(FImage, color.rgb());
}

const std::vector<int> &TGraphPainter::Columns()
{
    // The columns stay valid for the painter's life because FGeometry is fixed at construction; a
    // new size or scale needs a new painter. There is one entry more than IndBuff, for ages 0 to
    // IndBuff inclusive.
    if (FColumns.empty()) {
        FColumns.resize(size_t(FGraph.IndBuff()) + 1);
        for (size_t age = 0; age < FColumns.size(); ++age)
            FColumns[age] = FGeometry.X(int(age));
    }
    return FColumns;
}

int TGraphPainter::FlagHalfHeight(const QFontMetrics &metrics)
{
    // A font 13 pixels high gives 7: the text takes rows -6 to 6 around the middle, between
    // outlines at -7 and 7.
    return (metrics.height() + 2) / 2;
}

int TGraphPainter::FlagRoom(const QFontMetrics &metrics, const QString &text)
{
    // The flag ends h + w + 2 columns right of its tip, which lies on the
    // plot area's last column; then a gap and the picture's frame.
    return FlagHalfHeight(metrics) + metrics.horizontalAdvance(text) + 4;
}

// The tip points at the newest value; the body with the text lies on its
// own row, the same unless another flag took that one.
void TGraphPainter::DrawValueFlag(QPoint at, int row, const QString &text, const QColor &color, bool erasing)
{
    const int h = FlagHalfHeight(FMetrics);
    const int w = FMetrics.horizontalAdvance(text);
    const int x = at.x(), y = row;
    // Five corners: the tip, then the body, which starts h columns to the right. When the flag was
    // moved off its value's row, only the two edges at the tip slant differently.
    const QPolygon flag(
        {at, QPoint(x + h, y - h), QPoint(x + h + w + 2, y - h), QPoint(x + h + w + 2, y + h), QPoint(x + h, y + h)});
    const QPoint textTopLeft(x + h + 1, y - h + 1);
    if (erasing) {
        // Glyphs may reach past their advance: the whole flag and its text
        // box go back to the background.
        const QRect glyphs = FMetrics.boundingRect(text).translated(textTopLeft + QPoint(0, FMetrics.ascent()));
        // The tip lies on the plot area's last column, so this also clears frame pixels there,
        // which DrawFrameLines puts back.
        FPainter.fillRect(flag.boundingRect().united(glyphs), FBackColor);
        return;
    }
    FPainter.setPen(QPen(Qt::black, 1));
    FPainter.setBrush(color);
    FPainter.drawPolygon(flag);
    FPainter.setBrush(Qt::NoBrush);
    FPainter.setPen(Qt::white);
    // Drawing at a point places the baseline, not the top, hence the added ascent.
    FPainter.drawText(textTopLeft + QPoint(0, FMetrics.ascent()), text);
}

void TGraphPainter::DrawTimeScale()
{
    const int top = FGeometry.Bottom() + TimeTextDrop;
    // The band starts just below the ticks and spares the picture's frame: an image 400 high has
    // its plot bottom at 380, ticks on rows 380 to 384 and the band on rows 385 to 398.
    const QRect band(1, top, FImage.width() - 2, FImage.height() - 1 - top);
    if (band.isEmpty())
        return;
    FPainter.fillRect(band, FBackColor);
    FPainter.save();
    // The clip limits the rewriting to the part just erased; smoothed text drawn again over itself
    // would grow heavier outside the band.
    FPainter.setClipRect(band);
    DrawScaleTexts();
    FPainter.restore();
    FPainter.setPen(FGridColor);
    const QTime now = FGraph.Now();
    const int gridX = FGraph.Scale().GridX;
    for (int i = 0; i <= gridX; ++i) {
        // i counts back from the right edge, where the text is the current time. With Interval 60
        // and GridX 4, i = 1 is column 3 and reads 15 seconds earlier.
        const int centre = FGeometry.GridColumn(gridX - i);
        const QString text = FGeometry.TimeText(i, now);
        const int width = FMetrics.horizontalAdvance(text);
        FPainter.drawText(QRect(centre - width / 2, top, width, FMetrics.height()), Qt::AlignLeft | Qt::AlignTop, text);
    }
}

void TGraphPainter::FillLine(QRect line)
{
    FPainter.fillRect(line, FGridColor);
}

void TGraphPainter::DrawFrameLines()
{
    const int width = FImage.width(), height = FImage.height();
    const int left = FGeometry.Left(), top = FGeometry.Top(), right = FGeometry.Right(), bottom = FGeometry.Bottom();
    const int tick = TGraphGeometry::TickLength;
    // Outlines, as a rectangle's: its last column and row just inside.
    for (const QRect &box : {QRect(0, 0, width, height), QRect(left, top, right - left, bottom - top)}) {
        if (box.width() <= 0 || box.height() <= 0)
            continue;
        FillLine(QRect(box.left(), box.top(), box.width(), 1));
        FillLine(QRect(box.left(), box.bottom(), box.width(), 1));
        FillLine(QRect(box.left(), box.top(), 1, box.height()));
        FillLine(QRect(box.right(), box.top(), 1, box.height()));
    }
    if (!FGeometry.HasPlotArea())
        return;
    const TGraphScale &scale = FGraph.Scale();
    for (int i = 0; i <= scale.GridY; ++i)
        FillLine(QRect(left - tick, std::min(FGeometry.GridRow(i), bottom - 1), tick, 1));
    for (int i = 0; i <= scale.GridX; ++i)
        FillLine(QRect(std::min(FGeometry.GridColumn(i), right - 1), bottom, 1, tick));
}
