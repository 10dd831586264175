/*
 * Appends the text in unchanged runs, with an escape in place of each character needing one.
 */
#include "model/xml/XmlEscape.h"

void AppendEscapedText(QString &out, QStringView text)
{
    const qsizetype size = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text[i].unicode();
        const char *replacement = nullptr;
        if (c == u'<')
            replacement = "&lt;";
        else if (c == u'&')
            replacement = "&amp;";
        else if (c == u'>' && i >= 2 && text[i - 1] == u']' && text[i - 2] == u']')
            replacement = "&gt;";
        else if (c == u'\r')
            replacement = "&#xd;";
        if (!replacement)
            continue;
        // For a&b at i = 1 this appends a, then the escape, and start becomes 2.
        out.append(text.mid(start, i - start));
        out.append(QLatin1StringView(replacement));
        start = i + 1;
    }
    // The whole text when nothing was escaped.
    out.append(text.mid(start));
}
