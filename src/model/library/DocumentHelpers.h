#pragma once

#include "model/xml/XmlRecord.h"
#include "model/xml/XmlStreamParser.h"

#include <QLatin1StringView>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// Small readers of library-style documents, where elements are looked up by
// name and values are element texts.

// The text of the named child read into the record, or the default when
// there is none.
QString ChildElementValue(const TXmlRecord &record, QLatin1StringView name, const QString &byDefault = QString());
// The child's text as a boolean (true/false in any letter case, or a
// number, 0 being false) or an integer, or the default when the child is
// missing or does not read.
bool ChildElementBool(const TXmlRecord &record, QLatin1StringView name, bool byDefault);
int ChildElementInt(const TXmlRecord &record, QLatin1StringView name, int byDefault);
// The same from an element's text itself (empty when it is missing).
bool ElementBool(QStringView text, bool byDefault);
int ElementInt(QStringView text, int byDefault);

// Calls `read` for each child of the element the parser is on, the parser
// on that child.
template <typename TRead> void ForEachChild(TXmlStreamParser &parser, TRead read)
{
    const int depth = parser.Depth();
    while (parser.NextChild(depth))
        read();
}

// Reads every element of that name at or below the element the parser is
// on into `records`, in the order a depth-first search of the document
// meets them: `read(record, search)` reads one element into its record and
// calls `search()` for each child it does not read itself, so that the
// elements of that name nested in it follow it. An element read as a
// record's text is not searched.
template <typename TRecord, typename TRead>
void CollectNamed(TXmlStreamParser &parser, QLatin1StringView name, std::vector<TRecord> &records, TRead read)
{
    const auto search = [&] { CollectNamed(parser, name, records, read); };
    if (!parser.IsNamed(name)) {
        const int depth = parser.Depth();
        while (parser.NextChild(depth))
            search();
        return;
    }
    // Its place is taken before the nested ones are read.
    const size_t at = records.size();
    records.emplace_back();
    TRecord record;
    read(record, search);
    records[at] = std::move(record);
}

// Enters the first element of that name below the one the parser is on,
// depth first, and reads it with `read`; false when there is none.
template <typename TRead> bool ReadFirstDescendant(TXmlStreamParser &parser, QLatin1StringView name, TRead read)
{
    const int depth = parser.Depth();
    while (parser.NextChild(depth)) {
        if (parser.IsNamed(name)) {
            read();
            return true;
        }
        if (ReadFirstDescendant(parser, name, read))
            return true;
    }
    return false;
}

// The texts of the children of the element the parser is on, skipping
// empty ones; none when it has no child element.
std::optional<QStringList> ReadChildTexts(TXmlStreamParser &parser);

// Calls `read` for the first child of a name only: later ones go to
// `other`, as a reader looking up the first child of that name sees them.
class TFirstChild {
public:
    explicit TFirstChild(QLatin1StringView name) : FName(name) {}
    // True when the child the parser is on was that first one (read).
    template <typename TRead> bool Read(QStringView name, TRead read)
    {
        if (FTaken || name != FName)
            return false;
        FTaken = true;
        read();
        return true;
    }
    bool Taken() const { return FTaken; }

private:
    QLatin1StringView FName;
    bool FTaken = false;
};
