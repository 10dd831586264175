#include "model/library/DocumentHelpers.h"

#include "model/xml/XmlValues.h"

#include <QStringList>

QDomElement FindChildElement(const QDomElement &element, const QString &name)
{
    return element.firstChildElement(name);
}

QDomElement FindDescendantElement(const QDomElement &element, const QString &name)
{
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.tagName() == name)
            return child;
        const QDomElement found = FindDescendantElement(child, name);
        if (!found.isNull())
            return found;
    }
    return {};
}

void ForEachElementNamed(const QDomElement &element, const QString &name,
                         const std::function<void(const QDomElement &)> &reader)
{
    if (element.tagName() == name)
        reader(element);
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        ForEachElementNamed(child, name, reader);
}

QDomElement FirstChildElement(const QDomElement &element)
{
    return element.firstChildElement();
}

QDomElement NextSiblingElement(const QDomElement &element)
{
    return element.nextSiblingElement();
}

namespace {

QString TextOr(const QDomElement &child, const QString &byDefault)
{
    return child.isNull() ? byDefault : ElementText(child);
}

bool BoolOf(QStringView text, bool byDefault)
{
    if (const std::optional<bool> word = XmlValues::ParseBoolean(text, false))
        return *word;
    // Library documents may hold any number here, not only whole ones.
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    return ok ? number != 0 : byDefault;
}

} // namespace

QString ChildElementValue(const QDomElement &element, const QString &name, const QString &byDefault)
{
    return TextOr(element.firstChildElement(name), byDefault);
}

QString ChildElementValue(const TChildElements &children, QLatin1StringView name, const QString &byDefault)
{
    return TextOr(children.First(name), byDefault);
}

QString ChildElementValue(const TXmlRecord &record, QLatin1StringView name, const QString &byDefault)
{
    return record.Has(name) ? record.Text(name).toString() : byDefault;
}

// Read from the record's text itself: these are read for every element of
// every rung.
bool ChildElementBool(const TXmlRecord &record, QLatin1StringView name, bool byDefault)
{
    return BoolOf(record.Text(name), byDefault);
}

int ChildElementInt(const TXmlRecord &record, QLatin1StringView name, int byDefault)
{
    const QStringView text = record.Text(name);
    if (text.isEmpty())
        return byDefault;
    const std::optional<qint64> number = XmlValues::ParseInteger(text);
    return number && *number >= INT_MIN && *number <= INT_MAX ? int(*number) : byDefault;
}

bool ChildElementBool(const QDomElement &element, const QString &name, bool byDefault)
{
    return BoolOf(ChildElementValue(element, name), byDefault);
}

bool ChildElementBool(const TChildElements &children, QLatin1StringView name, bool byDefault)
{
    return BoolOf(ChildElementValue(children, name), byDefault);
}

int ChildElementInt(const QDomElement &element, const QString &name, int byDefault)
{
    XmlValues::ReadInteger(element, name, byDefault, XmlValues::KeepValue);
    return byDefault;
}

int ChildElementInt(const TChildElements &children, QLatin1StringView name, int byDefault)
{
    XmlValues::ReadInteger(children, name, byDefault, XmlValues::KeepValue);
    return byDefault;
}

QStringList ChildElementTexts(const QDomElement &element)
{
    QStringList texts;
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        if (!child.text().isEmpty())
            texts << child.text();
    return texts;
}
