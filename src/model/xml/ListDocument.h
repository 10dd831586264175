#pragma once

#include "model/xml/XmlRecord.h"

#include <QByteArray>
#include <QLatin1StringView>
#include <vector>

// A small document read in one pass as the fields of its root and one list
// of flat records: for each child of the root's first `list` element, the
// record of that child.
class TListDocument {
public:
    // Reads the text; false when it is no whole document of that root (a
    // reader keeps nothing of it then).
    bool Read(const QByteArray &xml, QLatin1StringView root, TXmlRecord::TNames fields, QLatin1StringView list,
              TXmlRecord::TNames itemFields);

    const TXmlRecord &Fields() const { return FFields; }
    const std::vector<TXmlRecord> &Items() const { return FItems; }

private:
    TXmlRecord FFields;
    std::vector<TXmlRecord> FItems;
};
