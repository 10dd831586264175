#pragma once

#include <QtGlobal>

// How a chart pen reads its stored samples.
enum TGraphDataType { dtNone, dtInt, dtUInt, dtWORD, dtDInt, dtUDInt, dtDWORD, dtReal, dtBool };

// The bytes one sample of the type takes; 0 for dtNone and values outside
// the type.
int GraphDataTypeSize(TGraphDataType type);

// A stored sample (machine byte order, GraphDataTypeSize bytes) as the
// integer the chart plots: 16-bit types signed or unsigned, 32-bit ones as
// a signed 32-bit integer, REAL rounded half to even, BOOL unsigned 8-bit.
qint32 ReadGraphSample(TGraphDataType type, const quint8 *sample);
