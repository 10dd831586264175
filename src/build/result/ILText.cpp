#include "build/result/ILText.h"

#include <algorithm>

TILText::TILText(const QStringList &lines)
{
    for (const QString &line : lines)
        Append(line);
}

void TILText::Reserve(qsizetype characters)
{
    if (characters > qsizetype(FText.size()))
        FText.resize(size_t(characters));
}

void TILText::Grow(qsizetype size)
{
    FText.resize(std::max(size_t(FSize + size), FText.size() * 2));
}

void TILText::AppendPieces(QStringView text, QChar separator)
{
    // A plain search: the view's indexOf goes through the general substring
    // search for a single character.
    const QChar *start = text.begin();
    for (const QChar *at = std::find(start, text.end(), separator); at != text.end();
         at = std::find(start, text.end(), separator)) {
        Append(QStringView(start, at));
        start = at + 1;
    }
    Append(QStringView(start, text.end()));
}

void TILText::Clear()
{
    FText.clear();
    FSize = 0;
    FStarts.clear();
}

QStringView TILText::Line(qsizetype index) const
{
    const qsizetype start = FStarts[size_t(index)];
    const qsizetype end = size_t(index) + 1 < FStarts.size() ? FStarts[size_t(index) + 1] : FSize;
    return Text().sliced(start, end - start - LineEndSize);
}

QStringList TILText::Lines(qsizetype first, qsizetype count) const
{
    const qsizetype last = count < 0 ? Count() : std::min(Count(), first + count);
    QStringList lines;
    for (qsizetype i = std::max<qsizetype>(0, first); i < last; ++i)
        lines << Line(i).toString();
    return lines;
}
