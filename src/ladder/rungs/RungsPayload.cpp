/*
 * Writes a range of rungs to a clipboard payload and reads such a payload back, first into records
 * and then into new rungs owned by the caller. Reading in two steps lets a caller inspect the
 * payload before building rungs from it.
 */
#include "ladder/rungs/RungsPayload.h"

#include "ladder/rungs/Rungs.h"
#include "model/xml/XmlWriter.h"

void WriteRungsPayload(TXmlWriter &writer, TRungs &rungs, int fromIndex, int toIndex,
                       const std::function<void(TXmlWriter &writer, const std::vector<TRung *> &rungs)> &writeVariables)
{
    // A range selected upwards is written in rung order.
    const int low = std::max(0, std::min(fromIndex, toIndex));
    // With 5 rungs, a range from 7 to 3 writes rungs 3 and 4. An empty list gives -1 here, so the
    // loop does not run.
    const int high = std::min(rungs.Count() - 1, std::max(fromIndex, toIndex));
    std::vector<TRung *> copied;
    for (int i = low; i <= high; ++i) {
        TRung *rung = rungs.Items(i);
        rung->PrepareBlocksToSave();
        rung->GetAsXmlStream(writer);
        copied.push_back(rung);
    }
    if (writeVariables)
        writeVariables(writer, copied);
}

TRungsPayload ReadRungsPayload(TXmlStreamParser &parser)
{
    TRungsPayload payload;
    const int depth = parser.Depth();
    for (bool first = true; parser.NextChild(depth); first = false) {
        if (!parser.IsNamed(QLatin1StringView("rung")))
            continue;
        // `first` is cleared by the loop step, which also runs after `continue`, so a rung behind
        // another child leaves the flag false.
        payload.StartsWithRung = payload.StartsWithRung || first;
        ReadRungRecord(parser, payload.Rungs.emplace_back());
    }
    return payload;
}

std::vector<std::unique_ptr<TRung>> PayloadRungs(const TRungsPayload &payload, TSaveState &context)
{
    std::vector<std::unique_ptr<TRung>> rungs;
    for (const TRungRecord &record : payload.Rungs) {
        rungs.push_back(std::make_unique<TRung>());
        rungs.back()->SetFromXmlStream(record, context);
    }
    return rungs;
}
