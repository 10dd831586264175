#pragma once

#include "model/xml/DocumentRecords.h"
#include "model/xml/VariableRecord.h"

#include <memory>
#include <vector>

// A collection document: every child of the root `variables` is an item.
class TVariablesRecord : public TDocumentRecord {
public:
    std::vector<TVariableRecord> Variables;
};

// Reads a collection document from inside its root.
std::unique_ptr<TDocumentRecord> ReadVariablesRecord(TXmlStreamParser &parser);
