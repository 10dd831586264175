/*
 * Turns a literal's text into little-endian bytes according to its elementary type. BinaryValue
 * picks the route: integers are parsed in their base, a REAL gives its float bits, a STRING a
 * padded buffer, and times and dates four bytes each. Integer or REAL text that does not parse
 * ends in Invalid, which throws.
 */
#include "model/pou/IECLiteralReference.h"

#include "model/iec/ElementaryTypes.h"
#include "model/iec/Literals.h"
#include "platform/Cp1252.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

#include <QtEndian>
#include <cmath>
#include <cstring>

namespace {

// Takes the lowest byte first whatever the host's byte order: 0x1234 with count 2 gives 34 12.
QByteArray LittleEndian(quint64 value, int count)
{
    QByteArray bytes(count, '\0');
    for (int i = 0; i < count; ++i)
        bytes[i] = char((value >> (8 * i)) & 0xFF);
    return bytes;
}

// Throws on every path, so callers need no code for a failed value after the call.
[[noreturn]] void Invalid(TElementaryDataType type)
{
    switch (type) {
    case edtInt:
        throw K7Exception(_("Invalid INT value"));
    case edtUint:
        throw K7Exception(_("Invalid UINT value"));
    case edtDInt:
        throw K7Exception(_("Invalid DINT value"));
    case edtUDInt:
        throw K7Exception(_("Invalid UDINT value"));
    case edtWord:
        throw K7Exception(_("Invalid WORD value"));
    case edtDWord:
        throw K7Exception(_("Invalid DWORD value"));
    case edtReal:
        throw K7Exception(_("Invalid REAL value"));
    default:
        throw K7Exception(_("Invalid BYTE value"));
    }
}

// Binary texts keep their underscores: the binary reader takes them.
qint64 ReadInteger(const QString &value, const QString &base, TElementaryDataType type)
{
    const QString text = IsBinaryBase(base) ? value : RemoveUnderscores(value);
    qint64 result = 0;
    if (!TryParseIntegerInBase(text, base, result))
        Invalid(type);
    return result;
}

QByteArray IntegerBytes(const QString &value, const QString &base, TElementaryDataType type)
{
    // Negative numbers keep their two's complement bits, so an INT of -2 gives FE FF.
    const qint64 number = ReadInteger(value, base, type);
    // 65535 is the highest value two bytes hold: 65536 throws instead of losing its upper bits.
    if (type == edtWord && (number < 0 || number > 65535))
        Invalid(type);
    if ((type == edtUDInt || type == edtDWord) && (number < 0 || number > 4294967295LL))
        Invalid(type);
    return LittleEndian(quint64(number), ElementaryTypeSize(type));
}

QByteArray StringBytes(const QString &value, int maximum)
{
    // The length must fit its two-byte field, hence the bounds. "AB" with a maximum of 4 gives 04
    // 00 02 00 41 42 00 00: declared length, used length, characters, zero padding. Longer text is
    // cut to the declared length.
    const int declared = qBound(0, maximum, 0xFFFF);
    const QByteArray characters = ToCp1252(value).left(declared);
    QByteArray bytes = LittleEndian(quint64(declared), 2) + LittleEndian(quint64(characters.size()), 2) + characters;
    bytes.append(QByteArray(declared - characters.size(), '\0'));
    return bytes;
}

QByteArray DateBytes(double days)
{
    // Day 25569 is 1 January 1970 when counting from 30 December 1899, so the result is seconds
    // since 1970: day 25570.5 gives 129600. Rounding removes the small error of fractional days.
    const double seconds = std::nearbyint((days - 25569.0) * 86400.0);
    return LittleEndian(quint64(qint64(seconds)), 4);
}

} // namespace

bool TIECLiteralReference::BinaryValue(QByteArray &bytes) const
{
    // Cleared first, so a false result leaves no old bytes behind.
    bytes.clear();
    const TElementaryDataType type = DataType() ? ElementaryDataType() : edtNone;
    if (IsIntegerType(type)) {
        bytes = IntegerBytes(FValue, FBase, type);
        return true;
    }
    switch (type) {
    case edtReal: {
        if (FBase != QLatin1String("10"))
            return false;
        double number = 0;
        if (!TryStrToReal(RemoveUnderscores(FValue), number))
            Invalid(type);
        // The copy takes the float's bits unchanged: 1.0 is 0x3F800000 and is stored as 00 00 80
        // 3F.
        const float single = float(number);
        quint32 raw = 0;
        std::memcpy(&raw, &single, sizeof raw);
        bytes = LittleEndian(raw, 4);
        return true;
    }
    case edtString:
        bytes = StringBytes(FValue, VarLength());
        return true;
    case edtTime:
        bytes = LittleEndian(ParseTimeLiteral(FValue), 4);
        return true;
    case edtTimeOfDay:
        bytes = LittleEndian(quint64(qint64(ParseTimeOfDay(FValue))), 4);
        return true;
    case edtDate:
        bytes = DateBytes(ParseIECDate(FValue));
        return true;
    case edtDateAndTime:
        bytes = DateBytes(ParseIECDateTime(FValue));
        return true;
    default:
        return false;
    }
}
