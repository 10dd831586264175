/*
 * Turns the XML of ladder rungs into plain records, from which the rungs themselves are filled
 * later. A code document yields a list of rungs, and a rung yields its named fields and its
 * blocks.
 */
#include "ladder/rungs/RungRecord.h"

namespace {

constexpr QLatin1StringView RungFields[] = {QLatin1StringView("comment"), QLatin1StringView("label"),
                                            QLatin1StringView("height")};

// Code documents are read ahead into records wherever rungs are read.
[[maybe_unused]] const bool RungsRegistered = RegisterRecordReader(QLatin1StringView("rungs"), ReadRungsRecord);

} // namespace

void ReadRungRecord(TXmlStreamParser &parser, TRungRecord &rung)
{
    ReadFieldsAndList(parser, rung.Fields, RungFields, QLatin1StringView("blocks"),
                      [&] { ReadBlockRecord(parser, rung.Blocks.emplace_back()); });
}

std::unique_ptr<TDocumentRecord> ReadRungsRecord(TXmlStreamParser &parser)
{
    auto record = std::make_unique<TRungsRecord>();
    const int depth = parser.Depth();
    // The depth taken on entry limits the loop to children of the root.
    while (parser.NextChild(depth))
        ReadRungRecord(parser, record->Rungs.emplace_back());
    return record;
}
