#include "model/xml/XmlStreamParser.h"

#include "model/xml/XmlEscape.h"
#include "model/xml/XmlText.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

#include <QVarLengthArray>
#include <algorithm>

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
    : FLocalNames(mode != AsDom), FBlanksKept(mode == KeepingBlanks)
{
    // Plain documents have no prefixes to process.
    if (mode == AsDom) {
        FPlain.emplace(xml);
        return;
    }
    StartReader(xml);
}

TXmlStreamParser::TXmlStreamParser(const QString &xml, TMode mode)
    : FLocalNames(mode != AsDom), FBlanksKept(mode == KeepingBlanks)
{
    StartReader(xml);
}

template <typename TText> void TXmlStreamParser::StartReader(const TText &xml)
{
    FReader = std::make_unique<QXmlStreamReader>(xml);
    // The DOM reads names as written, prefixes and all.
    FReader->setNamespaceProcessing(FLocalNames);
}

QXmlStreamReader::TokenType TXmlStreamParser::ReadOnWithQt()
{
    StartReader(FPlain->Xml());
    FPlain->CatchUp(*FReader);
    FPlain.reset();
    return FReader->readNext();
}

QXmlStreamReader::TokenType TXmlStreamParser::Next()
{
    QXmlStreamReader::TokenType token = FPlain ? FPlain->Next() : FReader->readNext();
    // The plain reader leaves the rest of a text it does not handle to Qt.
    if (token == QXmlStreamReader::Invalid && FPlain)
        token = ReadOnWithQt();
    switch (token) {
    case QXmlStreamReader::EndElement:
        --FDepth;
        break;
    case QXmlStreamReader::StartElement:
        // The plain reader stops before nesting beyond the limit.
        if (++FDepth > MaxDocumentDepth) {
            FReader->raiseError(NestingTooDeepMessage());
            return QXmlStreamReader::Invalid;
        }
        break;
    default:
        break;
    }
    return token;
}

QString TXmlStreamParser::TokenText() const
{
    if (!FPlain)
        return FReader->text().toString();
    QString text;
    FPlain->AppendText(text);
    return text;
}

bool TXmlStreamParser::ReadRoot()
{
    while (!AtEnd())
        if (Next() == QXmlStreamReader::StartElement)
            return true;
    return false;
}

bool TXmlStreamParser::NextChild(int depth)
{
    while (!AtEnd()) {
        // Indentation makes no node and no text: passed over at once.
        if (FPlain)
            FPlain->SkipIndentation();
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

QString TXmlStreamParser::AllText()
{
    QString text;
    const int depth = FDepth;
    while (!AtEnd()) {
        const QXmlStreamReader::TokenType token = Next();
        if (token == QXmlStreamReader::EndElement && FDepth < depth)
            break;
        if (token == QXmlStreamReader::Characters)
            AppendTokenText(text);
    }
    return text;
}

void TXmlStreamParser::AppendText(QString &text)
{
    if (FBlanksKept)
        return AppendKeptText(text);
    // Most elements read for their text hold nothing else: their text and
    // end are read at once.
    if (FPlain && FPlain->ReadLeafText(text)) {
        --FDepth;
        return;
    }
    const int depth = FDepth;
    while (!AtEnd()) {
        const QXmlStreamReader::TokenType token = Next();
        if (token == QXmlStreamReader::EndElement && FDepth < depth)
            break;
        if (token != QXmlStreamReader::Characters)
            continue;
        // The DOM keeps every piece of character data, and text only when
        // it holds more than blanks.
        const qsizetype at = text.size();
        if (!AppendTokenText(text) && !(FReader && FReader->isCDATA()))
            text.truncate(at);
    }
}

bool TXmlStreamParser::AppendTokenText(QString &text)
{
    const qsizetype at = text.size();
    if (FPlain)
        FPlain->AppendText(text);
    else
        text += FReader->text();
    // As !trimmed().isEmpty(), without the trimming: most texts show a
    // letter first.
    const QStringView added = QStringView(text).sliced(at);
    return std::any_of(added.begin(), added.end(), [](QChar c) { return !c.isSpace(); });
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
    while (!AtEnd()) {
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
            const qsizetype at = text.size();
            if (AppendTokenText(text))
                continue;
            if (hasChild)
                text.truncate(at);
            else
                pending.append({at, text.size() - at});
        }
    }
}

void TXmlStreamParser::AppendStartTag(QString &text) const
{
    text += QLatin1Char('<');
    text += Name();
    for (const QXmlStreamAttribute &attribute : Attributes()) {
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
    while (!AtEnd()) {
        const QXmlStreamReader::TokenType token = Next();
        if (token == QXmlStreamReader::StartElement) {
            AppendStartTag(text);
        } else if (token == QXmlStreamReader::EndElement) {
            text += QLatin1String("</");
            text += Name();
            text += QLatin1Char('>');
            if (FDepth < depth)
                break;
        } else if (token == QXmlStreamReader::Characters && IsCData()) {
            // Character data stays so: its blanks are text, where plain
            // blanks are not.
            text += QLatin1String("<![CDATA[");
            text += FReader->text().toString().replace(QLatin1String("]]>"), QLatin1String("]]]]><![CDATA[>"));
            text += QLatin1String("]]>");
        } else if (token == QXmlStreamReader::Characters) {
            AppendEscapedText(text, TokenText());
        }
    }
}

bool TXmlStreamParser::Finish(QString *error, int *line, int *column)
{
    while (!AtEnd())
        Next();
    if (FPlain || !FReader->hasError())
        return true;
    if (error)
        *error = FReader->errorString();
    if (line)
        *line = int(FReader->lineNumber());
    if (column)
        *column = int(FReader->columnNumber());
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
