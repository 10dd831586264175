#pragma once

// The vertical scroll bar beside the block chooser's preview, in the terms
// the preview uses: `Maximum` is the content height, `PageSize` the visible
// part, and the position runs from 0 to Maximum - PageSize.
struct TPreviewScrollBar {
    static constexpr int SmallChange = 30;
    static constexpr int LargeChange = 160;

    int Position = 0;
    int PageSize = 0;
    int Maximum = 0;

    bool operator==(const TPreviewScrollBar &) const = default;
    // Whether there is anything to scroll.
    bool Scrolls() const { return Maximum > PageSize; }
};

// After a drawing of content `contentHeight` in a preview `previewHeight`
// high: a position or page size not below the content height first becomes
// that height, then the maximum is the content height and the page the
// smaller of it and the preview.
TPreviewScrollBar AdjustPreviewScrollBar(TPreviewScrollBar bar, int contentHeight, int previewHeight);

// The position a scroll to `position` keeps: at most Maximum - PageSize, at
// least 0.
int ClampPreviewPosition(const TPreviewScrollBar &bar, int position);
