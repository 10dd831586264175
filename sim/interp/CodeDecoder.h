#pragma once

#include "PouCode.h"

#include <cstdint>
#include <map>
#include <utility>

class TCodeImage;

// Decodes the code words of one program or instance into its instructions.
// A word that is no instruction, or a call whose operands run past the
// code, leaves the fault in the code (what and at which offset) and the
// instructions decoded before it.
class TCodeDecoder {
public:
    TCodeDecoder(const uint8_t *image, uint32_t length, const TCodeImage &table)
        : FImage(image), FLength(length), FTable(table)
    {
    }

    // Returns the number of words decoded.
    uint64_t Decode(TPouCode &pou);

private:
    bool Next(uint16_t &word);
    bool DecodeWord(uint16_t word, TPouCode &pou);
    bool DecodeUser(uint16_t word, TPouCode &pou);
    bool DecodeLibrary(uint16_t opcode, TPouCode &pou);
    bool DecodeOperands(const struct TSystemOpcode &entry, int dropped, TPouCode &pou, TBlockCall &call);
    static int TrailingOutputs(const struct TSystemOpcode &entry);
    bool DecodeOperand(const struct TSystemOpcodeParam &param, bool constant, int size, TPouCode &pou,
                       TCallOperand &operand);
    bool Constant(int bytes, TPouCode &pou, TCallOperand &operand);
    void ResolveTargets(TPouCode &pou);
    bool Fault(TPouCode &pou, const char *what);

    const uint8_t *FImage;
    uint32_t FLength;
    const TCodeImage &FTable;
    uint32_t FBegin = 0, FAt = 0, FEnd = 0, FInstructionStart = 0;
    uint64_t FWords = 0;
    std::map<std::pair<int, uint16_t>, uint32_t> FSlots; // group and index to slot
};
