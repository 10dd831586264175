#pragma once

#include <QStringList>
#include <QStringView>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

// A POU's instruction-list text held as its file holds it: one text, each
// line ended by CR LF, with where each line starts. A build makes some
// hundred thousand lines; as one text they cost one growing buffer instead
// of a string each, and the file's bytes are the text's.
class TILText {
public:
    TILText() = default;
    explicit TILText(const QStringList &lines);
    TILText(const TILText &other);
    TILText &operator=(const TILText &other);
    // A text moved from is empty.
    TILText(TILText &&other) noexcept { *this = std::move(other); }
    TILText &operator=(TILText &&other) noexcept;

    void Reserve(qsizetype characters);
    void Append(QStringView line)
    {
        char16_t *at = Room(line.size() + LineEndSize);
        *std::copy_n(line.utf16(), line.size(), at) = u'\r';
        at[line.size() + 1] = u'\n';
    }
    // Appends each piece of `text` between separators as a line: one more
    // line than separators.
    void AppendPieces(QStringView text, QChar separator);
    void Clear();

    qsizetype Count() const { return qsizetype(FStarts.size()); }
    bool IsEmpty() const { return FStarts.empty(); }
    // The line without its CR LF; it lives as long as the text is not
    // changed.
    QStringView Line(qsizetype index) const;
    // `count` lines from `first` on, as strings.
    QStringList Lines(qsizetype first = 0, qsizetype count = -1) const;
    // Every line with its CR LF.
    QStringView Text() const { return QStringView(FText.get(), FSize); }

private:
    static constexpr qsizetype LineEndSize = 2;

    // Starts a line of `size` characters, CR LF included, at the text's end
    // and gives where to write it.
    char16_t *Room(qsizetype size)
    {
        if (FSize + size > FCapacity)
            Reallocate(std::max(FSize + size, FCapacity * 2));
        FStarts.push_back(FSize);
        char16_t *at = FText.get() + FSize;
        FSize += size;
        return at;
    }
    // Moves the text into a buffer of `capacity` characters.
    void Reallocate(qsizetype capacity);

    // The text's characters, then room left unwritten: a line is copied
    // into the room, without a standard string's checks and terminator on
    // every append, and the room is not filled first.
    std::unique_ptr<char16_t[]> FText;
    qsizetype FCapacity = 0;
    qsizetype FSize = 0;
    std::vector<qsizetype> FStarts;
};
