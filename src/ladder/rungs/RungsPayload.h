#pragma once

#include "ladder/rungs/RungRecord.h"

#include <functional>
#include <memory>
#include <vector>

class TRung;
class TRungs;
class TSaveState;
class TXmlWriter;

// The `ladder_rungs` clipboard payload: the copied rungs, renumbered and
// written as in the code document, then the variables they use.
// `writeVariables` writes the `variables` element for those rungs.
void WriteRungsPayload(
    TXmlWriter &writer, TRungs &rungs, int fromIndex, int toIndex,
    const std::function<void(TXmlWriter &writer, const std::vector<TRung *> &rungs)> &writeVariables);

// A ladder payload as read: every `rung` child of its data element, and
// whether the first child is one (the rung of copied elements).
struct TRungsPayload {
    TRungRecords Rungs;
    bool StartsWithRung = false;
};

// Reads a ladder payload from inside its data element; other children are
// passed over.
TRungsPayload ReadRungsPayload(TXmlStreamParser &parser);
// Every rung of the payload read into a new rung. The context hears of
// function blocks that had no GUID.
std::vector<std::unique_ptr<TRung>> PayloadRungs(const TRungsPayload &payload, TSaveState &context);
