/*
 * Paints a schematic of one block into an image at fixed pixel offsets, with the right side
 * measured back from the image's width. PreviewHeights counts the pin rows, PreviewOffset turns
 * the scroll position into a shift, and PaintBlockPreview subtracts that shift from the heights at
 * which it draws. Counting and drawing leave out the enable pins by the same test, so the box
 * always has room for the rows drawn.
 */
#include "ladder/dialogs/BlockPreview.h"

#include "ladder/render/LadderFonts.h"
#include "model/library/AvailableBlock.h"
#include "model/library/InterfaceParameters.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>

namespace {

constexpr int RowStep = 20;

// Drawing in the preview's terms: a rectangle or a line ends just before its
// far coordinate, and a text is placed by the top-left corner of its cell.
class TPreviewCanvas {
public:
    explicit TPreviewCanvas(QImage &image)
        : FPainter(&image), FFont(LadderQFont({TLadderFont::Ladder, 8, false})), FMetrics(FFont)
    {
        FPainter.setRenderHint(QPainter::Antialiasing, false);
        // Texts smoothed as in the rungs, figures aliased.
        FPainter.setRenderHint(QPainter::TextAntialiasing, true);
        FPainter.setFont(FFont);
        FPainter.setPen(QPen(Qt::black, 1));
    }

    int TextWidth(const QString &text) const { return FMetrics.horizontalAdvance(text); }
    int TextHeight() const { return FMetrics.height(); }

    void Rectangle(int left, int top, int right, int bottom)
    {
        if (right <= left || bottom <= top)
            return;
        FPainter.fillRect(left, top, right - left, bottom - top, Qt::white);
        // drawRect with a one-pixel pen covers one pixel more than the size it is given, hence the
        // minus one: from 25 to 35 the frame covers columns 25 to 34, just like the fill.
        FPainter.drawRect(left, top, right - left - 1, bottom - top - 1);
    }
    void HorizontalLine(int from, int to, int y)
    {
        if (to > from)
            FPainter.drawLine(from, y, to - 1, y);
    }
    // drawText places the baseline, so the ascent is added to get there from the cell's top.
    void Text(int x, int y, const QString &text) { FPainter.drawText(x, y + FMetrics.ascent(), text); }
    // A text with its middle line's height; the pin lines are drawn there.
    int Middle(int y) const { return y + TextHeight() / 2; }

private:
    QPainter FPainter;
    QFont FFont;
    // Measured from FFont during construction, so it must stay declared after it.
    QFontMetrics FMetrics;
};

// The libraries declare EN and ENO among a block's parameters; the preview
// draws them once, in their own row, so they are no pin rows of their own.
bool IsEnablePin(const TAvailableBlock &block, const TParameterDefinition &definition)
{
    // An empty name means there is no enable pin to leave out on that side.
    const QString &enable = definition.FDirection == dirIn ? block.FEnableIn : block.FEnableOut;
    return !enable.isEmpty() && definition.FName.compare(enable, Qt::CaseInsensitive) == 0;
}

int PinRows(const TAvailableBlock &block, TIECDirection direction)
{
    const TInterfaceParameters *params = block.Params.get();
    int rows = 0;
    // A block without parameters counts zero rows.
    for (int i = 0; params && i < params->DefinitionCount(); ++i) {
        const TParameterDefinition &definition = *params->Definition(i);
        rows += definition.FDirection == direction && !IsEnablePin(block, definition);
    }
    return rows;
}

} // namespace

TPreviewHeights PreviewHeights(const TAvailableBlock &block)
{
    TPreviewHeights heights;
    // Inputs and outputs share rows, so the longer side decides: 3 inputs and 1 output give 20 * 3
    // + 90 = 150. Of the 90, 60 lie above the first pin row and 30 below the last.
    heights.Box = RowStep * std::max(PinRows(block, dirIn), PinRows(block, dirOut)) + 90;
    // 20 pixels above the box, where the painting puts its top, and 5 below it.
    heights.Content = heights.Box + 25;
    return heights;
}

int PreviewOffset(int contentHeight, int previewHeight, int scrollPosition)
{
    return contentHeight < previewHeight ? 0 : scrollPosition;
}

void PaintBlockPreview(QImage &image, const TAvailableBlock *block, int scrollPosition, const QColor &background)
{
    image.fill(background);
    if (!block)
        return;
    const int w = image.width();
    const TPreviewHeights heights = PreviewHeights(*block);
    const int p = PreviewOffset(heights.Content, image.height(), scrollPosition);
    TPreviewCanvas canvas(image);

    const int top = 20 - p;
    const int right = w - 50;
    canvas.Rectangle(25, top, right, top + heights.Box);

    // The box is w - 75 wide. In an image 275 wide, a name of 40 pixels starts at 25 + (200 - 40)
    // / 2 = 105.
    canvas.Text(25 + (w - 75 - canvas.TextWidth(block->Name)) / 2, top + 4, block->Name);
    canvas.HorizontalLine(25, right, top + canvas.TextHeight() + 8);

    const QString en = QStringLiteral("EN");
    const QString eno = QStringLiteral("ENO");
    // EN and ENO are drawn for every block, whether or not it declares them; the loop below skips
    // the declared ones.
    canvas.Text(30, 50 - p, en);
    canvas.HorizontalLine(7, 25, canvas.Middle(50 - p));
    canvas.Text(w - 55 - canvas.TextWidth(eno), 50 - p, eno);
    canvas.HorizontalLine(right, w - 32, canvas.Middle(50 - p));

    const TInterfaceParameters *params = block->Params.get();
    // Each side advances on its own, so the first input and the first output share a row whatever
    // the order of declaration. Parameters of other directions take no row, here or in PinRows.
    int inputY = 80 - p;
    int outputY = 80 - p;
    for (int i = 0; params && i < params->DefinitionCount(); ++i) {
        const TParameterDefinition &definition = *params->Definition(i);
        if (IsEnablePin(*block, definition))
            continue;
        if (definition.FDirection == dirIn) {
            canvas.Text(30, inputY, definition.FName);
            canvas.HorizontalLine(17, 25, canvas.Middle(inputY));
            inputY += RowStep;
        } else if (definition.FDirection == dirOut) {
            canvas.HorizontalLine(right, w - 42, canvas.Middle(outputY));
            if (block->Kind != bkFunction)
                canvas.Text(w - 55 - canvas.TextWidth(definition.FName), outputY, definition.FName);
            outputY += RowStep;
        }
    }
}
