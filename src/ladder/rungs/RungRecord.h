#pragma once

#include "ladder/elements/BlockRecord.h"
#include "model/xml/DocumentRecords.h"

#include <memory>
#include <vector>

// A `rung` read in one pass: its fields and the blocks (every child of its
// first `blocks`).
struct TRungRecord {
    TXmlRecord Fields;
    std::vector<TBlockRecord> Blocks;
};

// A code document: every child of the root `rungs` is a rung.
class TRungsRecord : public TDocumentRecord {
public:
    std::vector<TRungRecord> Rungs;
};

// Reads the rung the parser has entered, to its end.
void ReadRungRecord(TXmlStreamParser &parser, TRungRecord &rung);
// Reads a code document from inside its root.
std::unique_ptr<TDocumentRecord> ReadRungsRecord(TXmlStreamParser &parser);
