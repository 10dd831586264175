#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>
#include <QXmlStreamReader>

// Reads the plain documents we write ourselves at the speed of a scan over
// their bytes: UTF-8, at most the declaration we write, elements without
// attributes or namespace prefixes, text with the five named escapes and
// character references, comments before the root (the libraries we ship
// open with one); nothing else (no comments elsewhere, character data,
// processing instructions, document type, byte-order mark).
//
// Each token is checked as it is read, in the same pass: a plain document
// that is well formed and nested within MaxDocumentDepth gives the same
// elements and texts, token for token, as QXmlStreamReader. At the first
// thing of any other form (rarer forms of ours, damage, documents from
// elsewhere) Next answers Invalid, having given nothing of it, and CatchUp
// brings a QXmlStreamReader on the same text to where this reader stopped,
// for it to read on: what Qt accepts and how it refuses stay its own.
class TPlainXmlReader {
public:
    // True when the text reads plain to its end: a plain document, well
    // formed and nested within the limit.
    static bool IsPlain(const QByteArray &xml);

    explicit TPlainXmlReader(const QByteArray &xml);

    // The next start or end of an element, text between markup or a
    // comment before the root; then
    // EndDocument, after which AtEnd answers true. Invalid when the text
    // goes on in a form this reader leaves to Qt; it then stays so.
    QXmlStreamReader::TokenType Next();
    bool AtEnd() const { return FAtEnd; }
    // Reads `reader`, new on the same text, past the tokens given here, so
    // that its next token is the one this reader stopped at.
    void CatchUp(QXmlStreamReader &reader) const;
    const QByteArray &Xml() const { return FXml; }
    // The name of the element last started or ended; valid until the
    // reader reads on.
    QStringView Name() const;
    // The same as its bytes, which are ASCII: compared without widening.
    QLatin1StringView Latin1Name() const { return QLatin1StringView(FNameBegin, FNameEnd); }
    // Appends the text (or the comment) last read, escapes resolved and line
    // ends made line feeds as QXmlStreamReader::text gives it.
    void AppendText(QString &text) const;
    // Whether that text holds more than blanks (as QChar::isSpace has
    // them), mostly without decoding it: indentation is most of the texts.
    bool HasMoreThanBlanks() const;

    // Shortcuts for a reader that leaves out texts of blanks alone, as the
    // DOM does; each reads exactly the tokens Next would give, or nothing.
    // Passes over the text up to the next element when it holds nothing
    // but blanks (indentation), as one text token given.
    void SkipIndentation();
    // When the element just started holds at most a text, reads the text
    // and the element's end: appends the text when it holds more than
    // blanks, and answers true. False, having read nothing, when it holds
    // anything else.
    bool ReadLeafText(QString &text);

private:
    QXmlStreamReader::TokenType ReadText();
    QXmlStreamReader::TokenType ReadTag();
    QXmlStreamReader::TokenType ReadEndTag();
    QXmlStreamReader::TokenType ReadRest();
    QXmlStreamReader::TokenType ReadPrologComment();
    QXmlStreamReader::TokenType Stop();
    // The name of the element just started or ended as the token's.
    void SetName(QByteArrayView name);
    // Counts the start or end of an element given.
    QXmlStreamReader::TokenType Given(QXmlStreamReader::TokenType element);

    const QByteArray FXml;
    const char *FAt;
    const char *FEnd;
    // The text of the last token.
    const char *FTokenBegin = nullptr;
    const char *FTokenEnd = nullptr;
    // The name of the last element started or ended, and the same widened
    // once it is asked for.
    const char *FNameBegin = nullptr;
    const char *FNameEnd = nullptr;
    mutable QString FName;
    mutable bool FNameWidened = false;
    // The names of the elements open, innermost last.
    QVarLengthArray<QByteArrayView, 64> FOpen;
    // What was given so far, for CatchUp: the starts and ends of elements,
    // and whether a text came after the last of them.
    qsizetype FElementTokens = 0;
    qsizetype FPrologComments = 0;
    bool FTextLast = false;
    // The last text holds nothing but bytes taken as they are.
    bool FTextLiteral = false;
    // An empty element `<a/>` was started and ends with the next token.
    bool FEndPending = false;
    bool FAtEnd = false;
    bool FStopped = false;
};
