/*
 * Converts the texts and codes of EDS files into numbers, types and PDO mappings.
 * ParseNodeRelative knows the full number syntax; ParseNumber, EdsStrToInt and ParseMappingValue
 * build on it, while ParseDigits takes bare digits. The Eds parsers leave `value` untouched when
 * they return false, which lets a caller preset a default.
 */
#include "hardware/canopen/EdsNumbers.h"

#include "hardware/canopen/PDOMapping.h"

#include <limits>

namespace {

int DigitValue(QChar c, int base)
{
    const char16_t u = c.toUpper().unicode();
    int value = -1;
    if (u >= u'0' && u <= u'9')
        value = u - u'0';
    else if (u >= u'A' && u <= u'F')
        value = u - u'A' + 10;
    // Also refuses digits too large for the base: "A" is 10 in base 16, but -1 in base 10 or 8.
    return value < base ? value : -1;
}

} // namespace

bool Eds::ParseDigits(const QString &digits, int base, quint32 &value)
{
    if (digits.isEmpty())
        return false;
    quint64 result = 0;
    for (const QChar c : digits) {
        const int digit = DigitValue(c, base);
        if (digit < 0)
            return false;
        result = result * quint64(base) + quint64(digit);
        // Checked after each digit, so the 64-bit result can never wrap however long the text is.
        if (result > 0xFFFFFFFFu)
            return false;
    }
    value = quint32(result);
    return true;
}

bool Eds::ParseNumber(const QString &text, qint64 &value)
{
    bool relative = false;
    return ParseNodeRelative(text, value, relative);
}

bool Eds::ParseNodeRelative(const QString &text, qint64 &value, bool &relative)
{
    static const QString NodeId = QStringLiteral("$NODEID");
    QString t = text.trimmed();
    const qsizetype at = t.indexOf(NodeId, 0, Qt::CaseInsensitive);
    // Set before the syntax is checked, so it may be true even when the function returns false.
    relative = at >= 0;
    if (relative) {
        // "$NODEID+n", "n+$NODEID" or "$NODEID" alone, blanks around the
        // plus sign allowed.
        const QString before = t.left(at).trimmed();
        // With "$NODEID + 0x180", `before` is empty and `after` is "+ 0x180", which leaves "0x180"
        // to be read as 384.
        const QString after = t.mid(at + NodeId.size()).trimmed();
        if (before.isEmpty() && after.isEmpty())
            t = QStringLiteral("0");
        else if (before.isEmpty() && after.startsWith(QLatin1Char('+')))
            t = after.mid(1).trimmed();
        else if (after.isEmpty() && before.endsWith(QLatin1Char('+')))
            t = before.chopped(1).trimmed();
        else
            return false;
    }
    const bool negative = t.startsWith(QLatin1Char('-'));
    if (negative)
        t.remove(0, 1);
    int base = 10;
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        t.remove(0, 2);
    } else if (t.size() > 1 && t.startsWith(QLatin1Char('0'))) {
        // "010" becomes "10" in base 8, which is 8, and "08" is refused. The size test keeps a
        // lone "0" decimal.
        base = 8;
        t.remove(0, 1);
    }
    // Refuses a sign or prefix without digits, such as "-" or "0x".
    if (t.isEmpty())
        return false;
    quint64 result = 0;
    for (const QChar c : t) {
        const int digit = DigitValue(c, base);
        // Tests for overflow before multiplying, as the wrapped result could not be recognised
        // afterwards.
        if (digit < 0 || result > (std::numeric_limits<quint64>::max() - quint64(digit)) / quint64(base))
            return false;
        result = result * quint64(base) + quint64(digit);
    }
    // The limit applies to the magnitude, so the negation below cannot overflow; the lowest 64-bit
    // value is refused too.
    if (result > quint64(std::numeric_limits<qint64>::max()))
        return false;
    value = negative ? -qint64(result) : qint64(result);
    return true;
}

QString Eds::SectionName(quint32 index)
{
    return QString::number(index, 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

QString Eds::SubSectionName(quint32 index, quint32 subIndex)
{
    return SectionName(index) + QStringLiteral("sub") + QString::number(subIndex, 16).toUpper();
}

int EdsStrToInt(const QString &text)
{
    qint64 value = 0;
    // Values above 0x7FFFFFFF turn negative: "0xFFFFFFFF" gives -1.
    return Eds::ParseNumber(text, value) ? int(quint32(quint64(value))) : 0;
}

TElementaryDataType EdsDataTypeToElementary(int code)
{
    switch (code) {
    case 0x0001:
        return edtBool;
    // The signed and the unsigned 8-bit integer share edtByte, so the sign is lost here.
    case 0x0002:
    case 0x0005:
        return edtByte;
    case 0x0003:
        return edtInt;
    case 0x0004:
        return edtDInt;
    case 0x0006:
        return edtUint;
    case 0x0007:
        return edtUDInt;
    default:
        return edtNone;
    }
}

int ElementaryBitLength(TElementaryDataType type)
{
    switch (type) {
    // A BOOL counts as a whole byte, not as one bit.
    case edtBool:
    case edtByte:
        return 8;
    case edtInt:
    case edtUint:
    case edtWord:
        return 16;
    case edtDInt:
    case edtUDInt:
    case edtDWord:
    case edtReal:
        return 32;
    default:
        return 0;
    }
}

bool ParseMappingValue(const QString &text, TPDOMapping &mapping)
{
    qint64 value = 0;
    const bool valid = Eds::ParseNumber(text, value) && value >= 0 && value <= 0xFFFFFFFFll;
    if (!valid)
        value = 0;
    // 0x60410010 splits into index 0x6041, sub-index 0 and a length of 16 bits.
    mapping.Index = int(value >> 16);
    mapping.SubIndex = int((value >> 8) & 0xFF);
    mapping.BitLength = int(value & 0xFF);
    return valid;
}
