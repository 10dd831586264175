/*
 * Loads the ladder's font files, builds Qt fonts from the ladder's font descriptions and measures
 * text with them. Sizes are given in points and converted to pixels with a fixed resolution.
 * TFontTextMetrics caches each font with its metrics, so measuring and drawing through it use the
 * same font.
 */
#include "ladder/render/LadderFonts.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <cmath>

namespace {

const char *const FontFiles[] = {
    "/usr/share/wine/fonts/tahoma.ttf",
    "/usr/share/wine/fonts/tahomabd.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationMono-Bold.ttf",
};

} // namespace

bool RegisterLadderFonts()
{
    static bool registered = false;
    static bool complete = false;
    // Application fonts need a QGuiApplication. Without one nothing is marked as registered, the
    // result is false, and a later call tries again.
    if (!registered && qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        registered = true;
        complete = true;
        // The load stands before "&& complete", so the remaining files are still loaded after one
        // has failed.
        for (const char *file : FontFiles)
            complete = QFontDatabase::addApplicationFont(QString::fromLatin1(file)) >= 0 && complete;
    }
    return complete;
}

QFont LadderQFont(const TLadderFont &font, double dotsPerInch)
{
    RegisterLadderFonts();
    QFont q(font.Face == TLadderFont::Comment ? QStringLiteral("Liberation Mono") : QStringLiteral("Tahoma"));
    // A point is 1/72 inch: 9 points at 96 dots per inch give 12 pixels. The minimum of 1 is there
    // because Qt rejects a pixel size of 0.
    q.setPixelSize(std::max(1, int(std::lround(font.PointSize * dotsPerInch / 72.0))));
    q.setBold(font.Bold);
    // Smoothed glyphs fitted to the pixel rows: at the small sizes of the
    // lower zoom steps, bare one-bit glyphs without hinting lose strokes
    // and run into each other ("%" next to "M").
    q.setHintingPreference(QFont::PreferVerticalHinting);
    q.setStyleStrategy(QFont::PreferAntialias);
    return q;
}

TFontTextMetrics::TFontTextMetrics(double dotsPerInch) : FDotsPerInch(dotsPerInch)
{
    RegisterLadderFonts();
}

// Creates the font on first request and returns the cached one afterwards. Each entry sits in its
// own heap object, so the references handed out by Metrics and Font stay valid while the cache
// grows.
const TFontTextMetrics::TFace &TFontTextMetrics::Face(const TLadderFont &font) const
{
    const TKey key{font.Face, font.PointSize, font.Bold};
    auto found = FCache.find(key);
    if (found == FCache.end()) {
        const QFont q = LadderQFont(font, FDotsPerInch);
        found = FCache.emplace(key, std::make_unique<TFace>(TFace{q, QFontMetrics(q)})).first;
    }
    return *found->second;
}

const QFontMetrics &TFontTextMetrics::Metrics(const TLadderFont &font) const
{
    return Face(font).Metrics;
}

const QFont &TFontTextMetrics::Font(const TLadderFont &font) const
{
    return Face(font).Font;
}

int TFontTextMetrics::TextWidth(const QString &text, const TLadderFont &font) const
{
    return Metrics(font).horizontalAdvance(text);
}

// The height is that of the font's line whatever the text, so an empty text is just as high.
int TFontTextMetrics::TextHeight(const QString &, const TLadderFont &font) const
{
    return Metrics(font).height();
}
