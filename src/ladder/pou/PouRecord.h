#pragma once

#include "model/xml/DocumentRecords.h"
#include "model/xml/XmlRecord.h"

#include <memory>

// A POU document read in one pass: its fields and the references of its
// first `variables`.
class TPouRecord : public TDocumentRecord {
public:
    TXmlRecord Fields;
    TXmlRecord References;
};

// Reads a POU document from inside its root.
std::unique_ptr<TDocumentRecord> ReadPouRecord(TXmlStreamParser &parser);
