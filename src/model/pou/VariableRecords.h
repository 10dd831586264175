#pragma once

#include "model/xml/DocumentRecords.h"
#include "model/xml/XmlRecord.h"

#include <memory>
#include <vector>

// An element or structure member of a declared item: its fields and, for
// the elements of an array of structures, their own members.
struct TMemberRecord {
    TXmlRecord Fields;
    std::vector<TMemberRecord> Members;
};

// A `variable` of a POU's collection document read in one pass: its fields
// and the `member` children of its first `members`, as the element reads
// them on the DOM.
struct TVariableRecord {
    TXmlRecord Fields;
    std::vector<TMemberRecord> Members;
};

// A collection document: every child of the root `variables` is an item.
class TVariablesRecord : public TDocumentRecord {
public:
    std::vector<TVariableRecord> Variables;
};

// Reads a collection document from inside its root.
std::unique_ptr<TDocumentRecord> ReadVariablesRecord(TXmlStreamParser &parser);
