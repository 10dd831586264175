#include "model/xml/XmlText.h"

#include "model/xml/DomWriter.h"
#include "model/xml/ParsedAhead.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

#include <QXmlStreamReader>

void AppendTextElement(QDomElement &parent, const QString &name, const QString &value)
{
    QDomElement element = AppendElement(parent, name);
    element.appendChild(parent.ownerDocument().createTextNode(value));
}

QDomElement AppendShortTextElement(QDomElement &parent, const QString &name, const QString &value)
{
    QDomElement element = AppendElement(parent, name);
    if (!value.isEmpty())
        element.appendChild(parent.ownerDocument().createTextNode(value));
    return element;
}

QDomElement AppendElement(QDomElement &parent, const QString &name)
{
    QDomElement element = parent.ownerDocument().createElement(name);
    parent.appendChild(element);
    return element;
}

void AppendIntegerElement(QDomElement &parent, const QString &name, qint64 value)
{
    AppendTextElement(parent, name, QString::number(value));
}

void AppendBooleanElement(QDomElement &parent, const QString &name, bool value)
{
    AppendTextElement(parent, name, BooleanText(value));
}

QString BooleanText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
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

QDomDocument NewDeclaredDocument(const QString &root)
{
    QDomDocument document;
    document.appendChild(document.createProcessingInstruction(QStringLiteral("xml"),
                                                              QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    document.appendChild(document.createElement(root));
    return document;
}

QByteArray IndentedText(const QDomDocument &document)
{
    return WriteDomDocument(document, 2);
}

namespace {

// Reads the text's elements alone, stopping at the first one nested too
// deeply; false with the reason and position then.
template <typename TText> bool DepthWithinLimit(const TText &xml, QString *error, int *line, int *column)
{
    QXmlStreamReader reader(xml);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement)
            --depth;
        if (token != QXmlStreamReader::StartElement || ++depth <= MaxDocumentDepth)
            continue;
        if (error)
            *error = Format(_("elements nested deeper than %d levels"), {MaxDocumentDepth});
        if (line)
            *line = int(reader.lineNumber());
        if (column)
            *column = int(reader.columnNumber());
        return false;
    }
    // Other faults are the DOM parser's to report.
    return true;
}

template <typename TText>
bool ParseXmlText(const TText &xml, QDomDocument &document, QString *error, int *line, int *column)
{
    if (!DepthWithinLimit(xml, error, line, column)) {
        document = QDomDocument();
        return false;
    }
    return document.setContent(xml, error, line, column);
}

} // namespace

bool ParseXml(const QByteArray &xml, QDomDocument &document, QString *error, int *line, int *column)
{
    TParsedAhead::TResult ready;
    if (!TParsedAhead::Take(xml, ready))
        return ParseXmlText(xml, document, error, line, column);
    document = ready.Document;
    if (error && !ready.Parsed)
        *error = ready.Error;
    if (line && !ready.Parsed)
        *line = ready.Line;
    if (column && !ready.Parsed)
        *column = ready.Column;
    return ready.Parsed;
}

bool ParseXml(const QString &xml, QDomDocument &document, QString *error, int *line, int *column)
{
    return ParseXmlText(xml, document, error, line, column);
}

QDomDocument ParsedDocument(const QByteArray &text)
{
    QDomDocument document;
    if (!ParseXml(text, document))
        return QDomDocument();
    return document;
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

bool ParseKeepingBlanks(const QByteArray &xml, QDomDocument &document, QString &error)
{
    document = QDomDocument();
    int line = 0;
    int column = 0;
    if (!DepthWithinLimit(xml, &error, &line, &column)) {
        error = Format(QStringLiteral("%s (%d:%d)"), {error, line, column});
        return false;
    }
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

void ParseOrThrow(const QByteArray &xml, QDomDocument &document, const QString &corrupted)
{
    QString error;
    int line = 0;
    int column = 0;
    if (!ParseXml(xml, document, &error, &line, &column))
        throw K7Exception(corrupted + QStringLiteral("\r\n") +
                          Format(QStringLiteral("%s (%d:%d)"), {error, line, column}));
}
