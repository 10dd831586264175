#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QXmlStreamReader>

// Reads the plain documents we write ourselves at the speed of a scan over
// their bytes: UTF-8, at most the declaration we write, elements without
// attributes or namespace prefixes, text with the five named escapes and
// character references; nothing else (no comments, character data,
// processing instructions, document type, byte-order mark).
//
// A text is first checked whole (IsPlain): only a plain document that is
// well formed and nested within MaxDocumentDepth is read here, and it gives
// the same elements and texts, token for token, as QXmlStreamReader. Every
// other text (rarer forms of ours, damage, documents from elsewhere) is left
// to QXmlStreamReader, so that what it accepts and how it refuses stay its
// own.
class TPlainXmlReader {
public:
    // True when the text is a plain document, well formed and nested
    // within the limit.
    static bool IsPlain(const QByteArray &xml);

    // Reads a text that IsPlain accepted.
    explicit TPlainXmlReader(const QByteArray &xml);

    // The next start or end of an element, or text between markup; then
    // EndDocument, after which AtEnd answers true.
    QXmlStreamReader::TokenType Next();
    bool AtEnd() const { return FAtEnd; }
    // The name of the element last started or ended; valid until the
    // reader reads on.
    QStringView Name() const;
    // Appends the text last read, escapes resolved and line ends made line
    // feeds as QXmlStreamReader::text gives it.
    void AppendText(QString &text) const;
    // Whether that text holds more than blanks (as QChar::isSpace has
    // them), mostly without decoding it: indentation is most of the texts.
    bool HasMoreThanBlanks() const;

private:
    const QByteArray FXml;
    const char *FAt;
    const char *FEnd;
    // The name or the text of the last token.
    const char *FTokenBegin = nullptr;
    const char *FTokenEnd = nullptr;
    mutable QString FName;
    int FDepth = 0;
    // An empty element `<a/>` was started and ends with the next token.
    bool FEndPending = false;
    bool FAtEnd = false;
};
