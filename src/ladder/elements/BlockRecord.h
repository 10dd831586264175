#pragma once

#include "model/xml/XmlRecord.h"

#include <vector>

class TXmlStreamParser;

// A `block` of the code document read in one pass: its own fields and the
// fields of each child of its first `connectors`.
struct TBlockRecord {
    TXmlRecord Fields;
    std::vector<TXmlRecord> Connectors;
};

// Reads the block the parser has entered, to its end.
void ReadBlockRecord(TXmlStreamParser &parser, TBlockRecord &block);
