#include "hardware/canopen/EdsNumbers.h"

#include "hardware/canopen/PDOMapping.h"
#include "platform/IniFile.h"

namespace {

int DigitValue(QChar c, int base)
{
    const char16_t u = c.toUpper().unicode();
    int value = -1;
    if (u >= u'0' && u <= u'9')
        value = u - u'0';
    else if (u >= u'A' && u <= u'F')
        value = u - u'A' + 10;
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
        if (result > 0xFFFFFFFFu)
            return false;
    }
    value = quint32(result);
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
    const qsizetype prefix = text.indexOf(QLatin1String("0x"));
    if (prefix >= 0) {
        quint32 value = 0;
        return Eds::ParseDigits(text.mid(prefix + 2).trimmed(), 16, value) ? int(value) : 0;
    }
    int value = 0;
    return TIniFile::ParseInteger(text, value) ? value : 0;
}

TElementaryDataType EdsDataTypeToElementary(int code)
{
    switch (code) {
    case 0x0001:
        return edtBool;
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

void ParseMappingValue(const QString &text, TPDOMapping &mapping)
{
    quint32 index = 0;
    quint32 subIndex = 0;
    quint32 bitLength = 0;
    const bool valid = text.size() == 10 && text.startsWith(QLatin1String("0x")) &&
                       Eds::ParseDigits(text.mid(2, 4), 16, index) && Eds::ParseDigits(text.mid(6, 2), 16, subIndex) &&
                       Eds::ParseDigits(text.mid(8, 2), 16, bitLength);
    mapping.Index = valid ? int(index) : 0;
    mapping.SubIndex = valid ? int(subIndex) : 0;
    mapping.BitLength = valid ? int(bitLength) : 0;
}
