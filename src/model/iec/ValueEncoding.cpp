/*
 * Turns value texts into controller bytes and checks them on the way. EncodeVariableValue is the
 * centre: it fills in a default where allowed, gets one element from EncodeElementaryValue, and
 * adds the header and repeated elements for an array. Below it, EncodeByType sends STRING to
 * EncodeString and the other types to EncodeScalar, which splits off the base and picks the
 * encoder. Initial values, values to write and panel limits are prepared or checked first and then
 * take the same path. The helpers raise plain messages; EncodeElementaryValue puts the variable's
 * prefix in front.
 */
#include "model/iec/ValueEncoding.h"

#include "model/iec/IECReference.h"
#include "model/iec/Literals.h"
#include "platform/Cp1252.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

#include <QtEndian>
#include <cfloat>
#include <cmath>

namespace {

const qint64 Unix0 = 25569; // 1970-01-01 as a date-time value

// The width of T decides how many bytes come out, so callers cast to the exact size first: quint16
// 0x1234 gives 34 12, whatever the byte order of the host.
template <typename T> QByteArray LittleEndian(T value)
{
    QByteArray bytes(int(sizeof(T)), '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// Both bounds are inclusive and `size` is in bytes. The message is kept untranslated and goes
// through _() only when it is raised.
struct TIntegerRule {
    TElementaryDataType type;
    qint64 low, high;
    int size;
    const char *message;
};

const TIntegerRule IntegerRules[] = {
    {edtInt, -32768, 32767, 2, N_("Valid INTEGER values between -32768 and 32767")},
    {edtUint, 0, 65535, 2, N_("Valid UINT values between 0 and 65535")},
    {edtWord, 0, 65535, 2, N_("Valid WORD values between 0 and 65535")},
    {edtDInt, -2147483648LL, 2147483647, 4, N_("Valid DINT values between -2147483648 and 2147483647")},
    {edtUDInt, 0, 4294967295LL, 4, N_("Valid UDINT values between 0 and 4294967295")},
    {edtByte, 0, 255, 1, N_("Valid BYTE values between 0 and FF")},
};

const TIntegerRule *FindIntegerRule(TElementaryDataType type)
{
    for (const TIntegerRule &rule : IntegerRules)
        if (rule.type == type)
            return &rule;
    return nullptr;
}

// A text that cannot be parsed and a number out of range raise the same message, the one of the
// type's rule.
QByteArray EncodeInteger(const TIntegerRule &rule, const QString &value, const QString &base)
{
    qint64 number = 0;
    try {
        number = ParseIntegerInBase(value, base, rule.type);
    } catch (const K7Exception &) {
        throw K7Exception(_(rule.message));
    }
    // The range must be checked before the casts below, which would wrap without notice: 40000 for
    // an INT would become -25536.
    if (number < rule.low || number > rule.high)
        throw K7Exception(_(rule.message));
    if (rule.size == 1)
        return QByteArray(1, char(quint8(number)));
    // The unsigned casts keep the two's complement bits, so an INT of -1 becomes FF FF.
    return rule.size == 2 ? LittleEndian(quint16(number)) : LittleEndian(quint32(number));
}

// Case does not matter, and an empty text counts as FALSE. Numbers such as 1 or 0 are refused.
QByteArray EncodeBool(const QString &value)
{
    const QString upper = value.toUpper();
    if (upper == QLatin1String("TRUE"))
        return QByteArray(1, char(0xFE));
    if (upper == QLatin1String("FALSE") || value.isEmpty())
        return QByteArray(1, char(0xFF));
    throw K7Exception(_("Invalid boolean value"));
}

QByteArray EncodeReal(const QString &value)
{
    double number = 0;
    try {
        number = StrToReal(RemoveUnderscores(value));
    } catch (const K7Exception &) {
        throw K7Exception(_("Invalid REAL value"));
    }
    // Checked while still a double: 1E39 fits a double but not the 32-bit float the value is
    // narrowed to below.
    if (std::fabs(number) > double(FLT_MAX))
        throw K7Exception(_("Invalid REAL value"));
    return LittleEndian(float(number));
}

// The controller holds a STRING in Windows-1252: a character that code page
// lacks is refused, not written as a '?' the user never typed.
void CheckStringCharacters(const QString &value)
{
    if (const QString lacking = FirstOutsideCp1252(value); !lacking.isEmpty())
        throw K7Exception(
            Format(_("The character %s has no code in Windows-1252, the controller's character set"), {lacking}));
}

// With a declared length of 10, "ABC" becomes 0A 00 03 00 41 42 43. A constant declares exactly
// the length of its text. For other variables a longer text is cut to the declared length here,
// which is why EncodeValueToWrite compares the lengths itself.
QByteArray EncodeString(const QString &value, const TIECReference &variable, bool writeRetained)
{
    CheckStringCharacters(value);
    const QByteArray characters = ToCp1252(value);
    const int declared = variable.Attribute() == atbConstant ? int(characters.size()) : variable.VarLength();
    QByteArray bytes = LittleEndian(quint16(declared));
    if (variable.Attribute() == atbRetain && !writeRetained)
        return bytes;
    const int current = std::min(declared, int(characters.size()));
    return bytes + LittleEndian(quint16(current)) + characters.left(current);
}

// A plain non-negative number, as TIME and TIME_OF_DAY values may be given.
bool ReadPlainCount(const QString &value, qint64 &number)
{
    // A sign, a point or a unit letter ends the attempt, and the caller then reads the text as a
    // literal.
    for (QChar c : value)
        if (!c.isDigit())
            return false;
    return TryStrToInt64(value, number);
}

// A plain number is taken as milliseconds, so 1500 and 1.5s both give DC 05 00 00.
QByteArray EncodeTime(const QString &value)
{
    qint64 ms = 0;
    if (!ReadPlainCount(value, ms))
        return LittleEndian(ParseTimeLiteral(value));
    // One more millisecond would wrap to 0 in the 32-bit cast.
    if (ms > 0xFFFFFFFFLL)
        throw K7Exception(_("Maximum value possible for TIME is T#49d17h2m47s295ms"));
    return LittleEndian(quint32(ms));
}

// A plain number is taken as seconds since midnight, so 3600 and 01:00:00 both give 10 0E 00 00.
QByteArray EncodeTimeOfDay(const QString &value)
{
    qint64 seconds = 0;
    if (!ReadPlainCount(value, seconds))
        return LittleEndian(quint32(ParseTimeOfDay(value)));
    if (seconds > 0xFFFFFFFFLL)
        throw K7Exception(_("Maximum value possible for TIME_OF_DAY is 24:00:00"));
    return LittleEndian(quint32(seconds));
}

// Seconds since 1970 in a signed 32-bit number; dates outside it would wrap.
QByteArray EncodeDate(const QString &value, bool withTime)
{
    const TDateTime date = withTime ? ParseIECDateTime(value) : ParseIECDate(value);
    // The time of day is a binary fraction of a day, so the product can lie slightly beside a
    // whole second; rounding keeps the cast below from losing one. 1970/01/02 is day 25570, one
    // day after Unix0, and gives 86400.
    const double seconds = std::nearbyint((date - Unix0) * 86400.0);
    if (seconds < -2147483648.0 || seconds > 2147483647.0)
        throw K7Exception(withTime ? _("Valid DATE_AND_TIME values between 1901/12/13 20:45:52 and 2038/01/19 03:14:07")
                                   : _("Valid DATE values between 1901/12/14 and 2038/01/19"));
    return LittleEndian(qint32(seconds));
}

// A value of any elementary type but STRING; empty for other types.
QByteArray EncodeScalar(const QString &text, TElementaryDataType type)
{
    // For an empty text `value` stays empty, which EncodeBool reads as FALSE.
    QString base = QStringLiteral("10"), value;
    if (!text.isEmpty())
        SplitBasedValue(text, base, value);
    // Types with a row in IntegerRules end here; the switch handles the rest. A binary value is
    // passed on with its underscores, while the other bases lose them first.
    if (const TIntegerRule *rule = FindIntegerRule(type))
        return EncodeInteger(*rule, IsBinaryBase(base) ? value : RemoveUnderscores(value), base);
    switch (type) {
    case edtBool:
        return EncodeBool(value);
    case edtDWord:
        try {
            return LittleEndian(
                ParseDWordInBase(IsBinaryBase(base) ? value : RemoveUnderscores(value), base, edtDWord));
        } catch (const K7Exception &) {
            throw K7Exception(_("Valid DWORD values between 0 and 4294967295"));
        }
    case edtReal:
        return EncodeReal(value);
    case edtTime:
        return EncodeTime(value);
    case edtTimeOfDay:
        return EncodeTimeOfDay(value);
    case edtDate:
        return EncodeDate(value, false);
    case edtDateAndTime:
        return EncodeDate(value, true);
    default:
        return QByteArray();
    }
}

// A STRING must not reach EncodeScalar: its text is taken literally, so a # in it is a character
// and not the mark after a base.
QByteArray EncodeByType(const QString &text, const TIECReference &variable, bool writeRetained)
{
    const TElementaryDataType type = variable.ElementaryDataType();
    if (type == edtString)
        return EncodeString(text, variable, writeRetained);
    return EncodeScalar(text, type);
}

// The value a variable without one gets. Dates start at 1970-01-01: the
// default text "0001/01/01" that the grids show lies outside what a
// controller date can hold.
QString EncodingDefault(const TIECReference &variable)
{
    switch (variable.ElementaryDataType()) {
    case edtDate:
        return QStringLiteral("1970/01/01");
    case edtDateAndTime:
        return QStringLiteral("1970/01/01 00:00:00");
    default:
        return variable.GetDefaultInitValue();
    }
}

const char *PrecisionMessage = N_("Precision used for Max has %d decimals, but configured precision has %d decimals");

[[noreturn]] void RaiseNotNumeric()
{
    throw K7Exception(_("Not a valid numeric value."));
}

// The text scaled by ten to the power of the decimals, as an integer.
qint64 ScaledValue(const QString &text, int decimals)
{
    // Works on the text, not on a double, so no rounding creeps in. With two decimals "12.5" is
    // padded to "12.50" and gives 1250, and "7" becomes "7.", then "7.00", and gives 700. More
    // decimals than configured are refused rather than rounded.
    QString digits = text;
    if (decimals > 0) {
        if (!digits.contains(QLatin1Char('.')))
            digits += QLatin1Char('.');
        const int used = int(digits.size() - digits.indexOf(QLatin1Char('.')) - 1);
        if (used > decimals)
            throw K7Exception(Format(_(PrecisionMessage), {used, decimals}));
        digits += QString(decimals - used, QLatin1Char('0'));
    }
    digits.remove(QLatin1Char('.'));
    qint64 value = 0;
    if (!TryStrToInt64(digits, value))
        RaiseNotNumeric();
    return value;
}

// The largest number with that many digits: 3 gives 999. The clamp to 18 keeps the result within
// qint64, which 19 nines would overflow; zero or fewer digits give 0.
qint64 Nines(int digits)
{
    qint64 value = 0;
    for (int i = 0; i < std::clamp(digits, 0, 18); ++i)
        value = value * 10 + 9;
    return value;
}

// Undoes the scaling of ScaledValue for display. With two decimals 5 is padded to "005" and shown
// as 0.05; the padding guarantees a digit before the point. The sign is set aside so that it does
// not count as a digit.
QString LimitText(qint64 limit, int decimals)
{
    if (decimals <= 0 || limit == 0)
        return QString::number(limit);
    const bool negative = limit < 0;
    QString digits = QString::number(negative ? -limit : limit).rightJustified(decimals + 1, QLatin1Char('0'));
    digits.insert(digits.size() - decimals, QLatin1Char('.'));
    return negative ? QLatin1Char('-') + digits : digits;
}

// A missing type and the types not named here get 0, so a minimum below zero is refused for them.
qint64 MinValueOfType(const TIECDataType *type)
{
    switch (type ? type->ElementaryDataType() : edtNone) {
    case edtInt:
        return -32768;
    case edtDInt:
        return -2147483648LL;
    default:
        return 0;
    }
}

QByteArray EncodeWidgetValue(int digits, int decimals, const TIECReference &variable, const QString &text, bool maximum)
{
    // A REAL is encoded as typed, without scaling and without a check against the digits. The
    // parsed number is not used; parsing only gives a bad text the same message as in the integer
    // case.
    if (variable.ElementaryDataType() == edtReal) {
        double number = 0;
        if (!TryStrToReal(text, number))
            RaiseNotNumeric();
        return EncodeVariableValue(text, variable, false);
    }
    const qint64 scaled = ScaledValue(text, decimals);
    if (maximum) {
        // The tighter of field and type wins: 3 digits with one decimal allow at most 999,
        // reported as 99.9.
        const qint64 limit = std::min(Nines(digits), MaxValueOfType(variable.DataType()));
        if (scaled > limit)
            throw K7Exception(Format(_("Maximum allowed value is %s"), {LimitText(limit, decimals)}));
    } else {
        // The bounds are negative, so the larger one is the tighter: 5 digits on an INT give
        // -32768 rather than -99999, reported with one decimal as -3276.8.
        const qint64 limit = std::max(-Nines(digits), MinValueOfType(variable.DataType()));
        if (scaled < limit)
            throw K7Exception(Format(_("Minimum allowed value is %s"), {LimitText(limit, decimals)}));
    }
    // Only one side was checked above. The encoder applies the type's full range, so a maximum of
    // -40000 for an INT is still refused.
    return EncodeVariableValue(QString::number(scaled), variable, false);
}

void CheckIntegerLimits(const QString &value, const QString &base, TElementaryDataType code, qint64 low, qint64 high,
                        const QString &message)
{
    const qint64 number = ParseIntegerInBase(value, base, code);
    if (number < low || number > high)
        throw K7Exception(message);
}

} // namespace

QByteArray EncodeElementaryValue(const QString &value, const TIECReference &variable, bool writeRetained)
{
    if (!variable.DataType())
        throw K7Exception(_("No defined data type"));
    try {
        return EncodeByType(value, variable, writeRetained);
    } catch (const K7Exception &e) {
        // The prefix is added at this one place, so the helpers must raise their messages without
        // it.
        throw K7Exception(variable.MessagePrefix() + e.Message());
    }
}

QByteArray EncodeVariableValue(const QString &value, const TIECReference &variable, bool writeRetained)
{
    QString text = value;
    // Only a non-retained variable gets a default here; EncodeInitialValue fills it in beforehand
    // for the other attributes.
    if (text.isEmpty() && variable.Attribute() == atbNonRetain)
        text = EncodingDefault(variable);
    const TElementaryDataType type = variable.ElementaryDataType();
    QByteArray element;
    // An empty text still has an encoding as STRING (its lengths) and as BOOL (FALSE). For other
    // types it leaves the element empty instead of raising a parse error.
    if (!text.isEmpty() || type == edtString || type == edtBool)
        element = EncodeElementaryValue(text, variable, writeRetained);
    // A single variable that is not of an elementary type yields no bytes.
    if (variable.VarType() != ivtArray)
        return variable.DataType() && variable.DataType()->Kind == dtkElementary ? element : QByteArray();
    const int count = std::max(variable.ArrayQty(), 0);
    // Three elements starting at index 1 give the header 03 00 01 00.
    QByteArray bytes = LittleEndian(quint16(count)) + LittleEndian(qint16(variable.FirstIndex()));
    // This tests the value passed in, not `text`: an array without a value of its own gets the
    // header alone, even when a default was filled in above.
    if (value.isEmpty() || type == edtString || type == edtNone)
        return bytes;
    const int length = int(variable.ElementLength());
    // Every element receives the same value, cut or zero-padded to the element length so that the
    // following elements stay at their offsets.
    for (int i = 0; i < count; ++i)
        bytes += element.left(length).leftJustified(length, '\0');
    return bytes;
}

QByteArray EncodeValueToWrite(const QString &value, const TIECReference &variable)
{
    // Encoding comes first because it refuses unsupported characters; the length check below
    // counts on one byte per character.
    QByteArray bytes = EncodeVariableValue(value, variable, true);
    // Every character took one byte: those Windows-1252 lacks were refused.
    if (variable.VarType() == ivtSingle && variable.ElementaryDataType() == edtString &&
        variable.Attribute() != atbConstant && value.size() > variable.VarLength())
        throw K7Exception(variable.MessagePrefix() +
                          Format(_("The text has %d characters; the variable holds at most %d."),
                                 {int(value.size()), variable.VarLength()}));
    return bytes;
}

QByteArray EncodeInitialValue(const TIECReference &variable)
{
    QString value = variable.InitialValue();
    // Filling in the default before the call makes the value non-empty, so an array of a numeric
    // type gets its elements and not just a header.
    if (value.isEmpty() && variable.DataType() && variable.DataType()->Kind == dtkElementary)
        value = EncodingDefault(variable);
    return EncodeVariableValue(value, variable, false);
}

// Works in two passes. The type's name first picks a check with its own wording, then the text
// goes through the encoder with the bytes thrown away, or through the character check for a
// STRING. An empty text is accepted, as it stands for the default.
void ValidateInitialValue(const TIECDataType *dataType, const QString &text)
{
    if (!dataType || text.isEmpty())
        return;
    QString base, value;
    SplitBasedValue(text, base, value);
    const QString &name = dataType->Name;
    const TElementaryDataType code = dataType->ElementaryDataType();
    const QString grouped = IsBinaryBase(base) ? value : RemoveUnderscores(value);
    if (name == QLatin1String("INT"))
        CheckIntegerLimits(grouped, base, code, -32768, 32767, _("Limits for INT variable: -32768 to 32767"));
    else if (name == QLatin1String("UINT"))
        CheckIntegerLimits(grouped, base, code, 0, 65535, _("Limits for UINT variable: 0 to 65535"));
    else if (name == QLatin1String("WORD"))
        CheckIntegerLimits(value, base, code, 0, 65535, _("Limits for UINT variable: 0 to 65535"));
    else if (name == QLatin1String("DINT") || name == QLatin1String("UDINT") || name == QLatin1String("DWORD"))
        ParseIntegerInBase(grouped, base, code);
    else if (name == QLatin1String("REAL"))
        StrToReal(RemoveUnderscores(value));
    else if (name == QLatin1String("BOOL") && value.toUpper() != QLatin1String("TRUE") &&
             value.toUpper() != QLatin1String("FALSE"))
        throw K7Exception(_("Boolean variables can have TRUE or FALSE initial values only"));
    // What passes the checks above must also encode (a DINT beyond 32 bits,
    // a date outside what the controller holds): the encoder's message.
    if (code != edtString)
        EncodeScalar(text, code);
    else
        CheckStringCharacters(text);
}

// Turns the exception into a returned text. Arrays, other types and a missing type are not checked
// and count as accepted.
QString InitialValueRefusal(const TIECDataType *dataType, TIECVarType varType, const QString &value)
{
    if (varType != ivtSingle || !dataType || dataType->Kind != dtkElementary)
        return QString();
    try {
        ValidateInitialValue(dataType, value);
    } catch (const K7Exception &e) {
        return e.Message();
    }
    return QString();
}

QByteArray EncodeWidgetMaxValue(int digits, int decimals, const TIECReference &variable, const QString &text)
{
    return EncodeWidgetValue(digits, decimals, variable, text, true);
}

QByteArray EncodeWidgetMinValue(int digits, int decimals, const TIECReference &variable, const QString &text)
{
    return EncodeWidgetValue(digits, decimals, variable, text, false);
}
