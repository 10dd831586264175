/*
 * Cuts a reference text at its first dot, and at an index that ends the text or stands right
 * before that dot.
 */
#include "model/iec/ArrayMember.h"

namespace {

int ReadIndex(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : -1;
}

} // namespace

void SplitArrayMember(const QString &text, QString &name, QString &member, int &index)
{
    name = text;
    member.clear();
    index = -1;
    const int dot = text.indexOf(QLatin1Char('.'));
    const int open = text.indexOf(QLatin1Char('['));
    const int close = open >= 0 ? text.indexOf(QLatin1Char(']'), open) : -1;
    if (dot < 0) {
        // Empty brackets do not count as an index: a[] stays whole as the name.
        if (open >= 0 && close == text.size() - 1 && close > open + 1) {
            name = text.left(open);
            index = ReadIndex(text.mid(open + 1, close - open - 1));
        }
        return;
    }
    // In m[2].x the bracket closes at 3 and the dot is at 4. With anything between them, the
    // brackets stay in the name.
    if (open >= 0 && open < dot && close > open + 1 && dot == close + 1) {
        name = text.left(open);
        member = text.mid(dot + 1);
        index = ReadIndex(text.mid(open + 1, close - open - 1));
        return;
    }
    name = text.left(dot);
    member = text.mid(dot + 1);
}
