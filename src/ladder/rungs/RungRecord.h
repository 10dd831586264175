#pragma once

#include "ladder/elements/BlockRecord.h"
#include "model/xml/DocumentRecords.h"

#include <deque>
#include <memory>
#include <vector>

// A `rung` read in one pass: its fields and the blocks (every child of its
// first `blocks`).
struct TRungRecord {
    TXmlRecord Fields;
    std::vector<TBlockRecord> Blocks;
};

// Rung records in a list that grows without moving them: a document does
// not say how many rungs it holds, and a growing vector would move every
// record read so far into blocks too large for the allocator's quick
// caches, once for each doubling.
using TRungRecords = std::deque<TRungRecord>;

// A code document: every child of the root `rungs` is a rung.
class TRungsRecord : public TDocumentRecord {
public:
    TRungRecords Rungs;
};

// Reads the rung the parser has entered, to its end.
void ReadRungRecord(TXmlStreamParser &parser, TRungRecord &rung);
// Reads a code document from inside its root.
std::unique_ptr<TDocumentRecord> ReadRungsRecord(TXmlStreamParser &parser);
