#pragma once

#include <QStringList>
#include <QStringView>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// A POU's instruction-list text held as its file holds it: one text, each
// line ended by CR LF, with where each line starts. A build makes some
// hundred thousand lines; as one text they cost one growing buffer instead
// of a string each, and the file's bytes are the text's.
//
// A line may carry a note from its writer: a number that says what the line
// holds, so that a reader of the same text in memory need not read it
// again. 0 is no note; a text made of strings has none.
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
    void Append(QStringView line, uint32_t note = 0)
    {
        char16_t *at = Room(line.size() + LineEndSize, note);
        *std::copy_n(line.utf16(), line.size(), at) = u'\r';
        at[line.size() + 1] = u'\n';
    }
    // Appends a line made of a head and a tail.
    void Append(QStringView head, QStringView tail, uint32_t note)
    {
        char16_t *at = Room(head.size() + tail.size() + LineEndSize, note);
        at = std::copy_n(head.utf16(), head.size(), at);
        at = std::copy_n(tail.utf16(), tail.size(), at);
        at[0] = u'\r';
        at[1] = u'\n';
    }
    // Appends each piece of `text` between separators as a line: one more
    // line than separators. A text of one piece gets the note.
    void AppendPieces(QStringView text, QChar separator, uint32_t note = 0);
    void Clear();

    qsizetype Count() const { return qsizetype(FLines.size()); }
    bool IsEmpty() const { return FLines.empty(); }
    // The line without its CR LF; it lives as long as the text is not
    // changed.
    QStringView Line(qsizetype index) const;
    uint32_t Note(qsizetype index) const { return FLines[size_t(index)].Note; }
    // `count` lines from `first` on, as strings.
    QStringList Lines(qsizetype first = 0, qsizetype count = -1) const;
    // Every line with its CR LF.
    QStringView Text() const { return QStringView(FText.get(), FSize); }

private:
    static constexpr qsizetype LineEndSize = 2;

    struct TLine {
        qsizetype Start;
        uint32_t Note;
    };

    // Starts a line of `size` characters, CR LF included, at the text's end
    // and gives where to write it.
    char16_t *Room(qsizetype size, uint32_t note)
    {
        if (FSize + size > FCapacity)
            Reallocate(std::max(FSize + size, FCapacity * 2));
        FLines.push_back({FSize, note});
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
    std::vector<TLine> FLines;
};
