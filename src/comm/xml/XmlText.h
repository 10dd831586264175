#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QString>

// Small helpers every online-side document shares: element text values, no
// attributes, numbers in the C locale, an indented text form.
namespace CommXml {

// A new document with the XML declaration and the given root element.
QDomDocument NewDocument(const QString &root);
// The document's indented text, as stored in the project archive.
QByteArray ToText(const QDomDocument &document);
// Parses the text; a document without root when the text is not well formed.
QDomDocument Parse(const QByteArray &text);

QDomElement AddText(QDomElement &parent, const QString &name, const QString &value);
QDomElement AddInt(QDomElement &parent, const QString &name, qint64 value);
QDomElement AddBool(QDomElement &parent, const QString &name, bool value);

// The text of the first child element of that name; false when there is no
// such child or its text is empty.
bool ChildText(const QDomElement &parent, const QString &name, QString &value);
// Read the child's text into the value when present and valid; the value is
// left unchanged otherwise (missing, empty or garbled text).
bool ReadInt(const QDomElement &parent, const QString &name, int &value);
bool ReadBool(const QDomElement &parent, const QString &name, bool &value);

} // namespace CommXml
