#include "model/xml/ElementSources.h"

#include <QString>
#include <QStringDecoder>
#include <QXmlStreamReader>

namespace {

// The document decoded as the reader decodes it: the reader skips a
// byte-order mark and follows the declaration, and counts its positions in
// that text. Without a declaration it goes by the byte-order mark or the
// bytes of the opening "<" (UTF-16 and UTF-32), else UTF-8.
QString Decoded(const QByteArray &xml, const QXmlStreamReader &reader)
{
    const QByteArray encoding = reader.documentEncoding().toLatin1();
    QStringDecoder decoder(encoding.constData());
    if (encoding.isEmpty() || !decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::encodingForData(xml, u'<').value_or(QStringDecoder::Utf8));
    return decoder(xml);
}

// Reads to the end of the element just entered.
void SkipElement(QXmlStreamReader &reader)
{
    int depth = 1;
    while (depth > 0 && !reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement)
            ++depth;
        else if (token == QXmlStreamReader::EndElement)
            --depth;
    }
}

// Enters the next child of the element open, false at its end.
bool NextChild(QXmlStreamReader &reader)
{
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement)
            return true;
        if (token == QXmlStreamReader::EndElement)
            return false;
    }
    return false;
}

} // namespace

QStringList ChildElementSources(const QByteArray &xml, QLatin1StringView list)
{
    QXmlStreamReader reader(xml);
    reader.setNamespaceProcessing(false);
    QStringList sources;
    QString text;
    // The root, then its first child of that name.
    if (!NextChild(reader))
        return sources;
    while (NextChild(reader) && reader.qualifiedName() != list)
        SkipElement(reader);
    if (reader.qualifiedName() != list || reader.tokenType() != QXmlStreamReader::StartElement)
        return sources;
    while (NextChild(reader)) {
        // A start tag holds no "<" of its own: the last one before its end
        // opens it; the end tag's ">" closes the element.
        const qint64 entered = reader.characterOffset();
        SkipElement(reader);
        const qint64 end = reader.characterOffset();
        if (text.isNull())
            text = Decoded(xml, reader);
        const qsizetype start = entered > 0 ? text.lastIndexOf(QLatin1Char('<'), entered - 1) : -1;
        const bool whole = start >= 0 && end <= text.size() && end > start && text.at(end - 1) == QLatin1Char('>');
        sources << (whole ? text.mid(start, end - start) : QString());
    }
    return sources;
}
