#pragma once

#include <QRect>
#include <QString>
#include <memory>

class TPOU;

// An editor widget over the drawing. The core decides where it stands and
// what it holds; the window builds it. Rectangles are pixels of the code
// area; a height of 0 leaves the widget its own height.
class IInPlaceEditor {
public:
    virtual ~IInPlaceEditor() = default;
    virtual void SetBounds(const QRect &rect) = 0;
    // Shown with the keyboard focus and its whole text selected.
    virtual void ShowFocused() = 0;
    virtual void Hide() = 0;
    virtual QString Text() const = 0;
    virtual void SetText(const QString &text) = 0;
};

// The operand editor: one line of text with its buttons right of it.
class IOperandControl : public IInPlaceEditor {
public:
    // Pixels the shown buttons take right of the text.
    virtual int ButtonsWidth() const = 0;
    // Pixels of the editor's own height.
    virtual int EditorHeight() const = 0;
    // The editor writes in the ladder font at that size.
    virtual void SetFontPointSize(int points) = 0;
};

// Builds the rung label and rung comment editors when they open; they are
// freed when they close.
class IRungTextEditors {
public:
    virtual ~IRungTextEditors() = default;
    virtual std::unique_ptr<IInPlaceEditor> CreateLabelEditor(const QRect &rect, int fontPointSize) = 0;
    virtual std::unique_ptr<IInPlaceEditor> CreateCommentEditor(const QRect &rect, int fontPointSize) = 0;
};

// The variable dialogs the operand editor's keys and buttons open. Each
// returns true with the chosen variable's name in `text` (which comes in as
// the editor's text), false when cancelled.
class IOperandDialogs {
public:
    virtual ~IOperandDialogs() = default;
    virtual bool NewVariable(TPOU &pou, QString &text) = 0;
    virtual bool FilterVariables(TPOU &pou, QString &text) = 0;
};
