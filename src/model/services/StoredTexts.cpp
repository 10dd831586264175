/*
 * Compares and normalizes texts against fixed lists, matching letter case exactly.
 */
#include "model/services/StoredTexts.h"

#include <array>

namespace {

struct TParityText {
    const char16_t *stored;
    const char16_t *normal;
};

// The first column is what a file may hold, the second the form the program uses. The English
// forms map to themselves, so normalizing twice changes nothing.
constexpr std::array<TParityText, 13> ParityTexts{{
    {u"None", u"None"},
    {u"Nenhum", u"None"},
    {u"Nenhuma", u"None"},
    {u"Aucun", u"None"},
    {u"Even", u"Even"},
    {u"Par", u"Even"},
    {u"Paire", u"Even"},
    {u"Odd", u"Odd"},
    {u"Impar", u"Odd"},
    {u"\u00CDmpar", u"Odd"},
    {u"Impaire", u"Odd"},
    {u"Navigation", u"Navigation"},
    {u"Navega\u00E7\u00E3o", u"Navigation"},
}};

} // namespace

bool SameCounterMode(const QString &a, const QString &b)
{
    // Equality alone is not enough: two identical texts outside both lists give false.
    for (const char *whole : {"normal", "interruption", "zUniCounter", "zBiCounter"})
        if (a == QLatin1String(whole) && b == QLatin1String(whole))
            return true;
    // Both texts must contain the same part, so one with "aUniCounter" and one with "aBiCounter"
    // do not match.
    for (const char *part : {"aUniCounter", "aBiCounter", "bBiCounter"})
        if (a.contains(QLatin1String(part)) && b.contains(QLatin1String(part)))
            return true;
    return false;
}

QString NormalizeParityText(const QString &text)
{
    for (const TParityText &entry : ParityTexts)
        if (text == QString::fromUtf16(entry.stored))
            return QString::fromUtf16(entry.normal);
    return text;
}
