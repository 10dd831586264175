#include "ladder/rungs/RungsPayload.h"

#include "ladder/rungs/Rungs.h"

void WriteRungsPayload(QDomElement &data, TRungs &rungs, int fromIndex, int toIndex,
                       const std::function<void(QDomElement &data, const std::vector<TRung *> &rungs)> &writeVariables)
{
    // A range selected upwards is written in rung order.
    const int low = std::max(0, std::min(fromIndex, toIndex));
    const int high = std::min(rungs.Count() - 1, std::max(fromIndex, toIndex));
    std::vector<TRung *> copied;
    for (int i = low; i <= high; ++i) {
        TRung *rung = rungs.Items(i);
        rung->PrepareBlocksToSave();
        rung->GetAsXmlStream(data);
        copied.push_back(rung);
    }
    if (writeVariables)
        writeVariables(data, copied);
}

std::vector<std::unique_ptr<TRung>> ReadRungsPayload(const QDomElement &data, TSaveState &context)
{
    std::vector<std::unique_ptr<TRung>> rungs;
    for (QDomElement child = data.firstChildElement(QStringLiteral("rung")); !child.isNull();
         child = child.nextSiblingElement(QStringLiteral("rung"))) {
        rungs.push_back(std::make_unique<TRung>());
        rungs.back()->SetFromXmlStream(child, context);
    }
    return rungs;
}
