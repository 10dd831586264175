#pragma once

#include <QStringList>
#include <QStringView>
#include <string>
#include <vector>

// A POU's instruction-list text held as its file holds it: one text, each
// line ended by CR LF, with where each line starts. A build makes some
// hundred thousand lines; as one text they cost one growing buffer instead
// of a string each, and the file's bytes are the text's.
class TILText {
public:
    TILText() = default;
    explicit TILText(const QStringList &lines);

    void Reserve(qsizetype characters) { FText.reserve(size_t(characters)); }
    void Append(QStringView line);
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
    QStringView Text() const { return FText; }

private:
    // A standard string: appended to line after line, it grows in place
    // without Qt's out-of-line append.
    std::u16string FText;
    std::vector<qsizetype> FStarts;
};
