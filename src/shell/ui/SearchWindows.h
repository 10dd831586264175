#pragma once

#include "ladder/pou/LadderEditorView.h"
#include "project/project/CrossReferenceView.h"

#include <QString>
#include <functional>

class QWidget;
class TFrmCrossReference;
class TFrmSearch;
class TPOU;

// The main window's search, replace and cross-reference commands: the
// three dialogs, Search Next and the cross reference panel, also as the
// ladder editors ask for them (Ctrl+O, "Cross Reference"). Installed as
// the ladder editors' finder for the object's lifetime.
class TSearchWindows : public ILadderFinder, public ICrossReferenceView {
public:
    // The window the dialogs are centred on; the active editor page's POU
    // (nullptr: none); the editor page's code area to give the focus back
    // to; shows the cross reference panel; the panel's window, built on
    // first use (CrossReferenceWindow), and that window only when it is
    // built already (BuiltCrossReference).
    struct THooks {
        QWidget *Owner = nullptr;
        std::function<TPOU *()> ActivePou;
        std::function<QWidget *()> ActiveCodeArea;
        std::function<void()> ShowCrossReference;
        std::function<TFrmCrossReference *()> CrossReferenceWindow;
        std::function<TFrmCrossReference *()> BuiltCrossReference;
    };

    explicit TSearchWindows(THooks hooks);
    ~TSearchWindows() override;
    TSearchWindows(const TSearchWindows &) = delete;
    TSearchWindows &operator=(const TSearchWindows &) = delete;

    // The panel's window, built now if it is not yet.
    TFrmCrossReference *CrossReferenceWindow() const { return FHooks.CrossReferenceWindow(); }

    void Search();
    void SearchNext();
    void Replace();
    void ReplaceContactStyle();
    // The project closes: the panel empties.
    void ProjectClosed();

    // ILadderFinder.
    void SearchOutputs(TPOULadder &pou, const QString &operand) override;
    void CrossReference(TPOULadder &pou, const TLadderBlock *element) override;

    // ICrossReferenceView: the list empties when it shows that controller.
    void PlacesGone(const TController *controller) override;

private:
    void RunSearch(TFrmSearch &dialog);

    THooks FHooks;
};
