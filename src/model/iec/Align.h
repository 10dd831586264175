#pragma once

#include <cstdint>

class TIECReference;

// Rounds up to a multiple of n; an odd result is then made even when n is
// above 1, because the controller reads multi-byte values at even addresses.
uint32_t AlignTo(uint32_t offset, uint32_t n);
uint32_t AlignTo4(uint32_t offset);
uint32_t AlignTo4096(uint32_t offset);
uint16_t AlignWordTo4(uint16_t value);
// Where a reference may start at or after offset.
uint32_t AlignDataOffset(const TIECReference &reference, uint32_t offset);
