#pragma once

#include <QDomElement>
#include <QString>

// Reading the element-text values of project documents. A child that is
// missing or empty leaves the value as it was; a number that does not read
// throws K7Exception with `context` (what is being read) and the text.
namespace XmlValues {

// The text of the first child of that name; false when missing or empty.
bool ChildText(const QDomElement &parent, const QString &name, QString &text);
// An integer in decimal (C locale).
int ToInteger(const QString &text, const QString &context);
bool ReadInteger(const QDomElement &parent, const QString &name, int &value, const QString &context);
bool ReadText(const QDomElement &parent, const QString &name, QString &value);
// "true" in any case is true; any other text false.
bool ReadBoolean(const QDomElement &parent, const QString &name, bool &value);
QString BooleanText(bool value);

[[noreturn]] void ThrowBadValue(const QString &context, const QString &text);

// An enumeration stored as its ordinal, refused outside 0..last.
template <typename TEnum>
bool ReadOrdinal(const QDomElement &parent, const QString &name, TEnum &value, TEnum last, const QString &context)
{
    int ordinal = 0;
    if (!ReadInteger(parent, name, ordinal, context))
        return false;
    if (ordinal < 0 || ordinal > int(last))
        ThrowBadValue(context, QString::number(ordinal));
    value = TEnum(ordinal);
    return true;
}

} // namespace XmlValues
