#pragma once

#include <QString>

// How the CANopen dialogs write object addresses and values.
namespace CanText {

// "16#" and four hexadecimal digits.
QString Index(int index);
// "16#" and two hexadecimal digits.
QString SubIndex(int subIndex);
// "16#IIII:16#SS".
QString Address(int index, int subIndex);
// "16#" and the value in hexadecimal with at least `digits` digits, only
// the last eight when there are more.
QString Value(qint64 value, int digits);
// "16#" and the value in hexadecimal with at least four digits.
QString Default(qint64 value);
// A value typed by the user: "16#" and hexadecimal digits, or a decimal
// number; false when the text is neither.
bool ParseValue(const QString &text, qint64 &value);

} // namespace CanText
