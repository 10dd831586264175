#pragma once

#include "model/pou/PouSearch.h"

#include <QString>

// What the workbench's commands ask of a POU's open editor window: drawing,
// the cursor and the selection, the clipboard and searching in the view.
// The window implements it; the POU itself keeps no painting and no view
// state of its own beyond what its language's editing rules need.
class IPouEditor {
public:
    virtual ~IPouEditor() = default;

    virtual void Paint() = 0;
    // Draws the online values again (the controller's paint lock held).
    virtual void PaintOnline() = 0;
    virtual void SpaceBarPressed() = 0;
    virtual void Help() = 0;
    virtual bool Search(const QString &text, TWhatToFind whatToFind, bool wholeWord) = 0;
    virtual bool SearchNext(const QString &text, TWhatToFind whatToFind, bool wholeWord) = 0;
    virtual void SearchOutput() = 0;
    virtual void MouseWheelDown() = 0;
    virtual void MouseWheelUp() = 0;
    virtual void GotoCurrentVariableDeclaration() = 0;
    virtual bool HasSelection() = 0;
    virtual bool HasDeleteSelection() = 0;
    virtual bool SelectionIsEmpty() = 0;
    virtual void ClipboardCopy() = 0;
    virtual void ClipboardCut() = 0;
    virtual void ClipboardPaste() = 0;
    virtual void DeleteSelection() = 0;
    // The name of the variable under the cursor; empty when none.
    virtual void GetCurrentVariableName(QString &text) = 0;
    // Forces the boolean under the cursor (online).
    virtual void ForceBoolean(bool state) = 0;
};
