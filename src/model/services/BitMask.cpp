#include "model/services/BitMask.h"

std::uint32_t BitMask(int n)
{
    // A negative n still names a bit: -1 is bit 31, as the modulo of an
    // unsigned count would give.
    return std::uint32_t(1) << (unsigned(n) % 32u);
}

std::uint32_t InvertedBitMask(int n)
{
    return ~BitMask(n);
}

std::uint32_t Swap16(std::uint32_t value)
{
    return (value & 0xFFFF0000u) | ((value & 0xFFu) << 8) | ((value >> 8) & 0xFFu);
}
