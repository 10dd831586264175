#pragma once

#include "ladder/layout/LadderTextMetrics.h"

#include <QFont>
#include <QFontMetrics>
#include <map>
#include <memory>

// Registers the ladder's faces from their installed files (Wine's Tahoma,
// Liberation Mono for Courier New): the font configuration does not index
// Wine's folder. Needs a GUI application; later calls do nothing. Returns
// whether both faces are available.
bool RegisterLadderFonts();

// The font of a ladder text; its pixel size is the point size at 96 dots
// per inch, whatever the screen says (a printer gives its own resolution).
QFont LadderQFont(const TLadderFont &font, double dotsPerInch = 96.0);

// Text metrics of the registered fonts, as the drawing measures.
class TFontTextMetrics : public ILadderTextMetrics {
public:
    // Fonts sized for a device of that resolution (a printer's).
    explicit TFontTextMetrics(double dotsPerInch = 96.0);
    int TextWidth(const QString &text, const TLadderFont &font) const override;
    int TextHeight(const QString &text, const TLadderFont &font) const override;
    const QFontMetrics &Metrics(const TLadderFont &font) const;
    const QFont &Font(const TLadderFont &font) const;

private:
    struct TKey {
        int Face, Size, Bold;
        auto operator<=>(const TKey &) const = default;
    };
    struct TFace {
        QFont Font;
        QFontMetrics Metrics;
    };
    const TFace &Face(const TLadderFont &font) const;
    mutable std::map<TKey, std::unique_ptr<TFace>> FCache;
    double FDotsPerInch;
};
