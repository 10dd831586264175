/*
 * Builds and reads small DOM documents in which a value is the text of a child element. The number
 * and boolean writers go through AddText and their readers through ChildText, so a missing child
 * and an empty one look alike to a reader, and the caller's value stays as its default.
 */
#include "comm/xml/XmlText.h"

namespace CommXml {

QDomDocument NewDocument(const QString &root)
{
    QDomDocument document;
    document.appendChild(document.createProcessingInstruction(QStringLiteral("xml"),
                                                              QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    document.appendChild(document.createElement(root));
    return document;
}

QByteArray ToText(const QDomDocument &document)
{
    return document.toByteArray(2);
}

QDomDocument Parse(const QByteArray &text)
{
    QDomDocument document;
    if (!document.setContent(text))
        return QDomDocument();
    return document;
}

QDomElement AddText(QDomElement &parent, const QString &name, const QString &value)
{
    // A QDomDocument copy is a handle to the same document, so the new element belongs to the
    // parent's own tree.
    QDomDocument document = parent.ownerDocument();
    QDomElement element = document.createElement(name);
    // An empty value leaves an element without text, which ChildText later reports as false.
    if (!value.isEmpty())
        element.appendChild(document.createTextNode(value));
    parent.appendChild(element);
    return element;
}

QDomElement AddInt(QDomElement &parent, const QString &name, qint64 value)
{
    return AddText(parent, name, QString::number(value));
}

QDomElement AddBool(QDomElement &parent, const QString &name, bool value)
{
    return AddText(parent, name, value ? QStringLiteral("true") : QStringLiteral("false"));
}

bool ChildText(const QDomElement &parent, const QString &name, QString &value)
{
    const QDomElement child = parent.firstChildElement(name);
    if (child.isNull() || child.text().isEmpty())
        return false;
    value = child.text();
    return true;
}

bool ReadInt(const QDomElement &parent, const QString &name, int &value)
{
    QString text;
    if (!ChildText(parent, name, text))
        return false;
    bool ok = false;
    // Surrounding blanks are accepted, "4x" is not. AddInt can write 3000000000, but that
    // overflows an int and is refused here.
    const int number = text.trimmed().toInt(&ok);
    if (ok)
        value = number;
    return ok;
}

bool ReadBool(const QDomElement &parent, const QString &name, bool &value)
{
    QString text;
    if (!ChildText(parent, name, text))
        return false;
    text = text.trimmed();
    // "TRUE" is accepted, while "1" is refused.
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        value = true;
    else if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        value = false;
    else
        return false;
    return true;
}

} // namespace CommXml
