#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <QStringList>

// Writing the element-text values of our documents: values as element text,
// no attributes, numbers in decimal (C locale), Booleans "true"/"false".

// Appends <name>value</name> to the parent: documents hold their values as
// element text. An empty value still gets its (empty) text node, written
// <name></name>.
void AppendTextElement(QDomElement &parent, const QString &name, const QString &value);
// Like AppendTextElement, but an empty value leaves the element without a
// text node, written <name/>; returns the element.
QDomElement AppendShortTextElement(QDomElement &parent, const QString &name, const QString &value);
// Appends an empty element <name> and returns it, for nested content.
QDomElement AppendElement(QDomElement &parent, const QString &name);
void AppendIntegerElement(QDomElement &parent, const QString &name, qint64 value);
void AppendBooleanElement(QDomElement &parent, const QString &name, bool value);
QString BooleanText(bool value);

// Lines each ended by CR LF; and back, at CR LF, LF or CR, a final line
// break ending the last line rather than starting an empty one.
QString JoinLines(const QStringList &lines);
QStringList SplitLines(const QString &text);

// A new document starting with the XML declaration, with the given root.
QDomDocument NewDeclaredDocument(const QString &root);
// The document's text indented by two spaces.
QByteArray IndentedText(const QDomDocument &document);
// Elements nested deeper than this are taken as damage: no document of ours
// comes near it, and the DOM parser slows down with the square of the depth.
constexpr int MaxDocumentDepth = 1000;

// Every document is parsed here: like QDomDocument::setContent, but text
// nesting elements deeper than MaxDocumentDepth is refused (in time linear
// in its length) as not well formed, with a reason and its position.
bool ParseXml(const QByteArray &xml, QDomDocument &document, QString *error = nullptr, int *line = nullptr,
              int *column = nullptr);
bool ParseXml(const QString &xml, QDomDocument &document, QString *error = nullptr, int *line = nullptr,
              int *column = nullptr);

// The parsed document; one without root when the text is not well formed.
QDomDocument ParsedDocument(const QByteArray &text);

// Parses a document keeping the blanks of elements that hold only blanks
// (a screen row of spaces), which the DOM parser would drop; the
// indentation between elements is not kept. False with a reason when the
// bytes are not well-formed XML.
bool ParseKeepingBlanks(const QByteArray &xml, QDomDocument &document, QString &error);

// Parses a document; text that is not XML throws K7Exception with the
// `corrupted` text, a line break and the parser's message with its position.
void ParseOrThrow(const QByteArray &xml, QDomDocument &document, const QString &corrupted);
// What ParseOrThrow throws: `corrupted`, a line break, the parser's reason
// and its position.
QString CorruptedDocumentMessage(const QString &corrupted, const QString &error, int line, int column);
// The reason given for a document nested deeper than MaxDocumentDepth.
QString NestingTooDeepMessage();
