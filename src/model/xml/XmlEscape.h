#pragma once

#include <QString>
#include <QStringView>

// Element text as our documents hold it, in the DOM's own escaping: "<" and
// "&" always, ">" when it closes "]]>", and CR (which a parser would
// otherwise read back as a line feed); everything else as it is.

// The escape of the unit at `i` of the text; empty when it stands as it is.
inline QStringView EscapeAt(QStringView text, qsizetype i)
{
    const char16_t c = text[i].unicode();
    if (c == u'<')
        return u"&lt;";
    if (c == u'&')
        return u"&amp;";
    if (c == u'>' && i >= 2 && text[i - 1] == u']' && text[i - 2] == u']')
        return u"&gt;";
    if (c == u'\r')
        return u"&#xd;";
    return {};
}

// Hands the pieces of the escaped text to `out` in order.
template <typename TOut> void EscapeText(QStringView text, TOut &&out)
{
    const qsizetype size = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const QStringView replacement = EscapeAt(text, i);
        if (replacement.isEmpty())
            continue;
        out(text.mid(start, i - start));
        out(replacement);
        start = i + 1;
    }
    out(text.mid(start));
}

inline void AppendEscapedText(QString &out, QStringView text)
{
    EscapeText(text, [&out](QStringView piece) { out.append(piece); });
}
