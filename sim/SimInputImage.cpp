#include "SimInputImage.h"

#include <algorithm>

TSimInputImage::TSimInputImage(std::vector<quint8> &area, std::vector<quint8> &data)
    : FArea(area), FData(data), FPlant(area.size(), 0xFF)
{
}

void TSimInputImage::SetRange(qint64 first, qint64 end)
{
    const qint64 limit = qint64(std::min(FArea.size(), FData.size()));
    FFirst = std::clamp<qint64>(first, 0, limit);
    FEnd = std::clamp<qint64>(end, FFirst, limit);
}

// A forced BOOL reads 0xBE or 0xBF. The image lists only the program's own
// BOOLs as forcible, so a digital input counts as forced when its byte is a
// forced BOOL while the plant's value is a BOOL: a number never looks so,
// since unforced it equals the plant's byte.
bool TSimInputImage::Forced(qint64 offset) const
{
    const quint8 data = FData[size_t(offset)];
    if (!FForcing || (data & 0x40))
        return false;
    return FForcible.contains(quint16(offset)) || ((data & 0xBE) == 0xBE && (FPlant[size_t(offset)] & 0xFE) == 0xFE);
}

void TSimInputImage::Apply(qint64 offset)
{
    const size_t i = size_t(offset);
    if (!Forced(offset))
        FData[i] = FPlant[i];
    FArea[i] = FData[i];
}

void TSimInputImage::Written(qint64 offset, qint64 length)
{
    for (qint64 i = std::max(offset, FFirst); i < offset + length && i < FEnd; ++i) {
        FPlant[size_t(i)] = FArea[size_t(i)];
        Apply(i);
    }
}

void TSimInputImage::BeforeDataWrite(qint64 offset, qint64 length)
{
    FWasForced.clear();
    for (qint64 i = std::max(offset, FFirst); i < offset + length && i < FEnd; ++i)
        if (!(FData[size_t(i)] & 0x40))
            FWasForced.insert(i);
}

void TSimInputImage::DataWritten(qint64 offset, qint64 length)
{
    for (qint64 i = std::max(offset, FFirst); i < offset + length && i < FEnd; ++i) {
        // With forcing off every byte is a value (a memory dump sent back
        // holds any byte); with it on, a byte forced before or after the
        // write is the force's.
        if (FForcing && (FWasForced.contains(i) || !(FData[size_t(i)] & 0x40)))
            continue;
        FPlant[size_t(i)] = FData[size_t(i)];
        FArea[size_t(i)] = FData[size_t(i)];
    }
    FWasForced.clear();
}

void TSimInputImage::Reset()
{
    for (qint64 i = FFirst; i < FEnd; ++i) {
        FPlant[size_t(i)] = FData[size_t(i)];
        FArea[size_t(i)] = FData[size_t(i)];
    }
}

void TSimInputImage::ToProgram()
{
    for (qint64 i = FFirst; i < FEnd; ++i)
        Apply(i);
}
