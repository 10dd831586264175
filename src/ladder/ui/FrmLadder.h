#pragma once

#include "ladder/editor/LadderEditor.h"
#include "ladder/pou/LadderEditorView.h"
#include "ladder/pou/VisibleVariables.h"
#include "ladder/ui/FrmPOU.h"

class QTimer;
class TPOULadder;

// The editor page of a ladder POU. It owns no ladder state: it shows the
// picture the editor core drew, applies the scroll-bar decisions of the
// last pass and hands keys and scroll-bar moves to the core.
class TFrmLadder : public TFrmPOU, public ILadderEditorView {
    Q_OBJECT

public:
    explicit TFrmLadder(TPOULadder &pou, QWidget *parent = nullptr);

    TLadderEditor &Editor() { return FEditor; }
    QWidget *CodeArea() const { return FArea; }
    // Redraws the picture and shows it.
    void Repaint() override;
    void RefreshVariablesControl() override {}

    // ILadderEditorView
    bool IsPageActive(TPouVariablesPage page) const override;
    void ShowVariables(TPouVariablesPage page) override;
    void SetCaption(const QString &caption) override { setWindowTitle(caption); }
    TLadderScrollBar &VerticalScrollBar() override { return FVerticalBar; }
    void ShowFBVariables() override;
    void StartSupervisionTimer() override;

    // The key handler: returns whether the key was consumed.
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void AreaResized();
    void VerticalMoved(int position);
    void HorizontalMoved(int position);
    void ApplyScrollBars();
    void PaintOnline();

    TPOULadder &FLadder;
    TLadderEditor FEditor;
    TLadderScrollBar FVerticalBar;
    QWidget *FArea = nullptr;
    bool FApplying = false;
    QTimer *FSupervisionTimer = nullptr;
    TOperandTagValues FTagValues;
};
