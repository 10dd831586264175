/*
 * Converts the text of IEC literals to integers, reals, times and dates, and checks whether a
 * literal fits its type. SplitTypedLiteral cuts a text into type, base and value; IsValidLiteral
 * runs it and passes the parts to IsValidValue, while the parsers work on a value whose prefix is
 * already gone. The Parse functions report bad input by throwing K7Exception, whereas their Try
 * counterparts return false. Real numbers all pass through TryStrToReal, so they share one
 * accepted syntax.
 */
#include "model/iec/Literals.h"

#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

#include <QDate>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The largest unsigned 32-bit count of milliseconds, which is 49d 17h 2m 47s 295ms.
const qint64 MaxTimeMs = 0xFFFFFFFFLL;

[[noreturn]] void RaiseInvalidInteger(const QString &text)
{
    throw K7Exception(Format(_("'%s' is not a valid integer value"), {text}));
}

// Accepts ASCII digits only, where QChar::isDigit would also take digits of other scripts. Empty
// text is not a number.
bool AllDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

bool TryHexToInt64(const QString &text, qint64 &value)
{
    // The pattern keeps out signs, spaces and a 0x prefix, which toULongLong would accept.
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{1,16}$"));
    if (!hex.match(text).hasMatch())
        return false;
    bool ok = false;
    const qulonglong result = text.toULongLong(&ok, 16);
    // Sixteen hex digits can exceed the signed range, so values above 7FFFFFFFFFFFFFFF are refused
    // before the cast.
    if (!ok || result > qulonglong(std::numeric_limits<qint64>::max()))
        return false;
    value = qint64(result);
    return true;
}

// Tells a leading base from a type name: 16#FF starts with a base, WORD#5 does not. Only 2 and 8
// may carry a leading zero.
bool IsBase(const QString &text)
{
    return text == QLatin1String("10") || text == QLatin1String("2") || text == QLatin1String("16") ||
           text == QLatin1String("8") || text == QLatin1String("02") || text == QLatin1String("08");
}

bool IsOctalBase(const QString &base)
{
    return base == QLatin1String("8") || base == QLatin1String("08");
}

// An empty base counts as decimal.
bool IsDecimalBase(const QString &base)
{
    return base.isEmpty() || base == QLatin1String("10");
}

// Removes the enclosing single quotes in place, and throws when they are absent.
void CheckStringValue(QString &value)
{
    const bool single = value.size() >= 1 && value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\''));
    if (!single) {
        if (value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            throw K7Exception(_("Unicode Strings are not supported. Use single ' for ASCII strings."));
        throw K7Exception(_("Invalid constant: STRING constants must be enclosed by ' "));
    }
    // A lone quote both starts and ends the text, so it gets this far and becomes an empty string.
    value = value.size() < 2 ? QString() : value.mid(1, value.size() - 2);
}

bool InRange(qint64 value, qint64 low, qint64 high)
{
    return value >= low && value <= high;
}

// Milliseconds of one unit and of a tenth of it.
struct TTimeUnit {
    const char *name;
    qint64 ms;
    qint64 tenth;
    qint64 maxWhole;
    const char *overflow;
};

// The maxWhole limits are inclusive. A tenth of 0 marks milliseconds as a unit that takes no
// fraction. Messages are only marked for translation here and are translated when thrown.
const TTimeUnit TimeUnits[] = {
    {"MS", 1, 0, 1000, N_("Millisecond unit has an overflow.")},
    {"S", 1000, 100, 60, N_("Second unit has an overflow.")},
    {"M", 60000, 6000, 60, N_("Minute unit has an overflow.")},
    {"H", 3600000, 360000, 24, N_("Hour unit has an overflow.")},
    {"D", 86400000, 8640000, 49, N_("Hour unit has an overflow.")},
};

[[noreturn]] void RaiseTimeTooLarge()
{
    throw K7Exception(_("Maximum value possible for TIME is T#49d17h2m47s295ms"));
}

// Puts a '_' in front of every digit that follows a unit letter.
QString SeparateTimeUnits(const QString &text)
{
    QString result;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (i > 0 && c.isDigit()) {
            const QChar previous = text.at(i - 1);
            // A digit after another digit or a point continues the same number, so 1h30m5s becomes
            // 1h_30m_5s while 2.5s stays whole.
            if (!previous.isDigit() && previous != QLatin1Char('.'))
                result += QLatin1Char('_');
        }
        result += c;
    }
    return result;
}

// Reads one number with its unit, in any letter case, and tells the caller through hadDecimal
// whether it held a point.
qint64 TimeSegment(const QString &segment, bool &hadDecimal)
{
    int n = 0;
    while (n < segment.size() && (segment.at(n).isDigit() || segment.at(n) == QLatin1Char('.')))
        ++n;
    const QString number = segment.left(n);
    const QString unitName = segment.mid(n).toUpper();
    const int dot = number.indexOf(QLatin1Char('.'));
    hadDecimal = dot >= 0;
    // StrToInt64 throws on empty text, so a unit without a number, such as "ms", is refused here.
    const qint64 whole = StrToInt64(hadDecimal ? number.left(dot) : number);
    const qint64 fraction = hadDecimal ? StrToInt64(number.mid(dot + 1)) : 0;
    for (const TTimeUnit &unit : TimeUnits) {
        if (unitName != QLatin1String(unit.name))
            continue;
        if (unit.tenth == 0 && fraction > 0)
            throw K7Exception(_("Decimal notation is not allowed im milisseconds part"));
        // This limit also keeps the multiplication by the unit's milliseconds far inside 64 bits.
        if (whole > unit.maxWhole)
            throw K7Exception(_(unit.overflow));
        qint64 fractionMs = 0;
        if (whole < 0 || fraction < 0 || __builtin_mul_overflow(fraction, unit.tenth, &fractionMs))
            RaiseTimeTooLarge();
        return whole * unit.ms + fractionMs;
    }
    // Reached when the unit matches no row, which includes a number with no unit at all.
    throw K7Exception(_("Invalid TIME constant"));
}

int TimeOfDayPart(const QString &text, int limit, const char *overflow)
{
    // Nine digits at most, so that toInt can't overflow.
    if (!AllDigits(text) || text.size() > 9)
        throw K7Exception(_("Invalid TIME_OF_DAY constant. Use format hh:mm:ss"));
    const int value = text.toInt();
    // The limit itself is allowed, which lets hour 24 through; ParseTimeOfDay then checks the
    // total.
    if (value > limit)
        throw K7Exception(_(overflow));
    return value;
}

// The fixed positions of YYYY/MM/DD; separators are not checked.
bool ReadIECDate(const QString &text, QDate &date)
{
    if (text.size() < 10)
        return false;
    const QString year = text.mid(0, 4), month = text.mid(5, 2), day = text.mid(8, 2);
    if (!AllDigits(year) || !AllDigits(month) || !AllDigits(day))
        return false;
    date = QDate(year.toInt(), month.toInt(), day.toInt());
    // QDate refuses days that don't exist, such as 2023/02/30.
    return date.isValid();
}

// Reads the time after a date. Blank text means midnight and the seconds may be left out, but the
// latest time is 23:59:59, unlike ParseTimeOfDay, which accepts 24:00:00.
bool ReadTimeOfDay(const QString &text, int &seconds)
{
    static const QRegularExpression time(QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?$"));
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        seconds = 0;
        return true;
    }
    const QRegularExpressionMatch match = time.match(trimmed);
    if (!match.hasMatch())
        return false;
    // When the seconds are absent their capture is empty, and toInt makes it 0.
    const int h = match.captured(1).toInt(), m = match.captured(2).toInt(), s = match.captured(3).toInt();
    if (h > 23 || m > 59 || s > 59)
        return false;
    seconds = h * 3600 + m * 60 + s;
    return true;
}

// Day zero of the TDateTime values, so 1900/01/01 is day 2.
const QDate DateTimeOrigin(1899, 12, 30);

} // namespace

qint64 StrToInt64(const QString &text)
{
    qint64 value = 0;
    if (!TryStrToInt64(text, value))
        RaiseInvalidInteger(text);
    return value;
}

// Allows a single leading sign and then digits only, so the spaces toLongLong would skip are
// refused. Numbers beyond 64 bits also return false.
bool TryStrToInt64(const QString &text, qint64 &value)
{
    const bool signedText = text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'));
    if (!AllDigits(signedText ? text.mid(1) : text))
        return false;
    bool ok = false;
    value = text.toLongLong(&ok, 10);
    return ok;
}

// Changes the prefix in place. Prefixes without an abbreviation are still put in upper case.
void ExpandTypeAbbreviation(QString &prefix)
{
    prefix = prefix.toUpper();
    if (prefix == QLatin1String("T"))
        prefix = QStringLiteral("TIME");
    else if (prefix == QLatin1String("TOD"))
        prefix = QStringLiteral("TIME_OF_DAY");
    else if (prefix == QLatin1String("DT"))
        prefix = QStringLiteral("DATE_AND_TIME");
}

// 16#FF gives INT, 16 and FF; WORD#16#FF gives WORD, 16 and FF; T#5s gives TIME, 10 and 5s.
// Without a '#', a number containing a point is REAL and other numbers are INT.
void SplitTypedLiteral(const QString &text, QString &typeName, QString &base, QString &value)
{
    base = QStringLiteral("10");
    const int hash = text.indexOf(QLatin1Char('#'));
    if (hash >= 0) {
        QString prefix = text.left(hash);
        if (IsBase(prefix)) {
            base = prefix;
            value = text.mid(hash + 1);
            typeName = QStringLiteral("INT");
            // The result is dropped; the call is made because it throws when the digits don't suit
            // the base.
            ParseIntegerInBase(value, base, edtInt);
            return;
        }
        ExpandTypeAbbreviation(prefix);
        typeName = prefix;
        const int second = text.indexOf(QLatin1Char('#'), hash + 1);
        if (second >= 0) {
            // The text between the two '#' signs is taken as the base without a check; an unknown
            // one is refused when the value is parsed.
            base = text.mid(hash + 1, second - hash - 1);
            value = text.mid(second + 1);
        } else
            value = text.mid(hash + 1);
        if (value.isEmpty())
            throw K7Exception(_("Invalid constant: no value defined"));
        if (typeName == QLatin1String("STRING"))
            CheckStringValue(value);
        return;
    }
    double number = 0;
    // Text that is no number leaves typeName and value as the caller passed them, so callers that
    // start with empty strings can recognise it by the empty value.
    if (TryStrToReal(text, number)) {
        typeName = text.contains(QLatin1Char('.')) ? QStringLiteral("REAL") : QStringLiteral("INT");
        value = text;
    }
}

// A '#' anywhere is enough to count as a literal; whether the text is well formed is for
// IsValidLiteral to tell.
bool IsNumericLiteral(QStringView text)
{
    double number = 0;
    // A plain search: a view's contains goes through the general substring
    // search for a single character, and a build asks of every operand.
    return std::find(text.begin(), text.end(), QLatin1Char('#')) != text.end() || TryStrToReal(text, number);
}

bool IsValidLiteral(const QString &text, const QString &applicationName, const TLibraryVisible &libraryLoaded)
{
    try {
        QString typeName, base, value;
        SplitTypedLiteral(text, typeName, base, value);
        typeName = typeName.toUpper();
        // The type must also be known for this application and its visible libraries, not just be
        // spelled correctly.
        if (value.isEmpty() || !IECDataTypes().Find(typeName, applicationName, libraryLoaded))
            return false;
        // SplitTypedLiteral throws on malformed text, and the catch below turns that into a plain
        // false.
        return IsValidValue(text, typeName, base, value);
    } catch (...) {
        return false;
    }
}

// Expects typeName in upper case, as IsValidLiteral supplies it, because the comparisons are
// exact.
bool IsValidValue(const QString &, const QString &typeName, const QString &base, const QString &value)
{
    if (value.isEmpty())
        return false;
    struct TRange {
        const char *name;
        qint64 low, high;
    };
    // Both bounds are inclusive. Hex digits are read as unsigned, so 16#FFFF is 65535, which fits
    // WORD but not INT.
    static const TRange ranges[] = {
        {"INT", -32768, 32767},     {"UINT", 0, 65535},         {"WORD", 0, 65535}, {"DINT", -2147483648LL, 2147483647},
        {"UDINT", 0, 4294967295LL}, {"DWORD", 0, 4294967295LL},
    };
    for (const TRange &range : ranges) {
        if (typeName != QLatin1String(range.name))
            continue;
        qint64 number = 0;
        // Binary text keeps its underscores because its parser checks the grouping; in other bases
        // they are dropped, so 1_000 reads as 1000.
        const QString digits = IsBinaryBase(base) ? value : RemoveUnderscores(value);
        return TryParseIntegerInBase(digits, base, number) && InRange(number, range.low, range.high);
    }
    if (typeName == QLatin1String("REAL")) {
        double number = 0;
        // The bounds lie just inside the range of a 32-bit float, about 3.4028E38.
        return TryStrToReal(RemoveUnderscores(value), number) && number >= -3.4E38 && number <= 3.4E38;
    }
    if (typeName == QLatin1String("BOOL"))
        return value.toUpper() == QLatin1String("TRUE") || value.toUpper() == QLatin1String("FALSE");
    // Types without a rule above accept whatever value is not empty.
    return true;
}

bool IsBinaryBase(const QString &base)
{
    return base == QLatin1String("2") || base == QLatin1String("02");
}

// The type code matters only for binary text, where it decides the width and whether the top bit
// is a sign.
qint64 ParseIntegerInBase(const QString &value, const QString &base, TElementaryDataType code)
{
    if (IsDecimalBase(base))
        return StrToInt64(value);
    if (base == QLatin1String("16")) {
        qint64 result = 0;
        if (!TryHexToInt64(value, result))
            RaiseInvalidInteger(QLatin1Char('$') + value);
        return result;
    }
    if (IsBinaryBase(base))
        return ParseBinaryText(value, code);
    if (IsOctalBase(base))
        return ParseOctalText(value);
    throw K7Exception(_("Not a recognizible numeric base"));
}

// Takes no type code, so binary digits are read as unsigned here. The result is 0 when the base is
// unknown.
bool TryParseIntegerInBase(const QString &value, const QString &base, qint64 &result)
{
    result = 0;
    if (IsDecimalBase(base))
        return TryStrToInt64(value, result);
    if (base == QLatin1String("16"))
        return TryHexToInt64(value, result);
    if (IsBinaryBase(base))
        return TryParseBinaryText(value, result);
    if (IsOctalBase(base))
        return TryParseOctalText(value, result);
    // An unknown base is no number: the encoder refuses it too.
    return false;
}

qint64 ParseBinaryText(const QString &text, TElementaryDataType code)
{
    // Counts the digits since the last underscore. Groups are measured from the left, so after
    // four digits only '_' may follow: 1010_01 passes and 10100 throws.
    int count = 0;
    for (QChar c : text) {
        const bool ok = count == 4 ? c == QLatin1Char('_') : (c == QLatin1Char('0') || c == QLatin1Char('1'));
        if (!ok)
            throw K7Exception(_("Not a binary format. Use XXXX_XXXX..."));
        count = count == 4 ? 0 : count + 1;
    }
    QString digits = RemoveUnderscores(text);
    const bool isSigned = code == edtInt || code == edtDInt;
    // Padding fixes where the sign bit stands. For edtInt, 1010 becomes 0000000000001010 and stays
    // positive; it takes all 16 digits with a leading 1 to be negative.
    if (isSigned)
        digits = digits.rightJustified(code == edtInt ? 16 : 32, QLatin1Char('0'));
    // Digits beyond 63 would not fit the 64-bit value.
    const int significant = int(digits.size()) - int(digits.indexOf(QLatin1Char('1')));
    // Leading zeros don't count towards the limit. Signed text of up to 64 digits is exempt,
    // because a leading 1 is inverted to 0 below and the rest fits 63 bits.
    if (digits.contains(QLatin1Char('1')) && significant > 63 && !(isSigned && digits.size() <= 64))
        RaiseInvalidInteger(text);
    const bool negative = isSigned && digits.startsWith(QLatin1Char('1'));
    quint64 sum = 0;
    // A negative number is summed with its bits inverted and then turned into -sum - 1. Sixteen
    // ones give sum 0 and so -1; a 1 followed by fifteen zeros gives 32767 and so -32768.
    for (QChar c : digits)
        sum = (sum << 1) | quint64((c == QLatin1Char('1')) != negative);
    return negative ? -qint64(sum) - 1 : qint64(sum);
}

// Works from the lowest digit upwards, so groups are measured from the right and the first may be
// short: 1_0010 sets bits 1 and 4, giving 18. Empty text yields 0 and true.
bool TryParseBinaryText(const QString &text, qint64 &result)
{
    result = 0;
    int count = 0;
    int position = 0;
    for (int i = text.size() - 1; i >= 0; --i) {
        const QChar c = text.at(i);
        if (count == 4) {
            if (c != QLatin1Char('_'))
                return false;
            count = 0;
            continue;
        }
        if (c != QLatin1Char('0') && c != QLatin1Char('1'))
            return false;
        if (c == QLatin1Char('1')) {
            // A 1 at position 63 would reach the sign bit. Zeros at that height change nothing and
            // are let through.
            if (position > 62)
                return false;
            result += qint64(1) << position;
        }
        ++position;
        ++count;
    }
    return true;
}

qint64 ParseOctalText(const QString &text)
{
    qint64 result = 0;
    // Wrong digits are caught first so that they get their own message; after this loop
    // TryParseOctalText can fail only on overflow.
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('7'))
            throw K7Exception(_("Not an octal format."));
    if (!TryParseOctalText(text, result))
        RaiseInvalidInteger(text);
    return result;
}

bool TryParseOctalText(const QString &text, qint64 &result)
{
    result = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('7'))
            return false;
        // Tested before multiplying: the largest value allowed here, times 8 plus 7, is exactly
        // the 64-bit maximum.
        if (result > (std::numeric_limits<qint64>::max() >> 3))
            return false;
        result = result * 8 + (c.unicode() - '0');
    }
    return true;
}

quint16 ParseWordInBase(const QString &value, const QString &base, TElementaryDataType code)
{
    const qint64 result = ParseIntegerInBase(value, base, code);
    // The sign has been applied by now, so sixteen binary ones read with edtInt are -1 and are
    // refused, while an unsigned code gives 65535.
    if (!InRange(result, 0, 65535))
        throw K7Exception(_("Word values must be between 0 and 65535"));
    return quint16(result);
}

quint32 ParseDWordInBase(const QString &value, const QString &base, TElementaryDataType code)
{
    const qint64 result = ParseIntegerInBase(value, base, code);
    if (!InRange(result, 0, 4294967295LL))
        throw K7Exception(_("Invalid value for tag data type"));
    return quint32(result);
}

// Splits at the first '#', so 16#FF gives 16 and FF, and text without one is decimal. The base is
// not checked here.
void SplitBasedValue(const QString &text, QString &base, QString &value)
{
    const int hash = text.indexOf(QLatin1Char('#'));
    base = hash >= 0 ? text.left(hash) : QStringLiteral("10");
    value = hash >= 0 ? text.mid(hash + 1) : text;
    if (value.isEmpty())
        throw K7Exception(_("Invalid constant: no value defined"));
}

// Expects the text after the T# prefix and adds up its segments: 1h30m is 3600000 + 1800000 =
// 5400000 ms.
quint32 ParseTimeLiteral(const QString &text)
{
    // One underscore means that the text is taken as already separated, so 1h30m_5s fails because
    // "h30m" is no unit.
    const QString separated = text.contains(QLatin1Char('_')) ? text : SeparateTimeUnits(text);
    const QStringList segments = separated.split(QLatin1Char('_'));
    qint64 total = 0;
    for (int i = 0; i < segments.size(); ++i) {
        bool hadDecimal = false;
        total += TimeSegment(segments.at(i), hadDecimal);
        // A total above 32 bits would wrap in the controller.
        if (total > MaxTimeMs)
            RaiseTimeTooLarge();
        // Only the last segment may hold a point, so 1.5h_30m is refused.
        if (hadDecimal && i + 1 < segments.size())
            throw K7Exception(_("Decimal separator is allowed just in the less significant part of the constant."));
    }
    // The cast loses nothing, as the loop has kept the total within 32 bits.
    return quint32(total);
}

// Returns seconds since midnight and needs both colons: 12:30:15 is 43200 + 1800 + 15 = 45015. A
// third colon lands in the seconds part and fails its digit check.
int ParseTimeOfDay(const QString &text)
{
    const int first = text.indexOf(QLatin1Char(':'));
    const int second = first >= 0 ? text.indexOf(QLatin1Char(':'), first + 1) : -1;
    if (second < 0)
        throw K7Exception(_("Invalid TIME_OF_DAY constant. Use format hh:mm:ss"));
    const int hour = TimeOfDayPart(text.left(first), 24, N_("TIME_OF_DAY hour component has an overflow"));
    const int minute =
        TimeOfDayPart(text.mid(first + 1, second - first - 1), 60, N_("TIME_OF_DAY minute component has an overflow"));
    const int secs = TimeOfDayPart(text.mid(second + 1), 60, N_("TIME_OF_DAY second component has an overflow"));
    const int total = hour * 3600 + minute * 60 + secs;
    // 24:00:00 is exactly 86400 and passes; 24:00:01 does not.
    if (total > 86400)
        throw K7Exception(_("Maximum value possible for TIME_OF_DAY is 24:00:00"));
    return total;
}

TDateTime ParseIECDate(const QString &text)
{
    QDate date;
    if (!ReadIECDate(text, date))
        throw K7Exception(_("Invalid date format. IEC61131 requires date with format YYYY/MM/DD"));
    return TDateTime(DateTimeOrigin.daysTo(date));
}

TDateTime ParseIECDateTime(const QString &text)
{
    QDate date;
    int seconds = 0;
    // The date fills the first ten characters, and what follows is read as the time.
    if (!ReadIECDate(text, date) || !ReadTimeOfDay(text.mid(10), seconds))
        throw K7Exception(_("Invalid DateTim format. IEC61131 requires DateTime with format YYYY/MM/DD HH:MM:SS"));
    // The time becomes a fraction of a day, so 12:00:00 adds 0.5.
    return TDateTime(DateTimeOrigin.daysTo(date)) + seconds / 86400.0;
}

QString NormalizeRealText(const QString &text)
{
    // The decimal separator is always '.' here (C locale).
    return text.trimmed();
}

bool TryStrToReal(QStringView text, double &value)
{
    // Allows 5. and .5 as well as exponents, but needs at least one digit in the mantissa.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    // Most texts asked (names, direct addresses: every operand of a build)
    // fail at their first character: they skip the rest, looked at in place.
    const QChar *start = std::find_if_not(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
    // Empty or blank text leaves a null character here, which the next test refuses.
    const QChar first = start != text.end() ? *start : QChar();
    if (first != QLatin1Char('+') && first != QLatin1Char('-') && first != QLatin1Char('.') && !first.isDigit())
        return false;
    if (text.contains(QLatin1Char(',')))
        return false;
    const QString normalized = NormalizeRealText(text.toString());
    if (!number.match(normalized).hasMatch())
        return false;
    bool ok = false;
    value = normalized.toDouble(&ok);
    // Values too large for a double, such as 1e999, are refused instead of becoming infinite.
    return ok && std::isfinite(value);
}

double StrToReal(const QString &text)
{
    // A comma gets a message of its own, ahead of the general one.
    if (text.contains(QLatin1Char(',')))
        throw K7Exception(QLatin1Char('\'') + text + QStringLiteral("' is not a valid REAL constant value."));
    double value = 0;
    if (!TryStrToReal(text, value))
        throw K7Exception(Format(_("'%s' is not a valid floating point value"), {text}));
    return value;
}

// The lenient reader: a comma counts as the decimal point, so 3,14 reads as 3.14, and unreadable
// text gives the default instead of throwing.
double StrToRealDef(const QString &text, double defaultValue)
{
    double value = 0;
    QString normalized = text;
    normalized.replace(QLatin1Char(','), QLatin1Char('.'));
    return TryStrToReal(normalized, value) ? value : defaultValue;
}

// The words written for NaN and infinities are not accepted back by TryStrToReal.
QString RealToText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // Fifteen significant digits hide binary rounding noise, so 0.1 + 0.2 is written 0.3.
    QString text = QString::number(value, 'g', 15);
    const int e = text.indexOf(QLatin1Char('e'));
    if (e < 0)
        return text;
    // 1e+20 is written 1E20 and 1e-05 1E-5.
    const QString mantissa = text.left(e);
    // Going through an integer drops the plus sign and the leading zeros.
    const int exponent = text.mid(e + 1).toInt();
    return mantissa + QLatin1Char('E') + QString::number(exponent);
}

// Strips plain spaces only; tabs and line ends stay, unlike with QString::trimmed.
QString TrimText(const QString &text)
{
    QString result = text;
    while (result.startsWith(QLatin1Char(' ')))
        result.remove(0, 1);
    while (result.endsWith(QLatin1Char(' ')))
        result.chop(1);
    return result;
}

QString RemoveUnderscores(const QString &text)
{
    QString result = text;
    return result.remove(QLatin1Char('_'));
}

// Ignores letter case but not surrounding spaces.
bool IsTrueText(const QString &text)
{
    return text.toUpper() == QLatin1String("TRUE");
}
