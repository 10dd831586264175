/*
 * Writes booleans and lists of lines as document text, splits such text into lines again, and
 * words the messages for damaged documents.
 */
#include "model/xml/XmlText.h"

#include "platform/Format.h"
#include "platform/Translate.h"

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
    // CR LF goes first: were single CRs replaced before it, each CR LF would become two breaks and
    // add an empty line.
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (normal.isEmpty())
        return lines;
    lines = normal.split(QLatin1Char('\n'));
    // For "a", LF, "b", LF the split ends with an empty piece, dropped here.
    if (normal.endsWith(QLatin1Char('\n')))
        lines.removeLast();
    return lines;
}

QString NestingTooDeepMessage()
{
    return Format(_("elements nested deeper than %d levels"), {MaxDocumentDepth});
}

QString CorruptedDocumentMessage(const QString &corrupted, const QString &error, int line, int column)
{
    return corrupted + QStringLiteral("\r\n") + Format(QStringLiteral("%s (%d:%d)"), {error, line, column});
}
