#pragma once

#include "ladder/editing/InPlaceEditors.h"
#include "ladder/editing/RungTextEditing.h"

#include <QPointer>
#include <functional>

class TEditParam;
class TRungTextEditing;
class QWidget;

// The operand editor control as the core drives it.
class TOperandControl : public IOperandControl {
public:
    // `area`: the code area, which takes the focus back when the editor hides.
    TOperandControl(TEditParam &control, QWidget &area);

    void SetBounds(const QRect &rect) override;
    void ShowFocused() override;
    void Hide() override;
    QString Text() const override;
    void SetText(const QString &text) override;
    int ButtonsWidth() const override;
    int EditorHeight() const override;
    void SetFontPointSize(int points) override;

private:
    TEditParam &FControl;
    QWidget &FArea;
};

// Builds the rung label box and the comment memo on the code area. Their
// keys go through the core's rules; what a key asks of the window (end,
// cancel) is carried out by `act` after the key's own handling.
class TRungTextEditorWidgets : public IRungTextEditors {
public:
    TRungTextEditorWidgets(QWidget &area, const TRungTextEditing &rules, std::function<void(TRungTextAction)> act);

    std::unique_ptr<IInPlaceEditor> CreateLabelEditor(const QRect &rect, int fontPointSize) override;
    std::unique_ptr<IInPlaceEditor> CreateCommentEditor(const QRect &rect, int fontPointSize) override;

private:
    QWidget &FArea;
    const TRungTextEditing &FRules;
    std::function<void(TRungTextAction)> FAct;
};
