/*
 * Turns a simulated point's raw value into the figure shown and into the bytes an input writes.
 */
#include "comm/online/SimPoint.h"

TSimPoint::TSimPoint(TTag *tag, TSimPointStyle style, TIECDirection direction)
    : FTag(tag), FStyle(style), FDirection(direction)
{
}

void TSimPoint::SetScale(int min, int max, int divisions, const QString &suffix)
{
    FDivisions = divisions > 0 ? divisions : DefaultDivisions;
    if (min == max) {
        min = DefaultMin;
        max = DefaultMax;
    }
    FMin = min;
    FMax = max;
    FSuffix = suffix;
}

double TSimPoint::Scaled(int raw) const
{
    // With the default scale, raw 819 gives 0 + 819 * 10 / 4095 = 2.0.
    return FMin + double(raw) * (FMax - FMin) / FDivisions;
}

QByteArray TSimPoint::InputBytes(int raw) const
{
    if (FStyle == spsDigital)
        return QByteArray(1, raw ? char(0xFE) : char(0xFF));
    QByteArray bytes(qMax(FValueSize, 1), '\0');
    // Bytes beyond the four of an int stay zero; raw 0x0102 in two bytes gives 02 01.
    for (qsizetype i = 0; i < bytes.size() && i < qsizetype(sizeof(raw)); ++i)
        bytes[i] = char((quint32(raw) >> (8 * i)) & 0xFF);
    return bytes;
}
