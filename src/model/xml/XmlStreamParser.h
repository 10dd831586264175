#pragma once

#include "model/xml/PlainXmlReader.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QXmlStreamReader>
#include <memory>
#include <optional>

// Reads a document in one pass without building a tree, and reads it as
// Qt's DOM does: the same well-formedness, with a nesting limit
// (MaxDocumentDepth) on top, the same element names (qualified, no
// namespace processing) and the same element texts. A reader walks the
// elements it wants with NextChild and Text, leaving the rest, and calls
// Finish at the end: only when Finish answers true was the document whole,
// and a reader keeps nothing of a document that was not. The archive caps
// the size of the entries it hands out.
//
// The panel's documents are read otherwise (`KeepingBlanks`): with
// namespace processing, local names, and the text of blanks kept in an
// element without child elements (a screen row of spaces); blanks beside
// child elements are still indentation.
//
// Documents of a standard that others write (`Namespaced`) are read as the
// DOM reads them but with namespace processing: elements and attributes are
// known by namespace and local name, whatever prefix a writer chose.
//
// The plain documents we write ourselves are read by TPlainXmlReader,
// every other text by QXmlStreamReader: from where the plain reader stops
// on, for a text that turns out to be of another form.
class TXmlStreamParser {
public:
    enum TMode { AsDom, KeepingBlanks, Namespaced };

    explicit TXmlStreamParser(const QByteArray &xml, TMode mode = AsDom);
    // The same from text already decoded (the clipboard's).
    explicit TXmlStreamParser(const QString &xml, TMode mode = AsDom);
    TXmlStreamParser(const TXmlStreamParser &) = delete;
    TXmlStreamParser &operator=(const TXmlStreamParser &) = delete;

    // Enters the root element; false when the document has none.
    bool ReadRoot();
    // The name of the element last entered, as written (prefix and all,
    // unless KeepingBlanks); valid until the parser reads on.
    QStringView Name() const
    {
        return FPlain ? FPlain->Name() : FLocalNames ? FReader->name() : FReader->qualifiedName();
    }
    // The same as Latin-1 when the plain reader read it (its names are
    // ASCII), compared without widening; null otherwise.
    QLatin1StringView PlainName() const { return FPlain ? FPlain->Latin1Name() : QLatin1StringView(); }
    bool IsNamed(QLatin1StringView name) const { return FPlain ? FPlain->Latin1Name() == name : Name() == name; }
    // The namespace of the element last entered (Namespaced and
    // KeepingBlanks only).
    QStringView NamespaceUri() const { return FReader ? FReader->namespaceUri() : QStringView(); }
    bool IsNamed(QLatin1StringView namespaceUri, QLatin1StringView name) const
    {
        return NamespaceUri() == namespaceUri && Name() == name;
    }
    // The attributes of the element last entered, looked up by the name as
    // written (by namespace and local name when Namespaced). Our documents hold their values as element text: these are
    // for documents that others write.
    QXmlStreamAttributes Attributes() const { return FReader ? FReader->attributes() : QXmlStreamAttributes(); }
    // Texts from now on keep their blanks as KeepingBlanks keeps them, or
    // not: the panel's payloads on the clipboard are read so.
    void SetBlanksKept(bool kept) { FBlanksKept = kept; }
    // The elements open: 1 inside the root.
    int Depth() const { return FDepth; }
    // Enters the next child element of the element open at `depth`, passing
    // over whatever was left unread of the previous child; false at the end
    // of that element, or when the document breaks off.
    bool NextChild(int depth);
    // The text of the element last entered (the text below it joined,
    // character data included, comments and text of blanks alone left out
    // as the DOM leaves them, or kept as the mode says), reading to the
    // element's end.
    QString Text();
    // The text below the element last entered, every piece of it, blanks
    // alone included, reading to the element's end: for elements whose
    // blanks are content wherever they stand (a spreadsheet cell's rich
    // text, whose runs may be a blank).
    QString AllText();
    // Text, appended to `text`: a reader gathering many texts into one
    // string makes no string of its own for each.
    void AppendText(QString &text);
    // Appends the element last entered, written again as text of its own,
    // reading to its end: its elements with their attributes, and its texts
    // and character data as read here (comments and processing
    // instructions left out). For an element that is to be read once the
    // whole document is known to be whole, by a reader that wants a parser
    // of its own: the text is read (AsDom) as the element was.
    void AppendRewritten(QString &text);
    // Reads what is left of the document; true when it was well formed and
    // within the nesting limit, else false with the reason and position
    // of the first fault.
    bool Finish(QString *error = nullptr, int *line = nullptr, int *column = nullptr);
    // Finish, throwing K7Exception with CorruptedDocumentMessage when it
    // fails.
    void FinishOrThrow(const QString &corrupted);

private:
    bool AtEnd() const { return FPlain ? FPlain->AtEnd() : FReader->atEnd(); }
    QXmlStreamReader::TokenType Next();
    template <typename TText> void StartReader(const TText &xml);
    // Qt's reader brought to where the plain reader stopped, and its next
    // token.
    QXmlStreamReader::TokenType ReadOnWithQt();
    // Appends the text just read; true when it holds more than blanks.
    bool AppendTokenText(QString &text);
    void AppendKeptText(QString &text);
    void AppendStartTag(QString &text) const;
    // Of the text just read: character data (never in a plain document),
    // the text itself.
    bool IsCData() const { return FReader && FReader->isCDATA(); }
    QString TokenText() const;

    std::optional<TPlainXmlReader> FPlain;
    std::unique_ptr<QXmlStreamReader> FReader;
    bool FLocalNames;
    bool FBlanksKept;
    int FDepth = 0;
};
