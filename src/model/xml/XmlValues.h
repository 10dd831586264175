#pragma once

#include "model/xml/XmlRecord.h"
#include "model/xml/XmlText.h"

#include <QString>
#include <functional>
#include <optional>

// Reading the element-text values of our documents. A child that is missing
// or empty leaves the value as it was. What a text that is no value of the
// expected kind does is the document's choice, a TBadValue: most throw
// K7Exception with their own message; without one the value is kept.
namespace XmlValues {

// Called with the element name and the text that does not read; a document
// that refuses bad values throws from it. When it returns, the reader keeps
// the value as it was and answers false.
using TBadValue = std::function<void(const QString &name, const QString &text)>;
// For documents that keep the value when its text does not read.
inline const TBadValue KeepValue{};

// The text of the first child of that name; false, text unchanged, when the
// child is missing or empty.
bool ChildText(const TXmlRecord &record, QLatin1StringView name, QString &text);
// A whole decimal number, blanks around it allowed (C locale).
std::optional<qint64> ParseInteger(QStringView text);
// "true" or "false" in any case, or (with numbers) a whole number, zero
// being false; blanks around it allowed.
std::optional<bool> ParseBoolean(QStringView text, bool numbers);

bool ReadInteger(const TXmlRecord &record, QLatin1StringView name, int &value, const TBadValue &bad);
bool ReadInteger(const TXmlRecord &record, QLatin1StringView name, qint64 &value, const TBadValue &bad);
// An integer that must lie in first..last.
bool ReadRange(const TXmlRecord &record, QLatin1StringView name, qint64 first, qint64 last, int &value,
               const TBadValue &bad);
// An ordinal in 0..last; one out of range is reported as the number read.
bool ReadOrdinalNumber(const TXmlRecord &record, QLatin1StringView name, int last, int &value, const TBadValue &bad);
// "true"/"false" in any case, or (with numbers) a whole number, zero being
// false.
bool ReadFlag(const TXmlRecord &record, QLatin1StringView name, bool &value, const TBadValue &bad, bool numbers = true);
// "true" in any case is true; any other text false.
bool ReadBoolean(const TXmlRecord &record, QLatin1StringView name, bool &value);

// A reader's context for the project documents' message: what is being
// read, then the text that is no value.
TBadValue InContext(const QString &context);
[[noreturn]] void ThrowBadValue(const QString &context, const QString &text);

// An integer in decimal (C locale); throws with the context when it does not read.
int ToInteger(const QString &text, const QString &context);
// The child's text whenever the child is there (an empty child empties the
// value); true when that text is not empty.
bool ReadText(const TXmlRecord &record, QLatin1StringView name, QString &value);
using ::BooleanText;

// An enumeration stored as its ordinal, refused outside 0..last.
template <typename TEnum>
bool ReadOrdinal(const TXmlRecord &record, QLatin1StringView name, TEnum &value, TEnum last, const TBadValue &bad)
{
    int ordinal = 0;
    if (!ReadOrdinalNumber(record, name, int(last), ordinal, bad))
        return false;
    value = TEnum(ordinal);
    return true;
}

} // namespace XmlValues
