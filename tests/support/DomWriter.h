#pragma once

#include <QByteArray>
#include <QDomDocument>

// The text of a document as QDomDocument::toByteArray(indent) writes it,
// byte for byte, written in one pass without a text stream. Documents
// holding anything but the XML declaration, elements without attributes
// and text are handed to QDomDocument itself.
QByteArray WriteDomDocument(const QDomDocument &document, int indent);
