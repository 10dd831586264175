/*
 * Turns a zoom, or a given pair of grid steps, into the pixel sizes of the ladder drawing. Both
 * factories set zoom, steps and font size first and then run the same derivation, which reads
 * those fields. The divisions are integer divisions and drop the remainder, so sizes grow in small
 * jumps.
 */
#include "ladder/layout/LadderMetrics.h"

#include <algorithm>
#include <iterator>

namespace {

struct TZoomFont {
    int Zoom;
    int Size;
};

const TZoomFont ZoomFonts[] = {{25, 2},   {40, 5},   {50, 6},   {60, 7},   {70, 7},   {80, 8},   {90, 8},
                               {100, 10}, {120, 11}, {130, 12}, {140, 13}, {150, 14}, {175, 18}, {200, 20}};

} // namespace

int TLadderMetrics::FontSizeForZoom(int zoom)
{
    const auto found =
        std::find_if(std::begin(ZoomFonts), std::end(ZoomFonts), [&](const TZoomFont &z) { return z.Zoom == zoom; });
    // Only exact zooms match: 110 lies between two entries and still gives 10.
    return found == std::end(ZoomFonts) ? 10 : found->Size;
}

TLadderMetrics TLadderMetrics::ForZoom(int zoom, const ILadderTextMetrics &text)
{
    TLadderMetrics m;
    // Far beyond any zoom offered; keeps every product of the layout small.
    m.Zoom = zoom < 25 ? 70 : std::min(zoom, 1000);
    m.FontSize = FontSizeForZoom(m.Zoom);
    m.Stepx = m.Zoom * 60 / 100;
    m.Stepy = m.Zoom * 50 / 100;
    m.DeriveFromSteps(text);
    return m;
}

TLadderMetrics TLadderMetrics::ForSteps(int stepx, int stepy, int fontSize, const ILadderTextMetrics &text)
{
    TLadderMetrics m;
    m.Stepx = std::max(1, stepx);
    m.Stepy = std::max(1, stepy);
    m.Zoom = m.Stepx * 100 / 50;
    m.FontSize = fontSize;
    m.DeriveFromSteps(text);
    return m;
}

void TLadderMetrics::DeriveFromSteps(const ILadderTextMetrics &text)
{
    TLadderMetrics &m = *this;
    m.ContactWidth = m.Stepx * 3 / 10;
    m.ContactHeight = m.Stepy * 2 / 6;
    m.CoilWidth = m.CoilHeight = m.Stepx * 5 / 10;
    m.JumpWidth = m.JumpHeight = m.Stepx * 5 / 10;
    // The two bracketed labels are measured one point larger than the ladder font, so their widths
    // follow the text and not the grid.
    const TLadderFont larger{TLadderFont::Ladder, m.FontSize + 1, false};
    m.CallWidth = text.TextWidth(QStringLiteral("(CALL)"), larger) + 1;
    m.CallHeight = m.Stepx * 5 / 10;
    m.ReturnWidth = text.TextWidth(QStringLiteral("<RET>"), larger) + 1;
    m.ReturnHeight = m.Stepx * 5 / 10;
    m.NodeRadius = m.Stepx / 12;
    m.BoxTopOffset = m.Stepy * 3 / 6;
    m.PinLength = m.Stepx / 4;
    m.CursorThickness = m.Zoom * 6 / 100;
}

int TLadderMetrics::Columns(int pixels) const
{
    if (Stepx <= 0 || pixels <= 0)
        return 1;
    // With Stepx 42 the limit is 29 pixels into the last column: 29 pixels take one column, 30
    // take two, and exactly 42 already start a second.
    return pixels / Stepx + 1 + (pixels % Stepx > Stepx * 7 / 10 ? 1 : 0);
}
