#pragma once

#include "model/pou/PouEditorView.h"

#include <QString>

class TPOULadder;

// The vertical scroll bar of a ladder editor, in rung grid rows.
struct TLadderScrollBar {
    int Position = 0;
    int PageSize = 0;
    int Max = 0;
    int LargeChange = 1;
    int PixelHeight = 0;
};

// A ladder POU's editor window as the model sees it.
class ILadderEditorView : public IPouEditorView {
public:
    virtual void SetCaption(const QString &caption) = 0;
    virtual TLadderScrollBar &VerticalScrollBar() = 0;
    // Fills the function-block instance grid again.
    virtual void ShowFBVariables() = 0;
    // The program changed in a way that shows: draw it again.
    virtual void Repaint() {}
};

// Opens and closes the pages of ladder editors: the main window implements
// it; without one (batch build, core tests) a ladder POU has no window.
class ILadderWindows {
public:
    virtual ~ILadderWindows() = default;
    // A new editor page for the POU, docked in the page area.
    virtual ILadderEditorView *CreateTab(TPOULadder &pou) = 0;
    virtual void ShowTabForm(ILadderEditorView &view) = 0;
    // Closes and frees the page.
    virtual void CloseTabForm(ILadderEditorView &view) = 0;
};

void SetLadderWindows(ILadderWindows *windows);
ILadderWindows *LadderWindows();
