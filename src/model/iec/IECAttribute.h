#pragma once

#include <QString>

// Ordinals are stored in documents: never reorder.
enum TIECAttribute { atbNone, atbRetain, atbConstant, atbNonRetain };

// The translated attribute texts of the grids; empty for atbNone.
QString AttributeToText(TIECAttribute attribute);
QString AttributeToTextDef(TIECAttribute attribute, TIECAttribute defaultAttribute);
TIECAttribute TextToAttribute(const QString &text);
// The untranslated keywords of the spreadsheet export and import.
QString AttributeToKeyword(TIECAttribute attribute);
TIECAttribute KeywordToAttribute(const QString &text);
