#include "support/DomDocuments.h"

#include "model/xml/XmlText.h"
#include "platform/Format.h"
#include "support/DomWriter.h"

#include <QXmlStreamReader>
#include <cstring>
#include <type_traits>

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

// The end of the first `marker` from `from` on; nullptr when none.
const char *After(const char *from, const char *end, const char *marker, size_t length)
{
    for (const char *p = from; end - p >= qsizetype(length); ++p)
        if (std::memcmp(p, marker, length) == 0)
            return p + length;
    return nullptr;
}

// A quick look at the bytes that settles the nesting of ordinary documents:
// true when no element nests deeper than the limit. False when one may (or
// the text holds what the look does not follow, or is no well-formed XML),
// for the exact reading to decide.
bool ShallowByBytes(const QByteArray &xml)
{
    const char *p = xml.constData();
    const char *end = p + xml.size();
    int depth = 0;
    while (p < end) {
        const char *open = static_cast<const char *>(std::memchr(p, '<', size_t(end - p)));
        if (!open)
            return true;
        p = open + 1;
        if (p >= end)
            return false;
        if (*p == '/' || *p == '?' || *p == '!') {
            if (*p == '/' && --depth < 0)
                return false;
            const bool comment = end - p >= 3 && std::memcmp(p, "!--", 3) == 0;
            const bool data = end - p >= 8 && std::memcmp(p, "![CDATA[", 8) == 0;
            if (*p == '!' && !comment && !data)
                return false;
            p = comment     ? After(p, end, "-->", 3)
                : data      ? After(p, end, "]]>", 3)
                : *p == '?' ? After(p, end, "?>", 2)
                            : After(p, end, ">", 1);
            if (!p)
                return false;
            continue;
        }
        if (++depth > MaxDocumentDepth)
            return false;
        char quote = 0;
        for (; p < end && (quote || *p != '>'); ++p)
            if (quote ? *p == quote : *p == '"' || *p == '\'')
                quote = quote ? 0 : *p;
        if (p >= end)
            return false;
        if (p[-1] == '/')
            --depth;
        ++p;
    }
    return true;
}

// Reads the text's elements alone, stopping at the first one nested too
// deeply; false with the reason and position then.
template <typename TText> bool DepthWithinLimit(const TText &xml, QString *error, int *line, int *column)
{
    if constexpr (std::is_same_v<TText, QByteArray>)
        if (ShallowByBytes(xml))
            return true;
    QXmlStreamReader reader(xml);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement)
            --depth;
        if (token != QXmlStreamReader::StartElement || ++depth <= MaxDocumentDepth)
            continue;
        if (error)
            *error = NestingTooDeepMessage();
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
    return ParseXmlText(xml, document, error, line, column);
}

bool ParseXml(const QString &xml, QDomDocument &document, QString *error, int *line, int *column)
{
    return ParseXmlText(xml, document, error, line, column);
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
            // Blanks after a child element are indentation, dropped at the
            // element's end anyway: never made into nodes.
            if (current.isElement() && !(HasChildElement(current) && reader.text().trimmed().isEmpty()))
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
