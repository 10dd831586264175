#pragma once

#include "Instruction.h"
#include "StraightCode.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// One piece of code of the image, decoded: a program, a function instance
// or a function-block instance, with what its header says about its data.
struct TPouCode {
    enum TKind : uint8_t { pkProgram, pkFunction, pkFunctionBlock };
    TKind Kind = pkProgram;
    int Index = 0; // in its table
    uint32_t HeaderAddress = 0;
    uint32_t CodeAddress = 0;
    uint32_t CodeSize = 0;
    uint16_t DataBlock = 0;
    uint16_t DataSize = 0;
    uint16_t TriggerType = 0xFFFF; // programs: 0 cyclic, 1 time, 2 event
    uint16_t TriggerValue = 0xFFFF;
    uint16_t TimeOffset = 0xFFFF;
    // Initial-value records (addresses absolute) of the locals.
    std::vector<uint8_t> Records;
    int RecordCount = 0;
    // Instances: absolute address and size of each parameter.
    std::vector<std::pair<uint16_t, uint16_t>> Inputs, Outputs;

    std::vector<TInstruction> Code;
    TStraightCode Steps; // the contacts and coils of Code as the scan runs them
    std::vector<TBlockCall> Calls;
    std::vector<uint8_t> Constants;
    uint32_t EdgeSlots = 0;
    uint32_t InstanceSlots = 0; // system function-block instances
    // Each instance slot's block group and instance index, by slot.
    std::vector<std::pair<int, uint16_t>> InstanceKeys;
    // Why the code cannot run (what and where); empty when it decoded.
    std::string Fault;

    std::string Name() const;
};
