#include "hardware/panel/PanelXml.h"

#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

namespace PanelXml {

namespace {

[[noreturn]] void ThrowInvalid(const QString &name, const QString &text)
{
    throw K7Exception(Format(_("Invalid value \"%s\" in element \"%s\"."), {text, name}));
}

} // namespace

bool ReadInteger(const QDomElement &parent, const QString &name, int &value)
{
    return XmlValues::ReadInteger(parent, name, value, ThrowInvalid);
}

bool ReadOrdinal(const QDomElement &parent, const QString &name, int maxOrdinal, int &value)
{
    return XmlValues::ReadOrdinalNumber(parent, name, maxOrdinal, value, ThrowInvalid);
}

} // namespace PanelXml
