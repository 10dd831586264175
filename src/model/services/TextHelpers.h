#pragma once

#include <QString>

// Small text helpers shared by the compiler, the ladder services and the
// variable look-ups.

// The number of occurrences of the character in the text.
int CountChar(QChar c, const QString &text);
// The text with every c replaced by d.
QString ReplaceChar(const QString &text, QChar c, QChar d);
// The text without the character at the 1-based position; a position
// outside the text leaves it unchanged.
QString DeleteCharAt(const QString &text, int position);
// The text without the digits at its end; a text of digits only stays whole.
QString RemoveTrailingDigits(const QString &text);
// Whether the character is one of 0 to 9 (no other script's digits).
bool IsDigitChar(QChar c);
// The value as `digits` binary digits, most significant first, with "_"
// after every fourth digit but the last (5 with 8 digits: 0000_0101).
QString IntToBinText(quint32 value, int digits);
