#pragma once

#include <QtGlobal>

// The LCD contrast is the green byte of the background colour (a colour
// value 0x00BBGGRR). The limits are the green bytes at 100 % and at 0 %.
namespace PanelContrast {

int Of(quint32 backColor);
// The colour with that green byte; the top byte cleared.
quint32 With(quint32 backColor, int green);
// 0 .. 100; 0 when the limits are equal.
int Percentual(quint32 backColor, int minContrast, int maxContrast);
// The colour at that percentage, rounded half to even; with equal limits
// the green byte stays.
quint32 WithPercentual(quint32 backColor, int percent, int minContrast, int maxContrast);

} // namespace PanelContrast
