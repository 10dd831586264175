/*
 * Puts Qt widgets behind the editor interfaces through which the core edits operands, rung labels
 * and rung comments. The operand control exists beforehand and is shown and hidden here, while
 * label and comment editors are made per request and live as long as the returned object. Keys in
 * those two are first judged by TRungTextEditing, and a resulting action is posted to run after
 * the key event. That delay matters because the action may free the very editor that received the
 * key. The code area is the parent of the text editors and gets the focus back when a focused
 * editor goes away.
 */
#include "ladder/ui/InPlaceEditorWidgets.h"

#include "ladder/render/LadderFonts.h"
#include "ladder/ui/EditParam.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <type_traits>

namespace {

// Carries out a key's request once the key's own handling is over.
void Post(QObject *context, const std::function<void(TRungTextAction)> &act, TRungTextAction action)
{
    // The context is the code area, not the editor, so the action still runs if the editor is gone
    // by then and is dropped if the area is. The callback is captured by copy for the same reason.
    if (action != rtaNone)
        QTimer::singleShot(0, context, [act, action] { act(action); });
}

// The rules are held by reference and must outlive the box.
class TLabelBox : public QLineEdit {
public:
    TLabelBox(QWidget &area, const TRungTextEditing &rules, std::function<void(TRungTextAction)> act)
        : QLineEdit(&area), FRules(rules), FAct(std::move(act))
    {
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // The action is posted first, but the key still goes on through the character rules and
        // the normal handling below.
        Post(parentWidget(), FAct, FRules.LabelKeyDown(event->key()));
        // Keys without text, such as the arrows, skip the character rule.
        if (event->text().size() == 1) {
            QChar character = event->text().at(0);
            // The rule may refuse the character or replace it through the reference. A replaced
            // one is inserted by hand, because the event still carries the original.
            if (!FRules.LabelKeyPress(character))
                return;
            if (character != event->text().at(0)) {
                insert(QString(character));
                return;
            }
        }
        QLineEdit::keyPressEvent(event);
    }

private:
    const TRungTextEditing &FRules;
    std::function<void(TRungTextAction)> FAct;
};

class TCommentMemo : public QPlainTextEdit {
public:
    TCommentMemo(QWidget &area, const TRungTextEditing &rules, std::function<void(TRungTextAction)> act)
        : QPlainTextEdit(&area), FRules(rules), FAct(std::move(act))
    {
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const TRungTextAction action = FRules.CommentKeyDown(event->key());
        Post(parentWidget(), FAct, action);
        // A key that triggers an action is kept from the memo, so it leaves no trace in the
        // comment's text.
        if (action == rtaNone)
            QPlainTextEdit::keyPressEvent(event);
    }

private:
    const TRungTextEditing &FRules;
    std::function<void(TRungTextAction)> FAct;
};

// A label box or comment memo as the core sees it; freeing it frees the
// widget and gives the focus back to the code area.
template <class Widget> class TTextEditor : public IInPlaceEditor {
public:
    TTextEditor(Widget *widget, QWidget &area) : FWidget(widget), FArea(&area) {}
    ~TTextEditor() override
    {
        // The area owns the widget as its child and may have deleted it already; the QPointer is
        // null then.
        if (!FWidget)
            return;
        // Read before hiding, because a hidden widget loses the focus.
        const bool focused = FWidget->hasFocus();
        FWidget->hide();
        // Deferred, since events for the widget may still be in progress.
        FWidget->deleteLater();
        if (focused && FArea)
            FArea->setFocus();
    }
    void SetBounds(const QRect &rect) override
    {
        // A height of zero or less means the widget's own preferred height: a 100 by 0 rectangle
        // with a preferred height of 22 becomes 100 by 22.
        FWidget->setGeometry(QRect(
            rect.topLeft(), QSize(rect.width(), rect.height() > 0 ? rect.height() : FWidget->sizeHint().height())));
    }
    void ShowFocused() override
    {
        FWidget->show();
        FWidget->raise();
        FWidget->setFocus();
    }
    void Hide() override { FWidget->hide(); }
    QString Text() const override
    {
        // The comparison is exact, so the template must be instantiated with QPlainTextEdit or
        // QLineEdit and not with the derived classes above.
        if constexpr (std::is_same_v<Widget, QPlainTextEdit>)
            return FWidget->toPlainText();
        else
            return FWidget->text();
    }
    void SetText(const QString &text) override
    {
        if constexpr (std::is_same_v<Widget, QPlainTextEdit>)
            FWidget->setPlainText(text);
        else
            FWidget->setText(text);
    }

private:
    QPointer<Widget> FWidget;
    QPointer<QWidget> FArea;
};

} // namespace

// Holds references and owns neither object, so the control and the area must both outlive it.
TOperandControl::TOperandControl(TEditParam &control, QWidget &area) : FControl(control), FArea(area)
{
}

void TOperandControl::SetBounds(const QRect &rect)
{
    FControl.SetBoundsEx(rect.x(), rect.y(), rect.width(), rect.height());
}

void TOperandControl::ShowFocused()
{
    FControl.show();
    FControl.raise();
    FControl.SetFocus();
    FControl.SelectAll();
}

void TOperandControl::Hide()
{
    // Focus sits on a widget inside the control, hence the ancestor test, and it must be asked
    // before hide() moves the focus elsewhere.
    const bool focused = FControl.isAncestorOf(QApplication::focusWidget());
    FControl.hide();
    if (focused)
        FArea.setFocus();
}

QString TOperandControl::Text() const
{
    return FControl.Text();
}

void TOperandControl::SetText(const QString &text)
{
    FControl.SetText(text);
}

int TOperandControl::ButtonsWidth() const
{
    return FControl.ButtonsWidth();
}

int TOperandControl::EditorHeight() const
{
    return FControl.height();
}

void TOperandControl::SetFontPointSize(int points)
{
    FControl.SetFont(LadderQFont({TLadderFont::Ladder, points, false}));
}

TRungTextEditorWidgets::TRungTextEditorWidgets(QWidget &area, const TRungTextEditing &rules,
                                               std::function<void(TRungTextAction)> act)
    : FArea(area), FRules(rules), FAct(std::move(act))
{
}

std::unique_ptr<IInPlaceEditor> TRungTextEditorWidgets::CreateLabelEditor(const QRect &rect, int fontPointSize)
{
    auto *box = new TLabelBox(FArea, FRules, FAct);
    // The font is set before SetBounds because the preferred height, used when the rectangle has
    // none, depends on it.
    box->setFont(LadderQFont({TLadderFont::Ladder, fontPointSize, false}));
    auto editor = std::make_unique<TTextEditor<QLineEdit>>(box, FArea);
    editor->SetBounds(rect);
    return editor;
}

std::unique_ptr<IInPlaceEditor> TRungTextEditorWidgets::CreateCommentEditor(const QRect &rect, int fontPointSize)
{
    auto *memo = new TCommentMemo(FArea, FRules, FAct);
    memo->setFont(LadderQFont({TLadderFont::Comment, fontPointSize, false}));
    // A permanent scroll bar keeps the wrapping width constant, so lines do not rewrap when the
    // text grows past the visible height.
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    auto editor = std::make_unique<TTextEditor<QPlainTextEdit>>(memo, FArea);
    editor->SetBounds(rect);
    return editor;
}
