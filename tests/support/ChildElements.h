#pragma once

#include <QDomElement>
#include <QLatin1StringView>
#include <QString>
#include <QVarLengthArray>

// What the streaming readers are held against: an element's children and
// texts as Qt's DOM has them.

// The element's text as QDomElement::text() gives it (every text below it
// joined), without building a new string when it is one piece of text.
QString ElementText(const QDomElement &element);

// The child elements of one element, gone over once, looked up by name as
// TXmlRecord looks up the fields it read. Holds the children as they were;
// the element must not change meanwhile.
class TChildElements {
public:
    explicit TChildElements(const QDomElement &parent);
    // The first child of that name, as parent.firstChildElement(name):
    // null when there is none.
    QDomElement First(QLatin1StringView name) const;

private:
    struct TChild {
        QString Name;
        QDomElement Element;
    };
    // Room for the fields of the usual record without allocating.
    QVarLengthArray<TChild, 16> FChildren;
};
