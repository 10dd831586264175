#pragma once

#include "model/pou/PouEditorView.h"

#include <QString>

class TLadderBlock;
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
    // Closes the operand editor when it is open.
    virtual void EndEditParam() {}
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
    // The ladder editor of the main window's active page, or nullptr.
    virtual ILadderEditorView *ActiveView() const { return nullptr; }
};

void SetLadderWindows(ILadderWindows *windows);
ILadderWindows *LadderWindows();

// The windows a ladder editor opens about the project: the search dialog
// for the outputs of an operand, and the cross reference of one element.
// The main window implements it; without one nothing opens.
class ILadderFinder {
public:
    virtual ~ILadderFinder() = default;
    virtual void SearchOutputs(TPOULadder &pou, const QString &operand) = 0;
    virtual void CrossReference(TPOULadder &pou, const TLadderBlock *element) = 0;
};

void SetLadderFinder(ILadderFinder *finder);
ILadderFinder *LadderFinder();
