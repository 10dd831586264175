/*
 * Traces an instruction line back to its element by counting the equal lines before it and passing
 * over as many matching elements.
 */
#include "build/compiler/RungPlaces.h"

#include "ladder/rungs/Rung.h"

namespace {

bool StandsFor(const QString &line, const QString &text)
{
    if (line == text)
        return true;
    // The operator word's length: 3 for "and x" with text "x", negative when the text is longer.
    const qsizetype word = line.size() - text.size() - 1;
    return word > 0 && line.endsWith(text) && line.at(word) == QLatin1Char(' ') &&
           !QStringView(line).left(word).contains(QLatin1Char(' '));
}

} // namespace

TRungPlace ElementOfLine(const TRung &rung, const QStringList &lines, int line, int pin)
{
    if (line < 0 || line >= lines.size())
        return {};
    const QString &wanted = lines.at(line);
    int earlier = 0;
    for (int i = 0; i < line; ++i)
        earlier += lines.at(i) == wanted;
    // `earlier` drops only on a match: at 2, the third matching element is taken.
    for (int e = 0; e < rung.LadderBlocks.Count(); ++e)
        if (StandsFor(wanted, rung.LadderBlocks.Items(e)->ToString()) && earlier-- == 0)
            return {e, pin};
    return {};
}
