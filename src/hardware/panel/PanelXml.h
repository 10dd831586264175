#pragma once

#include "model/xml/XmlText.h"
#include "model/xml/XmlValues.h"

// The panel documents read their element-text values with the shared
// readers; a number that does not read, or an ordinal out of range, throws
// K7Exception naming the element.
namespace PanelXml {

using XmlValues::ChildText;
using XmlValues::ReadBoolean;

bool ReadInteger(const QDomElement &parent, const QString &name, int &value);
bool ReadOrdinal(const QDomElement &parent, const QString &name, int maxOrdinal, int &value);

template <typename TEnum> bool ReadEnum(const QDomElement &parent, const QString &name, TEnum last, TEnum &value)
{
    int ordinal = 0;
    if (!ReadOrdinal(parent, name, int(last), ordinal))
        return false;
    value = TEnum(ordinal);
    return true;
}

} // namespace PanelXml
