/*
 * Passes the reading of CANopen element values on to the shared XmlValues readers, with Invalid as
 * the handler for bad values. ReadString passes no handler, as any text is acceptable.
 */
#include "hardware/canopen/CanXml.h"

#include "model/xml/XmlValues.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

// Leaves by exception, so the rest of the record stays unread while values read before it are
// kept.
void CanXml::Invalid(const QString &name, const QString &text)
{
    throw K7Exception(Format(_("CANopen network data corrupted: the element \"%s\" holds \"%s\"."), {name, text}));
}

void CanXml::ReadString(const TXmlRecord &record, QLatin1StringView name, QString &value)
{
    XmlValues::ChildText(record, name, value);
}

void CanXml::ReadInt(const TXmlRecord &record, QLatin1StringView name, int &value)
{
    XmlValues::ReadInteger(record, name, value, Invalid);
}

void CanXml::ReadInt64(const TXmlRecord &record, QLatin1StringView name, qint64 &value)
{
    // The type of value selects the 64-bit reading.
    XmlValues::ReadInteger(record, name, value, Invalid);
}

void CanXml::ReadBool(const TXmlRecord &record, QLatin1StringView name, bool &value)
{
    XmlValues::ReadFlag(record, name, value, Invalid);
}

void CanXml::ReadRange(const TXmlRecord &record, QLatin1StringView name, int first, int last, int &value)
{
    XmlValues::ReadRange(record, name, first, last, value, Invalid);
}
