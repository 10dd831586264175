#pragma once

#include "ladder/layout/LadderOperands.h"

class TPOU;

// Operands as a POU's editor shows them: resolved against the POU's
// variables and the global data block, literals checked, the address or
// name style of the settings applied.
class TPouOperands : public ILadderOperands {
public:
    // autoSearchStyle: 0 as written, 1 direct addresses of globals,
    // 2 names instead of direct addresses.
    TPouOperands(const TPOU &pou, int autoSearchStyle) : FPou(pou), FStyle(autoSearchStyle) {}
    TOperandDisplay Display(const QString &text, const TLadderConnector *connector) const override;

private:
    const TPOU &FPou;
    int FStyle;
};
