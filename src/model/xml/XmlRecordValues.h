#pragma once

#include "model/xml/XmlRecord.h"
#include "model/xml/XmlValues.h"

#include <QLatin1StringView>
#include <QString>

// The readers of XmlValues.h that the element readers had and the record
// readers lacked, for records read with the name.
namespace XmlValues {

// The child's text whenever the child is there (an empty child empties the
// value); true when that text is not empty.
bool ReadText(const TXmlRecord &record, QLatin1StringView name, QString &value);
// An integer that must lie in first..last.
bool ReadRange(const TXmlRecord &record, QLatin1StringView name, qint64 first, qint64 last, int &value,
               const TBadValue &bad);

} // namespace XmlValues
