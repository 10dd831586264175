/*
 * Works out whether the panel editor's scroll bar shows, and its range.
 */
#include "hardware/panel/PanelScrollBar.h"

#include <algorithm>

bool TPanelScrollBar::Refresh(int displayWidth, int areaWidth)
{
    if (areaWidth >= displayWidth) {
        *this = TPanelScrollBar();
        return true;
    }
    const int oldPosition = Position;
    const int oldMaximum = Maximum;
    Visible = true;
    // Display 401 and area 300 give excess 161, page 40 and maximum 201, so a position of 250
    // becomes 201.
    const int excess = displayWidth - areaWidth + 60;
    Maximum = excess + excess / 4;
    PageSize = excess / 4;
    Position = std::min(oldPosition, Maximum);
    return Position != oldPosition || Maximum != oldMaximum;
}
