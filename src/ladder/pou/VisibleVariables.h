#pragma once

#include "ladder/render/LadderDrawContext.h"

class IVisibleTags;
class TPOULadder;
class TRung;

// Registers the tags of a rung's operands: contacts, coils and the pins of
// boxes; each element or pin keeps its tag and the POU lists it.
void RefreshRungVisibleVariables(TPOULadder &pou, TRung &rung, IVisibleTags &tags);

// The value texts of the operands, from the tags the elements keep; read
// under the controller's paint lock.
class TOperandTagValues : public ILadderTagValues {
public:
    bool ValueText(const TLadderSimpleBlock &block, QString &text) const override;
    bool ValueText(const TLadderConnector &connector, QString &text) const override;
};
