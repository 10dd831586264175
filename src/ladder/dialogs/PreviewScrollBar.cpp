#include "ladder/dialogs/PreviewScrollBar.h"

#include <algorithm>

TPreviewScrollBar AdjustPreviewScrollBar(TPreviewScrollBar bar, int contentHeight, int previewHeight)
{
    // Lowering the maximum under the position or the page would leave the
    // bar inconsistent: both come down first.
    if (bar.Position >= contentHeight || bar.PageSize >= contentHeight) {
        bar.Position = contentHeight;
        bar.PageSize = contentHeight;
    }
    bar.Maximum = contentHeight;
    bar.PageSize = std::min(bar.Maximum, previewHeight);
    bar.Position = ClampPreviewPosition(bar, bar.Position);
    return bar;
}

int ClampPreviewPosition(const TPreviewScrollBar &bar, int position)
{
    return std::clamp(position, 0, std::max(0, bar.Maximum - bar.PageSize));
}
