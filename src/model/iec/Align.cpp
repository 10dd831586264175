/*
 * Rounds offsets up to the boundary where data may start, with AlignDataOffset choosing that
 * boundary from the reference's type.
 */
#include "model/iec/Align.h"

#include "model/iec/IECReference.h"

#include <algorithm>

uint32_t AlignTo(uint32_t offset, uint32_t n)
{
    if (n == 0)
        return offset;
    // For n = 3, offset 4 gives 6, while 7 gives 9 and is then raised to 10.
    uint32_t result = (offset + n - 1) / n * n;
    if (n > 1 && (result & 1u))
        ++result;
    return result;
}

uint32_t AlignTo4(uint32_t offset)
{
    return (offset + 3u) & ~3u;
}

uint32_t AlignTo4096(uint32_t offset)
{
    return (offset + 4095u) & ~4095u;
}

uint16_t AlignWordTo4(uint16_t value)
{
    return uint16_t((value + 3u) & ~3u);
}

uint32_t AlignDataOffset(const TIECReference &reference, uint32_t offset)
{
    if (!reference.DataType())
        return offset;
    if (reference.IsStructure() || reference.VarType() == ivtArray || reference.IsString())
        return AlignTo4(offset);
    // A size of 0 or less leaves the offset alone, and one above 4 aligns to 4.
    return AlignTo(offset, std::min<uint32_t>(uint32_t(std::max(reference.DataType()->Size, 0)), 4));
}
