/*
 * Reads an XML element's text and lists its direct child elements once, so that lookups by name
 * use that list.
 */
#include "support/ChildElements.h"

QString ElementText(const QDomElement &element)
{
    const QDomNode first = element.firstChild();
    if (first.isText() && first.nextSibling().isNull())
        return first.nodeValue();
    return element.text();
}

TChildElements::TChildElements(const QDomElement &parent)
{
    for (QDomElement child = parent.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        FChildren.append({child.tagName(), child});
}

QDomElement TChildElements::First(QLatin1StringView name) const
{
    // Among children of the same name the first in document order wins; no match gives a null
    // element.
    for (const TChild &child : FChildren)
        if (child.Name == name)
            return child.Element;
    return QDomElement();
}
