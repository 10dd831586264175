#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QString>

// Documents built, written and parsed with Qt's DOM: what the streaming
// readers and TXmlWriter are held against, and a quick way for a test to
// make a document of its own. Values are element text, no attributes,
// numbers in decimal (C locale), Booleans "true"/"false".

// Appends <name>value</name> to the parent. An empty value still gets its
// (empty) text node, written <name></name>.
void AppendTextElement(QDomElement &parent, const QString &name, const QString &value);
// Like AppendTextElement, but an empty value leaves the element without a
// text node, written <name/>; returns the element.
QDomElement AppendShortTextElement(QDomElement &parent, const QString &name, const QString &value);
// Appends an empty element <name> and returns it, for nested content.
QDomElement AppendElement(QDomElement &parent, const QString &name);
void AppendIntegerElement(QDomElement &parent, const QString &name, qint64 value);
void AppendBooleanElement(QDomElement &parent, const QString &name, bool value);

// A new document starting with the XML declaration, with the given root.
QDomDocument NewDeclaredDocument(const QString &root);
// The document's text indented by two spaces.
QByteArray IndentedText(const QDomDocument &document);

// Like QDomDocument::setContent, but text nesting elements deeper than
// MaxDocumentDepth is refused (in time linear in its length) as not well
// formed, with a reason and its position.
bool ParseXml(const QByteArray &xml, QDomDocument &document, QString *error = nullptr, int *line = nullptr,
              int *column = nullptr);
bool ParseXml(const QString &xml, QDomDocument &document, QString *error = nullptr, int *line = nullptr,
              int *column = nullptr);

// Parses a document keeping the blanks of elements that hold only blanks
// (a screen row of spaces), which the DOM parser would drop; the
// indentation between elements is not kept. False with a reason when the
// bytes are not well-formed XML.
bool ParseKeepingBlanks(const QByteArray &xml, QDomDocument &document, QString &error);
