#pragma once

#include "ladder/layout/LadderTextMetrics.h"

namespace K7Test {

// Text metrics that do not depend on any font: every character is
// CharWidth pixels wide (whatever the size), a line is the point size + 4
// pixels high.
struct TLadderTextStub : ILadderTextMetrics {
    int CharWidth = 6;
    int TextWidth(const QString &text, const TLadderFont &) const override { return int(text.size()) * CharWidth; }
    int TextHeight(const QString &, const TLadderFont &font) const override { return font.PointSize + 4; }
};

} // namespace K7Test
