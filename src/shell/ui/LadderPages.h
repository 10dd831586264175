#pragma once

#include "ladder/pou/LadderEditorView.h"
#include "ladder/ui/LadderDialogs.h"

#include <functional>

class TPageArea;

// Opens the ladder editors as pages of the main window's page area, and
// answers their questions with the ladder dialogs; installed for the
// object's lifetime.
class TLadderPages : public ILadderWindows {
public:
    explicit TLadderPages(TPageArea &pages);
    ~TLadderPages() override;
    TLadderPages(const TLadderPages &) = delete;
    TLadderPages &operator=(const TLadderPages &) = delete;

    ILadderEditorView *CreateTab(TPOULadder &pou) override;
    void ShowTabForm(ILadderEditorView &view) override;
    void CloseTabForm(ILadderEditorView &view) override;
    ILadderEditorView *ActiveView() const override;

    // Called after every editing command of an editor opened here.
    std::function<void()> OnEditStateChanged;

private:
    TPageArea &FPages;
    TLadderDialogs FDialogs;
};
