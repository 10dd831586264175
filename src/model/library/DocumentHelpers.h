#pragma once

#include "model/xml/ChildElements.h"
#include "model/xml/XmlRecord.h"

#include <QDomElement>
#include <QString>
#include <functional>

// Small readers of library-style documents, where elements are looked up by
// name and values are element texts.

// The first direct child element of that name, or a null element.
QDomElement FindChildElement(const QDomElement &element, const QString &name);
// The first descendant element of that name, depth first, or a null element.
QDomElement FindDescendantElement(const QDomElement &element, const QString &name);
// Calls the reader for the element itself when it has the name, then for
// every descendant of that name, depth first in document order.
void ForEachElementNamed(const QDomElement &element, const QString &name,
                         const std::function<void(const QDomElement &)> &reader);
QDomElement FirstChildElement(const QDomElement &element);
QDomElement NextSiblingElement(const QDomElement &element);
// The text of the named child element, or the default when there is none.
QString ChildElementValue(const QDomElement &element, const QString &name, const QString &byDefault = QString());
// The child's text as a boolean (true/false in any letter case, or a
// number, 0 being false) or an integer, or the default when the child is
// missing or does not read.
bool ChildElementBool(const QDomElement &element, const QString &name, bool byDefault);
int ChildElementInt(const QDomElement &element, const QString &name, int byDefault);
// The same among children gone over once.
QString ChildElementValue(const TChildElements &children, QLatin1StringView name, const QString &byDefault = QString());
bool ChildElementBool(const TChildElements &children, QLatin1StringView name, bool byDefault);
int ChildElementInt(const TChildElements &children, QLatin1StringView name, int byDefault);
// The same among the children read into a record.
QString ChildElementValue(const TXmlRecord &record, QLatin1StringView name, const QString &byDefault = QString());
bool ChildElementBool(const TXmlRecord &record, QLatin1StringView name, bool byDefault);
int ChildElementInt(const TXmlRecord &record, QLatin1StringView name, int byDefault);
// The texts of the element's child elements, skipping empty ones.
QStringList ChildElementTexts(const QDomElement &element);
