#pragma once

#include <QString>

// Which face a ladder text is drawn in. Sizes are in points; the drawing
// turns them into pixels at 96 dots per inch, so the layout never depends
// on the screen.
struct TLadderFont {
    enum TFace { Ladder, Comment }; // Tahoma, Courier New
    TFace Face = Ladder;
    int PointSize = 10;
    bool Bold = false;

    bool operator==(const TLadderFont &) const = default;
};

// Measures texts for the layout. The drawing measures with the registered
// fonts; geometry tests measure with a deterministic stub.
class ILadderTextMetrics {
public:
    virtual ~ILadderTextMetrics() = default;
    virtual int TextWidth(const QString &text, const TLadderFont &font) const = 0;
    virtual int TextHeight(const QString &text, const TLadderFont &font) const = 0;
};
