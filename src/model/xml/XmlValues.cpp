#include "model/xml/XmlValues.h"

#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

namespace XmlValues {

namespace {

bool NonEmptyText(const QDomElement &child, QString &text)
{
    const QString value = ElementText(child);
    if (value.isEmpty())
        return false;
    text = value;
    return true;
}

} // namespace

bool ChildText(const QDomElement &parent, const QString &name, QString &text)
{
    return NonEmptyText(parent.firstChildElement(name), text);
}

bool ChildText(const TChildElements &children, QLatin1StringView name, QString &text)
{
    return NonEmptyText(children.First(name), text);
}

bool ChildText(const TXmlRecord &record, QLatin1StringView name, QString &text)
{
    const QStringView value = record.Text(name);
    if (value.isEmpty())
        return false;
    text = value.toString();
    return true;
}

std::optional<qint64> ParseInteger(QStringView text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<bool> ParseBoolean(QStringView text, bool numbers)
{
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

// The child's text, empty when the child is missing or empty: a record's is
// read where the record keeps it, an element's is made anew in `made`.
QStringView ValueText(const TXmlRecord &record, QLatin1StringView name, QString &)
{
    return record.Text(name);
}

template <typename TParent, typename TName>
QStringView ValueText(const TParent &parent, const TName &name, QString &made)
{
    return ChildText(parent, name, made) ? QStringView(made) : QStringView();
}

// The child's text read by the parser; the bad-value handler hears of a text
// that does not read.
template <typename T, typename TParent, typename TName, typename TParse>
std::optional<T> ReadChild(const TParent &parent, const TName &name, const TBadValue &bad, TParse parse)
{
    QString made;
    const QStringView text = ValueText(parent, name, made);
    if (text.isEmpty())
        return std::nullopt;
    const std::optional<T> value = parse(text);
    if (!value && bad)
        bad(QString(name), text.toString());
    return value;
}

template <typename TParent, typename TName>
bool ReadIntegerOf(const TParent &parent, const TName &name, qint64 &value, const TBadValue &bad)
{
    const std::optional<qint64> number = ReadChild<qint64>(parent, name, bad, ParseInteger);
    if (number)
        value = *number;
    return number.has_value();
}

template <typename TParent, typename TName>
bool ReadRangeOf(const TParent &parent, const TName &name, qint64 first, qint64 last, int &value, const TBadValue &bad)
{
    const auto inRange = [first, last](QStringView text) -> std::optional<qint64> {
        const std::optional<qint64> number = ParseInteger(text);
        if (!number || *number < first || *number > last)
            return std::nullopt;
        return number;
    };
    const std::optional<qint64> number = ReadChild<qint64>(parent, name, bad, inRange);
    if (number)
        value = int(*number);
    return number.has_value();
}

} // namespace

bool ReadInteger(const QDomElement &parent, const QString &name, qint64 &value, const TBadValue &bad)
{
    return ReadIntegerOf(parent, name, value, bad);
}

bool ReadInteger(const TChildElements &children, QLatin1StringView name, qint64 &value, const TBadValue &bad)
{
    return ReadIntegerOf(children, name, value, bad);
}

bool ReadRange(const QDomElement &parent, const QString &name, qint64 first, qint64 last, int &value,
               const TBadValue &bad)
{
    return ReadRangeOf(parent, name, first, last, value, bad);
}

bool ReadRange(const TXmlRecord &record, QLatin1StringView name, qint64 first, qint64 last, int &value,
               const TBadValue &bad)
{
    return ReadRangeOf(record, name, first, last, value, bad);
}

bool ReadInteger(const QDomElement &parent, const QString &name, int &value, const TBadValue &bad)
{
    return ReadRangeOf(parent, name, INT_MIN, INT_MAX, value, bad);
}

bool ReadInteger(const TChildElements &children, QLatin1StringView name, int &value, const TBadValue &bad)
{
    return ReadRangeOf(children, name, INT_MIN, INT_MAX, value, bad);
}

bool ReadInteger(const TXmlRecord &record, QLatin1StringView name, qint64 &value, const TBadValue &bad)
{
    return ReadIntegerOf(record, name, value, bad);
}

bool ReadInteger(const TXmlRecord &record, QLatin1StringView name, int &value, const TBadValue &bad)
{
    return ReadRangeOf(record, name, INT_MIN, INT_MAX, value, bad);
}

namespace {

template <typename TParent, typename TName>
bool ReadOrdinalOf(const TParent &parent, const TName &name, int last, int &value, const TBadValue &bad)
{
    int ordinal = 0;
    if (!ReadInteger(parent, name, ordinal, bad))
        return false;
    if (ordinal < 0 || ordinal > last) {
        if (bad)
            bad(QString(name), QString::number(ordinal));
        return false;
    }
    value = ordinal;
    return true;
}

} // namespace

bool ReadOrdinalNumber(const QDomElement &parent, const QString &name, int last, int &value, const TBadValue &bad)
{
    return ReadOrdinalOf(parent, name, last, value, bad);
}

bool ReadOrdinalNumber(const TXmlRecord &record, QLatin1StringView name, int last, int &value, const TBadValue &bad)
{
    return ReadOrdinalOf(record, name, last, value, bad);
}

namespace {

template <typename TParent, typename TName>
bool ReadFlagOf(const TParent &parent, const TName &name, bool &value, const TBadValue &bad, bool numbers)
{
    const auto parse = [numbers](QStringView text) { return ParseBoolean(text, numbers); };
    const std::optional<bool> flag = ReadChild<bool>(parent, name, bad, parse);
    if (flag)
        value = *flag;
    return flag.has_value();
}

} // namespace

bool ReadFlag(const QDomElement &parent, const QString &name, bool &value, const TBadValue &bad, bool numbers)
{
    return ReadFlagOf(parent, name, value, bad, numbers);
}

bool ReadFlag(const TXmlRecord &record, QLatin1StringView name, bool &value, const TBadValue &bad, bool numbers)
{
    return ReadFlagOf(record, name, value, bad, numbers);
}

namespace {

template <typename TParent, typename TName> bool ReadBooleanOf(const TParent &parent, const TName &name, bool &value)
{
    QString text;
    if (!ChildText(parent, name, text))
        return false;
    value = text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    return true;
}

} // namespace

bool ReadBoolean(const QDomElement &parent, const QString &name, bool &value)
{
    return ReadBooleanOf(parent, name, value);
}

bool ReadBoolean(const TXmlRecord &record, QLatin1StringView name, bool &value)
{
    return ReadBooleanOf(record, name, value);
}

void ThrowBadValue(const QString &context, const QString &text)
{
    throw K7Exception(context + QStringLiteral("\r\n") + Format(_("\"%s\" is not a valid value."), {text}));
}

TBadValue InContext(const QString &context)
{
    return [context](const QString &, const QString &text) { ThrowBadValue(context, text); };
}

int ToInteger(const QString &text, const QString &context)
{
    const std::optional<qint64> value = ParseInteger(text);
    if (!value || *value < INT_MIN || *value > INT_MAX)
        ThrowBadValue(context, text);
    return int(*value);
}

bool ReadInteger(const QDomElement &parent, const QString &name, int &value, const QString &context)
{
    return ReadInteger(parent, name, value, InContext(context));
}

bool ReadText(const QDomElement &parent, const QString &name, QString &value)
{
    const QDomElement child = parent.firstChildElement(name);
    if (child.isNull())
        return false;
    value = child.text();
    return !value.isEmpty();
}

bool ReadText(const TXmlRecord &record, QLatin1StringView name, QString &value)
{
    if (!record.Has(name))
        return false;
    value = record.Text(name).toString();
    return !value.isEmpty();
}

} // namespace XmlValues
