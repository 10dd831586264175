#pragma once

#include <QString>
#include <QStringList>

// The texts our documents hold their values in: Booleans "true"/"false",
// lines, and the limits and messages every reader of them shares.

QString BooleanText(bool value);

// Lines each ended by CR LF; and back, at CR LF, LF or CR, a final line
// break ending the last line rather than starting an empty one.
QString JoinLines(const QStringList &lines);
QStringList SplitLines(const QString &text);

// Elements nested deeper than this are taken as damage: no document of ours
// comes near it.
constexpr int MaxDocumentDepth = 1000;

// What a reader throws for a document that is not XML: `corrupted`, a line
// break, the parser's reason and its position.
QString CorruptedDocumentMessage(const QString &corrupted, const QString &error, int line, int column);
// The reason given for a document nested deeper than MaxDocumentDepth.
QString NestingTooDeepMessage();
