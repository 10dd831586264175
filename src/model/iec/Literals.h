#pragma once

#include "model/iec/IECDataType.h"
#include "model/iec/IECDataTypes.h"

#include <QString>

// Constants as text: typed literals (INT#16#7FFF, T#1h30m, 3.5), initial
// values and values typed by the user. These functions hold no state.
// Every failure raises K7Exception; the Try and Is functions never raise.

// A date-time value: days since 1899-12-30, the time of day as fraction.
using TDateTime = double;

// Splits a literal into its type name (upper case, abbreviations expanded),
// its base text ("10" unless given) and its value text. A text that is no
// literal leaves type and value as they were.
void SplitTypedLiteral(const QString &text, QString &typeName, QString &base, QString &value);
// Upper-cases a type prefix and expands T, TOD and DT.
void ExpandTypeAbbreviation(QString &prefix);
bool IsNumericLiteral(QStringView text);
// True when the text is a literal of a type visible to the application and
// its value fits the type.
bool IsValidLiteral(const QString &text, const QString &applicationName, const TLibraryVisible &libraryLoaded);
bool IsValidValue(const QString &text, const QString &typeName, const QString &base, const QString &value);

// Integer texts in base "10" (or empty), "16", "2"/"02" and "8"/"08". The
// type code decides the sign of binary texts: INT and DINT are two's
// complement of 16 and 32 digits.
qint64 ParseIntegerInBase(const QString &value, const QString &base, TElementaryDataType code);
bool TryParseIntegerInBase(const QString &value, const QString &base, qint64 &result);
qint64 ParseBinaryText(const QString &text, TElementaryDataType code);
bool TryParseBinaryText(const QString &text, qint64 &result);
qint64 ParseOctalText(const QString &text);
bool TryParseOctalText(const QString &text, qint64 &result);
quint16 ParseWordInBase(const QString &value, const QString &base, TElementaryDataType code);
quint32 ParseDWordInBase(const QString &value, const QString &base, TElementaryDataType code);
// "base#value" or a plain value (base "10").
void SplitBasedValue(const QString &text, QString &base, QString &value);
// Whether a base text means binary ("2" or "02").
bool IsBinaryBase(const QString &base);

// A duration without its T# prefix (1h30m, 1h_30m_15s, 250ms, 1.5s), in ms.
quint32 ParseTimeLiteral(const QString &text);
// hh:mm:ss, in seconds since midnight.
int ParseTimeOfDay(const QString &text);
// YYYY/MM/DD and YYYY/MM/DD HH:MM:SS.
TDateTime ParseIECDate(const QString &text);
TDateTime ParseIECDateTime(const QString &text);

// REAL texts use '.' as decimal point, never ','.
double StrToReal(const QString &text);
double StrToRealDef(const QString &text, double defaultValue);
bool TryStrToReal(QStringView text, double &value);
QString RealToText(double value);
QString NormalizeRealText(const QString &text);

QString TrimText(const QString &text);
QString RemoveUnderscores(const QString &text);
bool IsTrueText(const QString &text);

// A whole number in decimal (optional sign), as the conversion of the
// platform reads it; raises the conversion error when it is none.
qint64 StrToInt64(const QString &text);
bool TryStrToInt64(const QString &text, qint64 &value);
