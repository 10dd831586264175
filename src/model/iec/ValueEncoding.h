#pragma once

#include "model/iec/IECDataType.h"

#include <QByteArray>
#include <QString>

class TIECDataType;
class TIECReference;

// The bytes the controller holds for a value, least significant byte first.
// BOOL is FE (TRUE) or FF (FALSE); STRING is its 16-bit declared length, its
// 16-bit current length and its Windows-1252 characters; TIME is in ms,
// TIME_OF_DAY in s, DATE and DATE_AND_TIME in s since 1970 (signed 32-bit);
// an array is a 16-bit count and a 16-bit first index before its elements.
// Failures raise K7Exception with the variable's name in front.

// One value of the variable's elementary type; empty for other types. A
// RETAIN STRING gets only its declared length unless writeRetained is set.
QByteArray EncodeElementaryValue(const QString &value, const TIECReference &variable, bool writeRetained);
// The whole variable: the array header and elements included.
QByteArray EncodeVariableValue(const QString &value, const TIECReference &variable, bool writeRetained);
// A value the user typed to be written into a running controller: the whole
// variable, refused rather than cut when a STRING has more characters than
// the variable holds.
QByteArray EncodeValueToWrite(const QString &value, const TIECReference &variable);
// The variable's initial value, or the default of its type.
QByteArray EncodeInitialValue(const TIECReference &variable);
// Raises when the initial value does not suit the type.
void ValidateInitialValue(const TIECDataType *dataType, const QString &value);
// Why a global variable's initial value is refused where it is entered (the
// grid's cell, a spreadsheet's row): ValidateInitialValue's message for a
// single variable of an elementary type; empty when the value is accepted.
QString InitialValueRefusal(const TIECDataType *dataType, TIECVarType varType, const QString &value);
// The limits of an operator-panel numeric field with that many digits and
// decimals, checked and encoded for the field's variable.
QByteArray EncodeWidgetMaxValue(int digits, int decimals, const TIECReference &variable, const QString &text);
QByteArray EncodeWidgetMinValue(int digits, int decimals, const TIECReference &variable, const QString &text);
