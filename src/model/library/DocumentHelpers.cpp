/*
 * Turns element texts of library documents into strings, booleans and integers, falling back on
 * the caller's default when a text does not read. The record readers fetch a child's text and pass
 * it to the element readers.
 */
#include "model/library/DocumentHelpers.h"

#include "model/xml/XmlValues.h"

#include <QStringList>

bool ElementBool(QStringView text, bool byDefault)
{
    if (const std::optional<bool> word = XmlValues::ParseBoolean(text, false))
        return *word;
    // Library documents may hold any number here, not only whole ones.
    bool ok = false;
    // So "2.5" counts as true, while text that is neither a word nor a number gives the default.
    const double number = text.trimmed().toDouble(&ok);
    return ok ? number != 0 : byDefault;
}

int ElementInt(QStringView text, int byDefault)
{
    if (text.isEmpty())
        return byDefault;
    const std::optional<qint64> number = XmlValues::ParseInteger(text);
    // A number outside the int range gives the default instead of wrapping: 3000000000 does not
    // turn negative.
    return number && *number >= INT_MIN && *number <= INT_MAX ? int(*number) : byDefault;
}

QString ChildElementValue(const TXmlRecord &record, QLatin1StringView name, const QString &byDefault)
{
    return record.Has(name) ? record.Text(name).toString() : byDefault;
}

bool ChildElementBool(const TXmlRecord &record, QLatin1StringView name, bool byDefault)
{
    return ElementBool(record.Text(name), byDefault);
}

int ChildElementInt(const TXmlRecord &record, QLatin1StringView name, int byDefault)
{
    return ElementInt(record.Text(name), byDefault);
}

std::optional<QStringList> ReadChildTexts(TXmlStreamParser &parser)
{
    std::optional<QStringList> texts;
    const int depth = parser.Depth();
    while (parser.NextChild(depth)) {
        // The list is made at the first child, so an element whose children are all empty gives an
        // empty list, not none.
        if (!texts)
            texts.emplace();
        const QString text = parser.Text();
        if (!text.isEmpty())
            texts->append(text);
    }
    return texts;
}
