#pragma once

#include "model/xml/XmlFields.h"
#include "model/xml/XmlRecord.h"

#include <QLatin1StringView>
#include <QString>
#include <initializer_list>

// Element-text values of the CANopen network elements, written with the
// shared writers and read from the elements' records. A reader leaves the
// value as it is when the element is missing or empty, and throws
// K7Exception naming the element when its text is no value of the expected
// kind (a Boolean may also be a number).
namespace CanXml {

void ReadString(const TXmlRecord &record, QLatin1StringView name, QString &value);
void ReadInt(const TXmlRecord &record, QLatin1StringView name, int &value);
void ReadInt64(const TXmlRecord &record, QLatin1StringView name, qint64 &value);
void ReadBool(const TXmlRecord &record, QLatin1StringView name, bool &value);
// An integer that must lie in first..last.
void ReadRange(const TXmlRecord &record, QLatin1StringView name, int first, int last, int &value);
// Throws K7Exception naming the element and the text that is no value.
[[noreturn]] void Invalid(const QString &name, const QString &text);

// The field tables of the CANopen records; reading refuses a bad value.
using XmlValues::FieldNames;
using XmlValues::TField;
using XmlValues::WriteFields;

template <typename T> void ReadFields(const TXmlRecord &record, T &object, std::initializer_list<TField<T>> fields)
{
    XmlValues::ReadFields(record, object, fields, Invalid);
}

} // namespace CanXml
