#include "hardware/panel/PanelXml.h"

#include "model/xml/XmlText.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

#include <QXmlStreamReader>

namespace PanelXml {

void AppendText(QDomElement &parent, const QString &name, const QString &value)
{
    AppendTextElement(parent, name, value);
}

void AppendInteger(QDomElement &parent, const QString &name, int value)
{
    AppendText(parent, name, QString::number(value));
}

void AppendBoolean(QDomElement &parent, const QString &name, bool value)
{
    AppendText(parent, name, value ? QStringLiteral("true") : QStringLiteral("false"));
}

bool ChildText(const QDomElement &parent, const QString &name, QString &text)
{
    const QDomElement child = parent.firstChildElement(name);
    if (child.isNull())
        return false;
    const QString value = child.text();
    if (value.isEmpty())
        return false;
    text = value;
    return true;
}

namespace {

[[noreturn]] void ThrowInvalid(const QString &name, const QString &text)
{
    throw K7Exception(Format(_("Invalid value \"%s\" in element \"%s\"."), {text, name}));
}

} // namespace

bool ReadInteger(const QDomElement &parent, const QString &name, int &value)
{
    QString text;
    if (!ChildText(parent, name, text))
        return false;
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    if (!ok)
        ThrowInvalid(name, text);
    value = number;
    return true;
}

bool ReadOrdinal(const QDomElement &parent, const QString &name, int maxOrdinal, int &value)
{
    int number = 0;
    if (!ReadInteger(parent, name, number))
        return false;
    if (number < 0 || number > maxOrdinal)
        ThrowInvalid(name, QString::number(number));
    value = number;
    return true;
}

bool ReadBoolean(const QDomElement &parent, const QString &name, bool &value)
{
    QString text;
    if (!ChildText(parent, name, text))
        return false;
    value = text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    return true;
}

QString JoinLines(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

QStringList SplitLines(const QString &text)
{
    QStringList lines;
    QString normal = text;
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (normal.isEmpty())
        return lines;
    lines = normal.split(QLatin1Char('\n'));
    if (normal.endsWith(QLatin1Char('\n')))
        lines.removeLast();
    return lines;
}

namespace {

bool HasChildElement(const QDomNode &node)
{
    return !node.firstChildElement().isNull();
}

// Indentation between elements: blank text next to child elements.
void DropIndentation(QDomNode &element)
{
    if (!HasChildElement(element))
        return;
    QDomNode child = element.firstChild();
    while (!child.isNull()) {
        QDomNode next = child.nextSibling();
        if (child.isText() && child.nodeValue().trimmed().isEmpty())
            element.removeChild(child);
        child = next;
    }
}

} // namespace

bool Parse(const QByteArray &xml, QDomDocument &document, QString &error)
{
    document = QDomDocument();
    QXmlStreamReader reader(xml);
    // The open element; null at the document level.
    QDomNode current;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            QDomElement element = document.createElement(reader.name().toString());
            for (const QXmlStreamAttribute &attribute : reader.attributes())
                element.setAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
            current = current.isNull() ? document.appendChild(element) : current.appendChild(element);
            break;
        }
        case QXmlStreamReader::EndElement:
            DropIndentation(current);
            current = current.parentNode();
            if (!current.isElement())
                current = QDomNode();
            break;
        case QXmlStreamReader::Characters:
            if (current.isElement())
                current.appendChild(document.createTextNode(reader.text().toString()));
            break;
        default:
            break;
        }
    }
    if (reader.hasError()) {
        error =
            Format(QStringLiteral("%s (%d:%d)"), {reader.errorString(), reader.lineNumber(), reader.columnNumber()});
        document = QDomDocument();
        return false;
    }
    return true;
}

} // namespace PanelXml
