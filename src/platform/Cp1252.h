#pragma once

#include <QByteArray>
#include <QString>

// The Windows-1252 code page: the controller's 8-bit texts, archive
// passwords and everything the original platform kept in the system code
// page. Characters without a Windows-1252 code become '?'.
QByteArray ToCp1252(QStringView text);
// Writes the text's Windows-1252 bytes, one a character, from `out` on;
// returns the end of what it wrote. For a file made of many texts, written
// into one buffer.
char *WriteCp1252(QStringView text, char *out);
QString FromCp1252(const QByteArray &bytes);
// The text of a file that Windows programs write in UTF-8 or in the system
// code page: UTF-8 when the bytes are UTF-8 (a byte-order mark left out),
// else Windows-1252; `windows1252` tells which it was. Behind a byte-order
// mark of UTF-16 or UTF-32 (Notepad's "Unicode"), the text in that one.
QString FromUtf8OrCp1252(const QByteArray &bytes, bool *windows1252 = nullptr);
// True when every character of the text has a Windows-1252 code.
bool IsCp1252(const QString &text);
// The first character of the text without a Windows-1252 code, a pair of
// surrogates whole; empty when it has none.
QString FirstOutsideCp1252(QStringView text);
