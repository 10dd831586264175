#pragma once

#include "model/xml/XmlText.h"
#include "model/xml/XmlValues.h"

#include <functional>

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

// Reads a panel document (keeping all-blank texts): a root other than
// `rootName`, text that is not XML or a value that does not read is reported
// in the message window with the `corrupted` text and reads nothing more.
void ReadDocument(const QByteArray &xml, const QString &rootName, const QString &corrupted,
                  const std::function<void(const QDomElement &root)> &read);

} // namespace PanelXml
