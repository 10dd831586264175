/*
 * Looks up single values by child name in a TXmlRecord that has been read, as text or as a
 * range-checked integer.
 */
#include "model/xml/XmlRecordValues.h"

namespace XmlValues {

bool ReadText(const TXmlRecord &record, QLatin1StringView name, QString &value)
{
    if (!record.Has(name))
        return false;
    value = record.Text(name).toString();
    return !value.isEmpty();
}

bool ReadRange(const TXmlRecord &record, QLatin1StringView name, qint64 first, qint64 last, int &value,
               const TBadValue &bad)
{
    const QStringView text = record.Text(name);
    if (text.isEmpty())
        return false;
    const std::optional<qint64> number = ParseInteger(text);
    // Compared as 64-bit numbers before the narrowing: with 0..10, 4294967297 is refused, where
    // int() would make it 1.
    if (!number || *number < first || *number > last) {
        if (bad)
            bad(QString(name), text.toString());
        return false;
    }
    value = int(*number);
    return true;
}

} // namespace XmlValues
