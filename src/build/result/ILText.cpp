/*
 * Stores lines back to back in one growing buffer, with a start position for each, from which Line
 * works out the length. Appends go through Room in the header, which calls Reallocate when the
 * buffer is too small.
 */
#include "build/result/ILText.h"

#include <algorithm>
#include <utility>

TILText::TILText(const QStringList &lines)
{
    for (const QString &line : lines)
        Append(line);
}

TILText::TILText(const TILText &other) : FLines(other.FLines)
{
    Reserve(other.FSize);
    FSize = other.FSize;
    std::copy_n(other.FText.get(), FSize, FText.get());
}

TILText &TILText::operator=(const TILText &other)
{
    return *this = TILText(other);
}

TILText &TILText::operator=(TILText &&other) noexcept
{
    FText = std::move(other.FText);
    // With capacity 0 the emptied text allocates before its next append instead of writing through
    // a null buffer.
    FCapacity = std::exchange(other.FCapacity, 0);
    FSize = std::exchange(other.FSize, 0);
    FLines = std::move(other.FLines);
    return *this;
}

void TILText::Reserve(qsizetype characters)
{
    if (characters > FCapacity)
        Reallocate(characters);
}

void TILText::Reallocate(qsizetype capacity)
{
    // Left unfilled: only the text's part is ever read.
    std::unique_ptr<char16_t[]> text(new char16_t[size_t(capacity)]);
    std::copy_n(FText.get(), FSize, text.get());
    FText = std::move(text);
    FCapacity = capacity;
}

void TILText::AppendPieces(QStringView text, QChar separator, uint32_t note)
{
    // A plain search: the view's indexOf goes through the general substring
    // search for a single character.
    const QChar *start = text.begin();
    for (const QChar *at = std::find(start, text.end(), separator); at != text.end();
         at = std::find(start, text.end(), separator)) {
        Append(QStringView(start, at));
        start = at + 1;
        // The note survives only when no separator is found; "a;;b" split at ';' gives "a", "" and
        // "b", without notes.
        note = 0;
    }
    Append(QStringView(start, text.end()), note);
}

void TILText::Clear()
{
    FSize = 0;
    FLines.clear();
}

QStringView TILText::Line(qsizetype index) const
{
    const qsizetype start = FLines[size_t(index)].Start;
    const qsizetype end = size_t(index) + 1 < FLines.size() ? FLines[size_t(index) + 1].Start : FSize;
    // Lines "LD A" and "ST" start at 0 and 6 with FSize 10, giving 6 - 0 - 2 = 4 and 10 - 6 - 2 =
    // 2 characters.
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
