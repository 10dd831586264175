/*
 * Turns the texts of a TXmlRecord's children into integers, booleans and strings. The number and
 * flag readers go through ReadChild, which fetches the text, gives nothing for a missing or empty
 * child, and reports a text that does not parse to the caller's handler. They assign the caller's
 * variable only after a successful parse, so it keeps its value whether the handler throws or
 * returns. ParseInteger does the number work for them and for ToInteger, which takes its text
 * directly and throws instead.
 */
#include "model/xml/XmlValues.h"

#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

namespace XmlValues {

bool ChildText(const TXmlRecord &record, QLatin1StringView name, QString &text)
{
    const QStringView value = record.Text(name);
    if (value.isEmpty())
        return false;
    text = value.toString();
    return true;
}

namespace {

// The number of a text of plain digits, with a minus sign at most, and
// short enough not to overflow: what our writers write, read straight from
// its digits. Every number of every document passes here; any other text is
// left to the general conversion.
std::optional<qint64> PlainDigits(QStringView text)
{
    const bool negative = !text.isEmpty() && text.front() == u'-';
    const QStringView digits = negative ? text.sliced(1) : text;
    // Eighteen nines stay below the qint64 limit of about 9.22 * 10^18, so the loop needs no
    // overflow check; nineteen digits could pass it.
    constexpr qsizetype kMostDigits = 18;
    if (digits.isEmpty() || digits.size() > kMostDigits)
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : digits) {
        const char16_t u = c.unicode();
        if (u < u'0' || u > u'9')
            return std::nullopt;
        // For "-42" the value goes 0, 4, 42 and is negated at the end.
        value = value * 10 + (u - u'0');
    }
    return negative ? -value : value;
}

} // namespace

std::optional<qint64> ParseInteger(QStringView text)
{
    // Tests whether there is a number, not its value, so a plain "0" returns here too.
    if (const std::optional<qint64> plain = PlainDigits(text))
        return plain;
    bool ok = false;
    // Reached by texts such as " 42 " or one of nineteen digits; a number too large for 64 bits
    // clears ok.
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<bool> ParseBoolean(QStringView text, bool numbers)
{
    // The words as our writers write them, before any trimming or folding.
    if (text == QLatin1StringView("true"))
        return true;
    if (text == QLatin1StringView("false"))
        return false;
    const QStringView word = text.trimmed();
    if (word.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (word.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    if (!numbers)
        return std::nullopt;
    const std::optional<qint64> number = ParseInteger(text);
    if (!number)
        return std::nullopt;
    return *number != 0;
}

namespace {

// The child's text read by the parser, empty when the child is missing or
// empty; the bad-value handler hears of a text that does not read.
template <typename T, typename TParse>
std::optional<T> ReadChild(const TXmlRecord &record, QLatin1StringView name, const TBadValue &bad, TParse parse)
{
    const QStringView text = record.Text(name);
    if (text.isEmpty())
        return std::nullopt;
    const std::optional<T> value = parse(text);
    // An empty handler such as KeepValue must be skipped, since calling an empty std::function
    // throws. A handler that throws leaves from here, before the caller assigns anything.
    if (!value && bad)
        bad(QString(name), text.toString());
    return value;
}

} // namespace

bool ReadRange(const TXmlRecord &record, QLatin1StringView name, qint64 first, qint64 last, int &value,
               const TBadValue &bad)
{
    const auto inRange = [first, last](QStringView text) -> std::optional<qint64> {
        const std::optional<qint64> number = ParseInteger(text);
        // The range belongs to the parse, so that ReadChild reports a number out of range with its
        // original text, just like a text that is no number.
        if (!number || *number < first || *number > last)
            return std::nullopt;
        return number;
    };
    const std::optional<qint64> number = ReadChild<qint64>(record, name, bad, inRange);
    if (number)
        value = int(*number);
    return number.has_value();
}

bool ReadInteger(const TXmlRecord &record, QLatin1StringView name, qint64 &value, const TBadValue &bad)
{
    const std::optional<qint64> number = ReadChild<qint64>(record, name, bad, ParseInteger);
    if (number)
        value = *number;
    return number.has_value();
}

bool ReadInteger(const TXmlRecord &record, QLatin1StringView name, int &value, const TBadValue &bad)
{
    // With these bounds the narrowing to int in ReadRange loses nothing.
    return ReadRange(record, name, INT_MIN, INT_MAX, value, bad);
}

bool ReadOrdinalNumber(const TXmlRecord &record, QLatin1StringView name, int last, int &value, const TBadValue &bad)
{
    int ordinal = 0;
    if (!ReadInteger(record, name, ordinal, bad))
        return false;
    if (ordinal < 0 || ordinal > last) {
        // Heard at most once for each text: one that is no int was already reported by
        // ReadInteger. The number is written anew, so " 07" with a last of 5 is reported as "7".
        if (bad)
            bad(QString(name), QString::number(ordinal));
        return false;
    }
    value = ordinal;
    return true;
}

bool ReadFlag(const TXmlRecord &record, QLatin1StringView name, bool &value, const TBadValue &bad, bool numbers)
{
    const auto parse = [numbers](QStringView text) { return ParseBoolean(text, numbers); };
    const std::optional<bool> flag = ReadChild<bool>(record, name, bad, parse);
    if (flag)
        value = *flag;
    return flag.has_value();
}

bool ReadBoolean(const TXmlRecord &record, QLatin1StringView name, bool &value)
{
    QString text;
    if (!ChildText(record, name, text))
        return false;
    // Nothing is trimmed here, so " true" gives false; the answer is still true, because the child
    // had a text.
    value = text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    return true;
}

void ThrowBadValue(const QString &context, const QString &text)
{
    throw K7Exception(context + QStringLiteral("\r\n") + Format(_("\"%s\" is not a valid value."), {text}));
}

TBadValue InContext(const QString &context)
{
    // The context is captured by copy, as the handler outlives this call.
    return [context](const QString &, const QString &text) { ThrowBadValue(context, text); };
}

int ToInteger(const QString &text, const QString &context)
{
    const std::optional<qint64> value = ParseInteger(text);
    if (!value || *value < INT_MIN || *value > INT_MAX)
        ThrowBadValue(context, text);
    return int(*value);
}

bool ReadText(const TXmlRecord &record, QLatin1StringView name, QString &value)
{
    // Text is empty for a missing child and an empty one alike; only Has tells them apart.
    if (!record.Has(name))
        return false;
    value = record.Text(name).toString();
    return !value.isEmpty();
}

} // namespace XmlValues
