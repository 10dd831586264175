/*
 * Draws and stores a bar graph field. The style decides two separate pictures: a fixed one for the
 * property list, which also serves to find the style again, and a preview as wide as the field.
 */
#include "hardware/panel/HMIWidgetBargraph.h"

#include "hardware/panel/PanelXml.h"

#include <algorithm>

using namespace PanelXml;

namespace {

const int BargraphDefaultSize = 20;
// The display font's full block.
const QChar Block(0x81);
const QChar Filled(QLatin1Char('~'));

// A negative count gives an empty text, as when Preview asks for FSize - 1 cells at size 0.
QString Repeated(QChar character, int count)
{
    return QString(std::max(0, count), character);
}

// A run of dashes with one end marked as the bar.
QString Differential(int size, bool markLast)
{
    // Size 5 gives "~----", or "----~" with markLast; the check for empty keeps the index valid at
    // size 0.
    QString text = Repeated(QLatin1Char('-'), size);
    if (!text.isEmpty())
        text[markLast ? text.size() - 1 : 0] = Filled;
    return text;
}

} // namespace

THMIWidgetBargraph::THMIWidgetBargraph() : THMIWidget(BargraphDefaultSize)
{
}

QString THMIWidgetBargraph::StyleToString(TBargraphStyle style)
{
    switch (style) {
    case barsContinuousLeftRight:
        return Repeated(Block, 4) + QStringLiteral("____");
    case barsContinuousRightLeft:
        return QStringLiteral("____") + Repeated(Block, 4);
    case barsDiferentialLeftRight:
        return Block + QStringLiteral("------");
    case barsDiferentialRightLeft:
        return QStringLiteral("------") + Block;
    }
    return {};
}

// Compares with the pictures StyleToString makes, so the two stay in step as long as each picture
// is unique.
TBargraphStyle THMIWidgetBargraph::StringToStyle(const QString &text)
{
    for (TBargraphStyle style :
         {barsContinuousLeftRight, barsContinuousRightLeft, barsDiferentialLeftRight, barsDiferentialRightLeft})
        if (StyleToString(style) == text)
            return style;
    return barsContinuousLeftRight;
}

QString THMIWidgetBargraph::Preview()
{
    switch (FStyle) {
    case barsContinuousLeftRight:
        // At the default size this is 19 filled cells and one "_", 20 in all.
        return Repeated(Filled, FSize - 1) + QLatin1Char('_');
    case barsContinuousRightLeft:
        return QLatin1Char('_') + Repeated(Filled, FSize - 1);
    case barsDiferentialLeftRight:
        return Differential(FSize, false);
    case barsDiferentialRightLeft:
        return Differential(FSize, true);
    }
    return {};
}

void THMIWidgetBargraph::WriteOwn(TXmlWriter &writer) const
{
    writer.Text(u"min", FMin);
    writer.Text(u"max", FMax);
    // Stored as a number, so the order of the enumerators is part of the format.
    writer.Integer(u"style", FStyle);
}

void THMIWidgetBargraph::ReadOwn(const TXmlRecord &record)
{
    ChildText(record, QLatin1StringView("min"), FMin);
    ChildText(record, QLatin1StringView("max"), FMax);
    ReadEnum(record, QLatin1StringView("style"), barsDiferentialRightLeft, FStyle);
}
