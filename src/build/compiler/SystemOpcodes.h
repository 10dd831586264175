#pragma once

// The system-library opcodes as the code carries them: for every variant
// of every block under data/lib/system, its parameters in definition order
// with the layout the block-call writer gives each. The table is generated
// at build time from the same library documents the build compiles calls
// from (cmake/system_opcodes.py), so a decoder never holds a copy of them.
// Header only and free of Qt.

#include <cstdint>

// How a parameter lies in the code (the library's buildType).
enum TSystemParamBuild : uint8_t {
    pbAddress,
    pbLength,
    pbAddressAndLength,
    pbLengthAndAddress,
    pbElementLengthAndAddress
};

// The elementary type of a parameter; stOther for the library's own types.
enum TSystemParamType : uint8_t {
    stBOOL,
    stBYTE,
    stWORD,
    stDWORD,
    stINT,
    stUINT,
    stDINT,
    stUDINT,
    stREAL,
    stTIME,
    stTIME_OF_DAY,
    stDATE,
    stDATE_AND_TIME,
    stSTRING,
    stANY,
    stOther
};

struct TSystemOpcodeParam {
    bool Output;
    bool Multiple;
    uint8_t Max; // the most values of a multiple input
    TSystemParamBuild Build;
    TSystemParamType Type;
};

struct TSystemOpcode {
    uint16_t Opcode;
    const char *Block;
    TSystemParamType Variant; // the variant's first non-BOOL type
    bool FunctionBlock;
    uint8_t AutoEnable; // 0 automatic, 1 defined, 2 the user's choice
    bool AcceptConstant;
    uint16_t FirstParam; // into SystemOpcodeParams
    uint16_t ParamCount;
    int8_t EnableIn;  // the definition of EN, -1 without
    int8_t EnableOut; // the definition of ENO, -1 without
    int8_t MaximumId; // the instance group of a function block, -1 without
};

#include "SystemOpcodes.inc"

// The entry of an opcode, or nullptr.
inline const TSystemOpcode *FindSystemOpcode(uint16_t opcode)
{
    for (const TSystemOpcode &entry : SystemOpcodeTable)
        if (entry.Opcode == opcode)
            return &entry;
    return nullptr;
}

// Bytes of a value of the type; 0 when the type has no fixed size.
inline constexpr int SystemTypeSize(TSystemParamType type)
{
    switch (type) {
    case stBOOL:
    case stBYTE:
        return 1;
    case stWORD:
    case stINT:
    case stUINT:
        return 2;
    case stDWORD:
    case stDINT:
    case stUDINT:
    case stREAL:
    case stTIME:
    case stTIME_OF_DAY:
    case stDATE:
    case stDATE_AND_TIME:
        return 4;
    default:
        return 0;
    }
}
