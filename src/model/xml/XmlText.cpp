#include "model/xml/XmlText.h"

#include <QDomDocument>

void AppendTextElement(QDomElement &parent, const QString &name, const QString &value)
{
    QDomDocument document = parent.ownerDocument();
    QDomElement element = document.createElement(name);
    element.appendChild(document.createTextNode(value));
    parent.appendChild(element);
}
