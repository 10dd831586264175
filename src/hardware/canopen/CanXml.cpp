#include "hardware/canopen/CanXml.h"

#include "model/xml/XmlValues.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

void CanXml::Invalid(const QString &name, const QString &text)
{
    throw K7Exception(Format(_("CANopen network data corrupted: the element \"%s\" holds \"%s\"."), {name, text}));
}

void CanXml::ReadString(const QDomElement &parent, const QString &name, QString &value)
{
    XmlValues::ChildText(parent, name, value);
}

void CanXml::ReadInt(const QDomElement &parent, const QString &name, int &value)
{
    XmlValues::ReadInteger(parent, name, value, Invalid);
}

void CanXml::ReadInt64(const QDomElement &parent, const QString &name, qint64 &value)
{
    XmlValues::ReadInteger(parent, name, value, Invalid);
}

void CanXml::ReadBool(const QDomElement &parent, const QString &name, bool &value)
{
    XmlValues::ReadFlag(parent, name, value, Invalid);
}

void CanXml::ReadRange(const QDomElement &parent, const QString &name, int first, int last, int &value)
{
    XmlValues::ReadRange(parent, name, first, last, value, Invalid);
}
