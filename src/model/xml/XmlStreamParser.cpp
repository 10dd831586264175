#include "model/xml/XmlStreamParser.h"

#include "model/xml/XmlEscape.h"
#include "model/xml/XmlText.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

#include <QVarLengthArray>

namespace {

// An attribute's value in quotes, the blanks other than the space as
// references too: a parser reads those back as spaces.
void AppendAttributeValue(QString &text, QStringView value)
{
    text += QLatin1Char('"');
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        if (u == u'&' || u == u'<' || u == u'"' || u == u'\t' || u == u'\n' || u == u'\r')
            text += QStringLiteral("&#%1;").arg(int(u));
        else
            text += c;
    }
    text += QLatin1Char('"');
}

} // namespace

TXmlStreamParser::TXmlStreamParser(const QByteArray &xml, TMode mode)
    : FReader(xml), FLocalNames(mode == KeepingBlanks), FBlanksKept(mode == KeepingBlanks)
{
    // The DOM reads names as written, prefixes and all.
    FReader.setNamespaceProcessing(FLocalNames);
}

TXmlStreamParser::TXmlStreamParser(const QString &xml, TMode mode)
    : FReader(xml), FLocalNames(mode == KeepingBlanks), FBlanksKept(mode == KeepingBlanks)
{
    FReader.setNamespaceProcessing(FLocalNames);
}

QXmlStreamReader::TokenType TXmlStreamParser::Next()
{
    const QXmlStreamReader::TokenType token = FReader.readNext();
    switch (token) {
    case QXmlStreamReader::EndElement:
        --FDepth;
        FNodeBefore = true;
        break;
    case QXmlStreamReader::StartElement:
        FFirstNode = !FNodeBefore;
        FNodeBefore = false;
        if (++FDepth > MaxDocumentDepth) {
            FReader.raiseError(NestingTooDeepMessage());
            return QXmlStreamReader::Invalid;
        }
        break;
    case QXmlStreamReader::Characters:
        // Blanks alone make no node, as the texts leave them out.
        FNodeBefore = FNodeBefore || FReader.isCDATA() || !FReader.text().trimmed().isEmpty();
        break;
    case QXmlStreamReader::Comment:
    case QXmlStreamReader::ProcessingInstruction:
        FNodeBefore = true;
        break;
    default:
        break;
    }
    return token;
}

bool TXmlStreamParser::ReadRoot()
{
    while (!FReader.atEnd())
        if (Next() == QXmlStreamReader::StartElement)
            return true;
    return false;
}

bool TXmlStreamParser::NextChild(int depth)
{
    while (!FReader.atEnd()) {
        const QXmlStreamReader::TokenType token = Next();
        if (token == QXmlStreamReader::StartElement && FDepth == depth + 1)
            return true;
        if (token == QXmlStreamReader::EndElement && FDepth < depth)
            return false;
    }
    return false;
}

QString TXmlStreamParser::Text()
{
    QString text;
    AppendText(text);
    return text;
}

void TXmlStreamParser::AppendText(QString &text)
{
    if (FBlanksKept)
        return AppendKeptText(text);
    const int depth = FDepth;
    while (!FReader.atEnd()) {
        const QXmlStreamReader::TokenType token = Next();
        if (token == QXmlStreamReader::EndElement && FDepth < depth)
            break;
        // The DOM keeps every piece of character data, and text only when
        // it holds more than blanks.
        if (token == QXmlStreamReader::Characters && (FReader.isCDATA() || !FReader.text().trimmed().isEmpty()))
            text += FReader.text();
    }
}

void TXmlStreamParser::AppendKeptText(QString &text)
{
    // Blanks of the innermost open element, kept until it turns out to
    // have a child element: then they were indentation. Its ancestors all
    // have one, so no others wait.
    struct TBlank {
        qsizetype At;
        qsizetype Size;
    };
    QVarLengthArray<TBlank, 8> pending;
    bool hasChild = false;
    const int depth = FDepth;
    while (!FReader.atEnd()) {
        const QXmlStreamReader::TokenType token = Next();
        if (token == QXmlStreamReader::EndElement) {
            if (FDepth < depth)
                break;
            pending.clear();
            hasChild = true;
        } else if (token == QXmlStreamReader::StartElement) {
            for (qsizetype i = pending.size() - 1; i >= 0; --i)
                text.remove(pending[i].At, pending[i].Size);
            pending.clear();
            hasChild = false;
        } else if (token == QXmlStreamReader::Characters) {
            const bool blank = FReader.text().trimmed().isEmpty();
            if (blank && hasChild)
                continue;
            if (blank)
                pending.append({text.size(), FReader.text().size()});
            text += FReader.text();
        }
    }
}

void TXmlStreamParser::AppendStartTag(QString &text) const
{
    text += QLatin1Char('<');
    text += FReader.qualifiedName();
    for (const QXmlStreamAttribute &attribute : FReader.attributes()) {
        text += QLatin1Char(' ');
        text += attribute.qualifiedName();
        text += QLatin1Char('=');
        AppendAttributeValue(text, attribute.value());
    }
    text += QLatin1Char('>');
}

void TXmlStreamParser::AppendRewritten(QString &text)
{
    AppendStartTag(text);
    const int depth = FDepth;
    while (!FReader.atEnd()) {
        const QXmlStreamReader::TokenType token = Next();
        if (token == QXmlStreamReader::StartElement) {
            AppendStartTag(text);
        } else if (token == QXmlStreamReader::EndElement) {
            text += QLatin1String("</");
            text += FReader.qualifiedName();
            text += QLatin1Char('>');
            if (FDepth < depth)
                break;
        } else if (token == QXmlStreamReader::Characters && FReader.isCDATA()) {
            // Character data stays so: its blanks are text, where plain
            // blanks are not.
            text += QLatin1String("<![CDATA[");
            text += FReader.text().toString().replace(QLatin1String("]]>"), QLatin1String("]]]]><![CDATA[>"));
            text += QLatin1String("]]>");
        } else if (token == QXmlStreamReader::Characters) {
            AppendEscapedText(text, FReader.text());
        }
    }
}

bool TXmlStreamParser::Finish(QString *error, int *line, int *column)
{
    while (!FReader.atEnd())
        Next();
    if (!FReader.hasError())
        return true;
    if (error)
        *error = FReader.errorString();
    if (line)
        *line = int(FReader.lineNumber());
    if (column)
        *column = int(FReader.columnNumber());
    return false;
}

void TXmlStreamParser::FinishOrThrow(const QString &corrupted)
{
    QString error;
    int line = 0;
    int column = 0;
    if (!Finish(&error, &line, &column))
        throw K7Exception(CorruptedDocumentMessage(corrupted, error, line, column));
}
