#pragma once

#include <cstdint>

// The 32-bit value with only bit (n mod 32) set.
std::uint32_t BitMask(int n);
// The 32-bit value with every bit but (n mod 32) set.
std::uint32_t InvertedBitMask(int n);
// The two low bytes exchanged, the high 16 bits kept.
std::uint32_t Swap16(std::uint32_t value);
