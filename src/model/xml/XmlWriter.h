#pragma once

#include <QAnyStringView>
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>
#include <cstring>

// A document written element by element, in exactly the bytes Qt's DOM
// writes for the same document indented by two: the declaration, two
// spaces of indentation per level, the same escaping, a line break after
// every element. Nothing is built as a tree only to be written once and
// thrown away.
//
// Elements hold either child elements or one text, never both (as every
// document of ours); names are written as given.
class TXmlWriter {
public:
    // With `declared` the text starts with the XML declaration
    // <?xml version="1.0" encoding="UTF-8"?>.
    explicit TXmlWriter(bool declared = true);
    ~TXmlWriter();
    TXmlWriter(const TXmlWriter &) = delete;
    TXmlWriter &operator=(const TXmlWriter &) = delete;

    // Opens an element whose children follow until the matching End. One
    // that gets no children is written <name/>.
    void Start(QAnyStringView name);
    void End();
    // <name>value</name>, <name></name> when empty.
    void Text(QAnyStringView name, QStringView value);
    // The same, but <name/> when the value is empty.
    void ShortText(QAnyStringView name, QStringView value);
    // <name/>.
    void Empty(QAnyStringView name);
    // The value in decimal (C locale), and "true"/"false".
    void Integer(QAnyStringView name, qint64 value);
    void Boolean(QAnyStringView name, bool value);
    // An element as a reader found it (ChildElementSources), written
    // as it stands on a line of its own at the current depth: what nothing
    // here understands goes back unchanged.
    void Verbatim(QStringView element);

    // The elements open now: 0 at the document level.
    qsizetype Depth() const { return FOpen.size(); }
    // The document's text (UTF-8), closing the elements still open. Called
    // once: the writer is done with then.
    QByteArray Finish();

private:
    // Room for n more bytes at FAt. Room never shrinks: what one call made
    // room for stays, whatever writes with a room of their own come between.
    void Room(qsizetype n)
    {
        if (FEnd - FAt < n)
            Grow(n);
    }
    void Grow(qsizetype n);
    // Hands the buffer back to this thread's spares.
    void Release();
    qsizetype Written() const { return FAt - FBegin; }
    // UTF-8 of the text, room made here.
    void Put(QStringView text);
    // The same escaped for element text.
    void PutEscaped(QStringView text);
    // Within room made before: the room a name or a text of so many units
    // may take, the units as UTF-8, ASCII bytes, the indentation.
    static qsizetype RoomFor(qsizetype units) { return units * 3; }
    qsizetype IndentRoom() const { return 2 + FOpen.size() * 2; }
    void PutUnits(const char16_t *units, qsizetype size);
    void PutName(QAnyStringView name);
    void PutAscii(const char *text, qsizetype size)
    {
        std::memcpy(FAt, text, size_t(size));
        FAt += size;
    }
    // Writes the pending ">" of the innermost open element and indents
    // for a child: IndentRoom(); OpenTag goes on with "<name", 1 +
    // RoomFor(name) more.
    void BeginChild();
    void OpenTag(QAnyStringView name);
    // "</name>\n": 4 + RoomFor(name).
    void CloseTag(QAnyStringView name);

    // The text so far, FBegin..FAt, in a buffer grown by Grow: appending
    // to a QString piece by piece costs several times the copying. It is
    // held in UTF-8 from the start, with no second pass to convert it. The
    // buffer is one a finished writer of this thread left, when there is
    // one: growing a new buffer for each of thousands of documents, while
    // workers free the earlier ones, made the allocator copy and fault in
    // pages over and over.
    QByteArray FText;
    char *FBegin = nullptr;
    char *FAt = nullptr;
    char *FEnd = nullptr;
    // Where each open element's name lies in FText, the innermost last.
    struct TOpen {
        qsizetype At;
        qsizetype Size;
    };
    QVarLengthArray<TOpen, 16> FOpen;
    // The innermost open element still lacks its ">": it has no child yet.
    bool FPending = false;
};
