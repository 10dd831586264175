#pragma once

#include "model/xml/XmlRecord.h"
#include "model/xml/XmlStreamParser.h"
#include "model/xml/XmlValues.h"
#include "model/xml/XmlWriter.h"

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <functional>
#include <initializer_list>
#include <vector>

// The panel documents read their element-text values with the shared
// readers; a number that does not read, or an ordinal out of range, throws
// K7Exception naming the element.
namespace PanelXml {

using XmlValues::ChildText;
using XmlValues::ReadBoolean;

bool ReadInteger(const TXmlRecord &record, QLatin1StringView name, int &value);
bool ReadOrdinal(const TXmlRecord &record, QLatin1StringView name, int maxOrdinal, int &value);

template <typename TEnum> bool ReadEnum(const TXmlRecord &record, QLatin1StringView name, TEnum last, TEnum &value)
{
    int ordinal = 0;
    if (!ReadOrdinal(record, name, int(last), ordinal))
        return false;
    value = TEnum(ordinal);
    return true;
}

// The elements of the navigation keys F1..F14, of the panel and of a screen.
inline constexpr QLatin1StringView KeyFNames[] = {
    QLatin1StringView("F1"),  QLatin1StringView("F2"),  QLatin1StringView("F3"),  QLatin1StringView("F4"),
    QLatin1StringView("F5"),  QLatin1StringView("F6"),  QLatin1StringView("F7"),  QLatin1StringView("F8"),
    QLatin1StringView("F9"),  QLatin1StringView("F10"), QLatin1StringView("F11"), QLatin1StringView("F12"),
    QLatin1StringView("F13"), QLatin1StringView("F14")};

// A reader's table of names: those of the tables one after the other.
std::vector<QLatin1StringView> JoinedNames(std::initializer_list<TXmlRecord::TNames> tables);

// Reads a panel document keeping all-blank texts: `read` reads the root's
// children into the caller's records (the parser inside the root), and
// `apply` applies them once the document is known whole. A root other than
// `rootName`, text that is not XML or a value that does not read (thrown
// by `apply`) is reported in the message window with the `corrupted` text;
// then nothing is applied, or nothing more.
void ReadDocument(const QByteArray &xml, QLatin1StringView rootName, const QString &corrupted,
                  const std::function<void(TXmlStreamParser &parser)> &read, const std::function<void()> &apply);

} // namespace PanelXml
