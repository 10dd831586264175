/*
 * Gives the byte size of a chart sample and turns those bytes into the integer the chart plots.
 * Both switches must treat a type alike, since the size says how many bytes the read touches.
 */
#include "comm/graphs/GraphDataType.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

template <typename T> T Load(const quint8 *sample)
{
    T value;
    // Copying the bytes lets a sample start at an address that is not aligned for T.
    std::memcpy(&value, sample, sizeof value);
    return value;
}

// A REAL beyond the 32-bit range (or not a number) plots at the nearer end.
qint32 RoundReal(float value)
{
    // NaN would fail both range checks below and reach the integer conversion, which is undefined
    // for it.
    if (std::isnan(value))
        return 0;
    const double rounded = std::nearbyint(double(value));
    if (rounded >= double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (rounded <= double(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return qint32(rounded);
}

} // namespace

int GraphDataTypeSize(TGraphDataType type)
{
    switch (type) {
    case dtInt:
    case dtUInt:
    case dtWORD:
        return 2;
    case dtDInt:
    case dtUDInt:
    case dtDWORD:
    case dtReal:
        return 4;
    case dtBool:
        return 1;
    default:
        return 0;
    }
}

qint32 ReadGraphSample(TGraphDataType type, const quint8 *sample)
{
    switch (type) {
    case dtInt:
        return Load<qint16>(sample);
    case dtUInt:
    case dtWORD:
        return Load<quint16>(sample);
    case dtDInt:
    case dtUDInt:
    case dtDWORD:
        // An unsigned 0xFFFFFFFF comes out as -1.
        return Load<qint32>(sample);
    case dtReal:
        return RoundReal(Load<float>(sample));
    case dtBool:
        return *sample;
    default:
        return 0;
    }
}
