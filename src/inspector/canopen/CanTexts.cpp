/*
 * Writes object addresses and values as "16#" text and reads such text, or a decimal number, back.
 */
#include "inspector/canopen/CanTexts.h"

namespace CanText {

namespace {

const QString HexPrefix = QStringLiteral("16#");

QString Hex(qint64 value, int digits)
{
    // The unsigned cast writes -1 as sixteen F digits. Padding only lengthens, so 0x12345 at four
    // digits stays 12345.
    return QString::number(quint64(value), 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

} // namespace

QString Index(int index)
{
    return HexPrefix + Hex(index, 4);
}

QString SubIndex(int subIndex)
{
    return HexPrefix + Hex(subIndex, 2);
}

QString Address(int index, int subIndex)
{
    return Index(index) + QLatin1Char(':') + SubIndex(subIndex);
}

QString Value(qint64 value, int digits)
{
    const QString hex = Hex(value, digits);
    // For -1 this cuts the sixteen digits to 16#FFFFFFFF.
    return HexPrefix + (hex.size() > 8 ? hex.right(8) : hex);
}

QString Default(qint64 value)
{
    return HexPrefix + Hex(value, 4);
}

bool ParseValue(const QString &text, qint64 &value)
{
    bool ok = false;
    if (text.size() >= 4 && text.startsWith(HexPrefix)) {
        // Reading as unsigned accepts 16#FFFFFFFFFFFFFFFF, which the cast turns into -1.
        const quint64 read = text.mid(3).toULongLong(&ok, 16);
        value = qint64(read);
        return ok;
    }
    value = text.toLongLong(&ok, 10);
    return ok;
}

} // namespace CanText
