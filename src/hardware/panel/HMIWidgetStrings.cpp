/*
 * Builds the preview text of a string-list field and saves and loads its settings. The list
 * travels as one text: JoinLines packs it on writing and SplitLines unpacks it on reading.
 */
#include "hardware/panel/HMIWidgetStrings.h"

#include "hardware/panel/PanelXml.h"
#include "platform/Translate.h"

#include <algorithm>

using namespace PanelXml;

namespace {

const int StringsDefaultSize = 10;

} // namespace

THMIWidgetStrings::THMIWidgetStrings() : THMIWidget(StringsDefaultSize)
{
}

QString THMIWidgetStrings::StyleToString(TStringsStyle style)
{
    switch (style) {
    case strsNormal:
        return _("Normal");
    case strsBlink:
        return _("Blink");
    }
    return {};
}

TStringsStyle THMIWidgetStrings::StringToStyle(const QString &text)
{
    // Compares with the translated word, so the text must come from the same interface language.
    return text == _("Blink") ? strsBlink : strsNormal;
}

QString THMIWidgetStrings::Preview()
{
    if (FStringList.isEmpty())
        return QString(std::max(0, FSize), QLatin1Char('S'));
    // Pads but does not cut: with size 10, "ON" gets eight spaces, while a first string of 12
    // characters stays 12 long.
    return FStringList.first().leftJustified(FSize, QLatin1Char(' '));
}

void THMIWidgetStrings::WriteOwn(TXmlWriter &writer) const
{
    writer.Integer(u"qty", FQty);
    writer.Integer(u"style", FStyle);
    writer.Text(u"strings", JoinLines(FStringList));
}

void THMIWidgetStrings::ReadOwn(const TXmlRecord &record)
{
    ReadInteger(record, QLatin1StringView("qty"), FQty);
    ReadEnum(record, QLatin1StringView("style"), strsBlink, FStyle);
    QString text;
    // The list is replaced only when ChildText reports success; otherwise the current strings
    // stay.
    if (ChildText(record, QLatin1StringView("strings"), text))
        FStringList = SplitLines(text);
}
