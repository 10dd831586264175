#pragma once

#include "CodeFault.h"

#include <cstdint>
#include <cstring>

// The controller's data memory as the code addresses it (16-bit
// addresses), with the controller's encoding of values: little-endian
// numbers, BOOL as one byte whose bit 0 clear means TRUE (FE/FF). A BOOL
// byte whose bit 6 is clear while forcing is on is forced: the program
// reads it and never changes it.
class TDataMemory {
public:
    TDataMemory(uint8_t *data, uint32_t size) : FData(data), FSize(size) {}

    void SetForcing(bool on) { FForcing = on; }
    bool Forcing() const { return FForcing; }
    uint32_t Size() const { return FSize; }
    // Unchecked: for a caller that checks its addresses against Size().
    uint8_t *Bytes() { return FData; }

    uint8_t *At(uint32_t address, uint32_t length)
    {
        if (uint64_t(address) + length > FSize)
            throw TCodeFault{"a variable outside data memory (address " + std::to_string(address) + ")"};
        return FData + address;
    }

    bool ReadBool(uint32_t address) { return !(*At(address, 1) & 1); }
    bool IsForced(uint32_t address) { return FForcing && !(*At(address, 1) & 0x40); }
    void WriteBool(uint32_t address, bool value)
    {
        uint8_t &byte = *At(address, 1);
        if (!(FForcing && !(byte & 0x40)))
            byte = value ? 0xFE : 0xFF;
    }

    uint64_t ReadBits(uint32_t address, int bytes)
    {
        const uint8_t *p = At(address, uint32_t(bytes));
        uint64_t value = 0;
        for (int i = bytes - 1; i >= 0; --i)
            value = value << 8 | p[i];
        return value;
    }
    void WriteBits(uint32_t address, int bytes, uint64_t value)
    {
        uint8_t *p = At(address, uint32_t(bytes));
        for (int i = 0; i < bytes; ++i, value >>= 8)
            p[i] = uint8_t(value);
    }

private:
    uint8_t *FData;
    uint32_t FSize;
    bool FForcing = false;
};
