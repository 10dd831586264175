/*
 * Keeps the two texts of an on/off field and converts them to and from one row of the panel. The
 * layout follows the panel's current columns, not the stored size.
 */
#include "hardware/panel/HMIWidgetOnOff.h"

#include "hardware/panel/PanelXml.h"

#include <algorithm>

using namespace PanelXml;

namespace {

const int OnOffDefaultSize = 20;
// The brackets around the two texts.
const int FrameCells = 4;
const int TextPadding = 40;

// Cut to the width, or padded to it with blanks alternately in front and
// behind, starting in front.
QString Centred(const QString &text, int width)
{
    // "ON" at width 5 becomes "  ON ": front, behind, front.
    QString result = text.left(width);
    bool front = true;
    while (result.size() < width) {
        if (front)
            result.prepend(QLatin1Char(' '));
        else
            result.append(QLatin1Char(' '));
        front = !front;
    }
    return result;
}

} // namespace

THMIWidgetOnOff::THMIWidgetOnOff() : THMIWidget(OnOffDefaultSize)
{
}

// With 20 columns each text gets 8 cells, and the 4 brackets fill the row.
int THMIWidgetOnOff::HalfWidth() const
{
    return std::max(0, (GetMaxColumn() - FrameCells) / 2);
}

QString THMIWidgetOnOff::Text() const
{
    const int width = HalfWidth();
    return QLatin1Char('(') + Centred(FTextOn, width) + QStringLiteral(")(") + Centred(FTextOff, width) +
           QLatin1Char(')');
}

void THMIWidgetOnOff::SetText(const QString &text)
{
    const int columns = std::max(0, GetMaxColumn());
    const int width = HalfWidth();
    // The blanks let a short text still fill its cells.
    const QString cells = (text + QString(TextPadding, QLatin1Char(' '))).left(columns);
    FTextOn = cells.mid(1, width);
    // With 20 columns the first text starts at cell 1 and the second at 11, just behind its
    // bracket.
    FTextOff = cells.mid(columns / 2 + 1, width);
}

void THMIWidgetOnOff::WriteOwn(TXmlWriter &writer) const
{
    writer.Text(u"textOn", FTextOn);
    writer.Text(u"textOff", FTextOff);
}

void THMIWidgetOnOff::ReadOwn(const TXmlRecord &record)
{
    QString text;
    // The combined form comes first, so separate texts, when present, replace its halves.
    if (ChildText(record, QLatin1StringView("text"), text))
        SetText(text);
    ChildText(record, QLatin1StringView("textOn"), FTextOn);
    ChildText(record, QLatin1StringView("textOff"), FTextOff);
}
