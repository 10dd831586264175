#pragma once

// The horizontal scroll bar of the panel editor, which scrolls a display
// wider than its area.
struct TPanelScrollBar {
    bool Visible = false;
    int Position = 0;
    int Maximum = 100;
    int PageSize = 0;

    // Fits the bar to the display's and the area's widths: hidden and reset
    // when the display fits; else the excess e = display - area + 60 gives
    // the maximum e + e div 4 and the page e div 4, the position kept within
    // it. True when the display must be placed again.
    bool Refresh(int displayWidth, int areaWidth);
    // The display's left edge.
    int DisplayLeft() const { return Visible ? -Position : 0; }
};
