/*
 * Converts between a contrast percentage and the green byte of a colour. With the minimum below
 * the maximum the scale runs downwards, so a higher percentage means a smaller green byte.
 */
#include "hardware/panel/PanelContrast.h"

#include <algorithm>
#include <cmath>

namespace PanelContrast {

int Of(quint32 backColor)
{
    return int((backColor >> 8) & 0xFF);
}

quint32 With(quint32 backColor, int green)
{
    return (backColor & 0x00FF00FF) | (quint32(std::clamp(green, 0, 255)) << 8);
}

int Percentual(quint32 backColor, int minContrast, int maxContrast)
{
    if (minContrast == maxContrast)
        return 0;
    const double x = 100.0 / (maxContrast - minContrast);
    // With limits 50 and 150 and green 75, x is 1 and the result is 100 - (75 + 100 - 150) = 75.
    const int percent = 100 - int(std::nearbyint(x * Of(backColor) + (100 - maxContrast * x)));
    return std::clamp(percent, 0, 100);
}

quint32 WithPercentual(quint32 backColor, int percent, int minContrast, int maxContrast)
{
    // Still goes through With, so the top byte is cleared here as well.
    if (minContrast == maxContrast)
        return With(backColor, Of(backColor));
    // The reverse of Percentual: 75 % between 50 and 150 gives 25 * 1 + 50 = 75.
    const double green = (100 - percent) * ((maxContrast - minContrast) / 100.0) + minContrast;
    return With(backColor, int(std::nearbyint(green)));
}

} // namespace PanelContrast
