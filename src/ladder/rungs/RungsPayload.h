#pragma once

#include <QDomElement>
#include <functional>
#include <memory>
#include <vector>

class TRung;
class TRungs;
class TSaveState;

// The `ladder_rungs` clipboard payload: the copied rungs, renumbered and
// written as in the code document, then the variables they use.
// `writeVariables` appends the `variables` element for those rungs.
void WriteRungsPayload(QDomElement &data, TRungs &rungs, int fromIndex, int toIndex,
                       const std::function<void(QDomElement &data, const std::vector<TRung *> &rungs)> &writeVariables);
// Every `rung` child of the payload read into a new rung; other children are
// ignored. The context hears of function blocks that had no GUID.
std::vector<std::unique_ptr<TRung>> ReadRungsPayload(const QDomElement &data, TSaveState &context);
