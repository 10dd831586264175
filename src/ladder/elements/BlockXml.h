#pragma once

#include "model/library/DocumentHelpers.h"
#include "model/xml/SharedText.h"

// Readers of the code document's values: an element that is missing or
// empty, or that does not read, leaves the field as it is.
namespace BlockXml {

// The parent is a record of the element (TXmlRecord).
template <class TParent> void ReadText(const TParent &parent, const char *name, QString &value)
{
    const QString text = ChildElementValue(parent, QLatin1String(name));
    if (!text.isEmpty())
        value = text;
}

// The same for a name that elements repeat (an operand, a block's name):
// equal names share one string (SharedText).
template <class TParent> void ReadName(const TParent &parent, const char *name, QString &value)
{
    const QLatin1StringView field(name);
    if (parent.Has(field))
        if (const QStringView text = parent.Text(field); !text.isEmpty())
            value = SharedText(text);
}

template <class TParent> void ReadInt(const TParent &parent, const char *name, int &value)
{
    value = ChildElementInt(parent, QLatin1String(name), value);
}

template <class TParent> void ReadBool(const TParent &parent, const char *name, bool &value)
{
    value = ChildElementBool(parent, QLatin1String(name), value);
}

// An ordinal of an enumeration with `count` values.
template <class TParent, class Enum> void ReadOrdinal(const TParent &parent, const char *name, Enum &value, int count)
{
    const int ordinal = ChildElementInt(parent, QLatin1String(name), -1);
    if (ordinal >= 0 && ordinal < count)
        value = Enum(ordinal);
}

inline QString Bool(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace BlockXml
