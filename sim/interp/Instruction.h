#pragma once

#include <cstdint>
#include <vector>

// The compact form the interpreter runs: each code word decoded once into
// an instruction with its operands resolved (jump targets as instruction
// indexes, block calls with their parameter list).

enum TInstructionKind : uint8_t {
    ikContact, // Row: LD, AND or OR; Column: the contact kind
    ikCoil,    // Row: the output operator; Column: the coil kind
    ikAndLoad,
    ikOrLoad,
    ikJump, // Target: instruction index
    ikCall, // Target: program index
    ikReturn,
    ikEndLine,
    ikUserCall, // Call: index into the segment's calls
    ikLibraryCall,
    ikEnd
};

// One operand of a block call: a variable, a constant kept in the
// segment's constant pool, or nothing.
struct TCallOperand {
    enum TSource : uint8_t { osNull, osVariable, osConstant };
    TSource Source = osNull;
    uint16_t Address = 0; // data memory, or the offset into the pool
    uint16_t Length = 0;  // bytes; 0 when the code gives none
    uint8_t Type = 0xFF;  // TSystemParamType of a system block's operand
};

inline constexpr uint32_t NoSlot = 0xFFFFFFFF;

struct TBlockCall {
    uint16_t Opcode = 0;    // system opcode; 0 for a user block
    uint16_t Behaviour = 0; // what the system block does (LibraryBlocks.h)
    uint8_t Variant = 0;    // TSystemParamType of the opcode's variant
    uint16_t Index = 0;     // user: table index; system block: instance
    // System function blocks: the state of this instance in its code, one
    // per instance group and index; NoSlot when the index lies outside the
    // group the image counts.
    uint32_t Slot = 0;
    bool FunctionBlock = false;
    uint32_t CodeOffset = 0;
    // Operands in definition order; a user call lists inputs then outputs.
    std::vector<TCallOperand> Operands;
    uint16_t Inputs = 0; // how many of the operands are inputs
    int EnableIn = -1;   // operand index of EN, -1 when the power flow alone enables
    int EnableOut = -1;  // operand index of ENO, -1 when none
};

struct TInstruction {
    TInstructionKind Kind = ikEnd;
    uint8_t Row = 0;
    uint8_t Column = 0;
    uint16_t Address = 0; // contact or coil variable
    uint32_t Target = 0;  // jump, call or block call index
    uint32_t Slot = 0;    // edge memory of a transition contact or coil
    uint32_t CodeOffset = 0;
    // How many instructions from this one on run as steps (TStraightCode;
    // 0 for one that jumps or calls): a jump into the middle of a stretch
    // runs its rest.
    uint32_t Straight = 0;
};
