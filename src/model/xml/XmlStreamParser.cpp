#include "model/xml/XmlStreamParser.h"

#include "model/xml/XmlText.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

TXmlStreamParser::TXmlStreamParser(const QByteArray &xml) : FReader(xml)
{
    // The DOM reads names as written, prefixes and all.
    FReader.setNamespaceProcessing(false);
}

QXmlStreamReader::TokenType TXmlStreamParser::Next()
{
    const QXmlStreamReader::TokenType token = FReader.readNext();
    if (token == QXmlStreamReader::EndElement)
        --FDepth;
    else if (token == QXmlStreamReader::StartElement && ++FDepth > MaxDocumentDepth) {
        FReader.raiseError(NestingTooDeepMessage());
        return QXmlStreamReader::Invalid;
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
