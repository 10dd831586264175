#pragma once

#include "DataMemory.h"
#include "Instruction.h"

#include <cstdint>
#include <vector>

// What a system-library block does in the simulator: the IEC 61131-3
// behaviour of each block, told apart by the block's name once when the
// code is decoded. Blocks tied to a device the simulator has none of
// clear their outputs and report ENO FALSE.

enum TBehaviour : uint16_t {
    bhNone,
    bhAdd,
    bhSub,
    bhMul,
    bhDiv,
    bhMod,
    bhGt,
    bhGe,
    bhEq,
    bhLe,
    bhLt,
    bhNe,
    bhAnd,
    bhOr,
    bhXor,
    bhNot,
    bhShl,
    bhShr,
    bhRol,
    bhRor,
    bhConvert,
    bhMove,
    bhSel,
    bhMax,
    bhMin,
    bhLimit,
    bhTon,
    bhTof,
    bhTp,
    bhCtu,
    bhCtd,
    bhCtud,
    bhRTrig,
    bhFTrig,
    bhSr,
    bhRs,
    bhLen,
    bhConcat,
    bhLeft,
    bhRight,
    bhMid,
    bhFind,
    bhSqrt,
    bhSin,
    bhCos,
    bhAbs,
    bhTableMove,
    bhFirLowPass,
    bhPid,
    bhRecipe,
    bhNoDevice
};

TBehaviour BehaviourOf(const char *block);

// The state of one instance of a system function block.
struct TBlockState {
    bool Memory = false;  // the last input an edge is taken from
    bool Memory2 = false; // a second one (CTUD)
    bool Running = false;
    bool Q = false;
    uint64_t Start = 0;
    int64_t Count = 0;
    double Value = 0;
    uint64_t Last = 0;
};

// One call's operands over data memory and the code's constants.
class TBlockOperands {
public:
    TBlockOperands(TDataMemory &memory, const TBlockCall &call, const std::vector<uint8_t> &constants)
        : FMemory(memory), FCall(call), FConstants(constants)
    {
    }

    int Count() const { return int(FCall.Operands.size()); }
    bool Null(int i) const { return i < 0 || i >= Count() || FCall.Operands[size_t(i)].Source == TCallOperand::osNull; }
    bool Bool(int i);
    int64_t Int(int i, uint8_t type);
    double Real(int i);
    void SetBool(int i, bool value);
    void SetInt(int i, uint8_t type, int64_t value);
    void SetReal(int i, double value);
    // Bytes of the operand: its length from the code, else the type's size.
    const uint8_t *Bytes(int i, uint32_t &length);
    uint8_t *Target(int i, uint32_t &length);
    uint8_t Type(int i) const { return FCall.Operands[size_t(i)].Type; }
    // Bytes of all the operands handed out so far: what the call's work
    // is weighed by.
    uint64_t Spanned() const { return FSpanned; }

private:
    TDataMemory &FMemory;
    const TBlockCall &FCall;
    const std::vector<uint8_t> &FConstants;
    uint64_t FSpanned = 0;
};

// Runs an enabled system block: the result is its ENO. Faults (division
// by zero) throw TCodeFault. `now` is the simulated clock in ms.
bool RunSystemBlock(TBlockOperands &operands, const TBlockCall &call, TBlockState *state, uint64_t now);
