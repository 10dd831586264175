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

// How the scan runs an instruction that can neither jump nor call: the
// kind, row and column folded into one step, so that a stretch of such
// instructions runs in one tight loop with the watchdog charged once.
enum TStep : uint8_t {
    stGeneral, // a jump, a call, a return or the end: one at a time
    stLoad,    // contacts without an edge: LD, AND, OR of the bit
    stAnd,
    stOr,
    stContact,  // a transition contact
    stCoil,     // a coil or a negated coil: OUT_AND, OUT_OR, OUT_OR_END
    stCoilLoad, // the same as OUT_LD
    stCoilEnd,  // the same as OUT_END
    stOutput,   // any other coil
    stAndLoad,
    stOrLoad,
    stEndLine
};

struct TInstruction {
    TInstructionKind Kind = ikEnd;
    uint8_t Row = 0;
    uint8_t Column = 0;
    TStep Step = stGeneral;
    uint16_t Address = 0; // contact or coil variable
    // Contacts: XORed into the variable's byte, bit 0 is then the value
    // (an opened contact is on when bit 0 is clear). Coils: XORed into the
    // power, bit 0 set writes the byte of TRUE.
    uint8_t Flip = 0;
    uint32_t Target = 0; // jump, call or block call index
    uint32_t Slot = 0;   // edge memory of a transition contact or coil
    uint32_t CodeOffset = 0;
    // How many instructions from this one on run as steps (0 for
    // stGeneral): a jump into the middle of a stretch runs its rest.
    uint32_t Straight = 0;
};
