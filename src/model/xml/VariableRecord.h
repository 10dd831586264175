#pragma once

#include "model/xml/XmlRecord.h"

#include <vector>

// A declared item read in one pass, for the global groups and the POU
// collections alike: its fields and the `member` children of its first
// `members`; the elements of an array of structures hold their own
// members one level down.
struct TMemberRecord {
    TXmlRecord Fields;
    std::vector<TMemberRecord> Members;
};

struct TVariableRecord {
    TXmlRecord Fields;
    std::vector<TMemberRecord> Members;
};
