/*
 * Builds an edit box with a row of small buttons and passes keys and clicks on to std::function
 * callbacks, each of which may be left empty. Keys pass through TParamLineEdit, which asks the
 * owner's callbacks before QLineEdit handles them. Layout is done by hand: SetUse gives a button
 * its width or none, and AdjustWidth then places everything from those widths, so it has to run
 * after a button is switched on or off.
 */
#include "ladder/ui/EditParam.h"

#include "platform/Translate.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

namespace {

constexpr int ButtonWidth = 22;

// The edit box hands its keys to the panel's events before its own
// handling; Tab is a key like any other here, not a focus move.
class TParamLineEdit : public QLineEdit {
public:
    // The owner is also the Qt parent, so it outlives the edit box and the reference stays valid.
    explicit TParamLineEdit(TEditParam &owner) : QLineEdit(&owner), FOwner(owner) {}

protected:
    bool event(QEvent *event) override
    {
        // QWidget's event handling would spend Tab on a focus change before keyPressEvent saw it;
        // returning true marks it as handled.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Tab) {
            keyPressEvent(static_cast<QKeyEvent *>(event));
            return true;
        }
        return QLineEdit::event(event);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (FOwner.OnKeyDown && FOwner.OnKeyDown(event->key(), event->modifiers()))
            return;
        // Keys that give no text, such as the arrows, skip OnKeyPress and go straight to the edit
        // box.
        if (event->text().size() == 1 && FOwner.OnKeyPress) {
            QChar character = event->text().at(0);
            if (!FOwner.OnKeyPress(character))
                return;
            // The event still carries the typed character, so a changed one is inserted by hand:
            // if the callback turns "a" into "A", "A" goes in and the event stops here.
            if (character != event->text().at(0)) {
                insert(QString(character));
                return;
            }
        }
        // Tab has reached the callbacks by now and is not passed on to the edit box.
        if (event->key() != Qt::Key_Tab)
            QLineEdit::keyPressEvent(event);
    }
    void keyReleaseEvent(QKeyEvent *event) override
    {
        if (FOwner.OnKeyUp)
            FOwner.OnKeyUp(event->key(), event->modifiers());
        QLineEdit::keyReleaseEvent(event);
    }

private:
    TEditParam &FOwner;
};

} // namespace

TEditParam::TEditParam(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    FEdit = new TParamLineEdit(*this);
    FEdit->move(0, 0);
    FEdit->setToolTip(_("Press CTRL+SPACE to filter or CTRL+I to insert a new variable"));
    FBtnAdd = NewButton(QStringLiteral("+"), _("New Variable"), &TEditParam::OnAddNew);
    FBtnCancel = NewButton(QStringLiteral("x"), _("Cancel"), &TEditParam::OnCancel);
    FBtnFilter = NewButton(QStringLiteral("?"), _("Filter"), &TEditParam::OnFilter);
    const int height = FEdit->sizeHint().height();
    FEdit->resize(FEdit->width(), height);
    for (QToolButton *button : {FBtnAdd, FBtnFilter, FBtnCancel})
        button->resize(ButtonWidth, height);
    resize(width(), height);
    // The flags set the button widths and so come before AdjustWidth. With an 80 pixel box the
    // buttons start at 80, 102 and 124, the unused Cancel is 0 wide, and the panel becomes 124 + 0
    // + 5 = 129 wide.
    SetUseNewVarBtn(true);
    SetUseCancelBtn(false);
    SetUseFilterBtn(true);
    AdjustWidth(80);
}

// Takes a pointer to the callback member rather than its value, so the callback is looked up at
// each click and may be assigned or replaced after construction.
QToolButton *TEditParam::NewButton(const QString &text, const QString &hint, std::function<void()> TEditParam::*event)
{
    auto *button = new QToolButton(this);
    button->setAutoRaise(true);
    button->setText(text);
    button->setToolTip(hint);
    // Without focus of its own, a clicked button leaves the keyboard focus in the edit box.
    button->setFocusPolicy(Qt::NoFocus);
    button->move(0, 0);
    connect(button, &QToolButton::clicked, this, [this, event] {
        if (this->*event)
            (this->*event)();
    });
    return button;
}

QString TEditParam::Text() const
{
    return FEdit->text();
}

void TEditParam::SetText(const QString &text)
{
    FEdit->setText(text);
}

int TEditParam::MaxLength() const
{
    return FEdit->maxLength();
}

void TEditParam::SetMaxLength(int length)
{
    FEdit->setMaxLength(length);
}

QFont TEditParam::Font() const
{
    return FEdit->font();
}

void TEditParam::SetFont(const QFont &font)
{
    FEdit->setFont(font);
}

void TEditParam::SetFocus()
{
    FEdit->setFocus();
}

void TEditParam::SelectAll()
{
    FEdit->selectAll();
}

// The width is meant for the edit box: AdjustWidth finally makes the panel wider by the buttons
// and the margin. Heights are set first because AdjustWidth keeps the ones it finds.
void TEditParam::SetBoundsEx(int left, int top, int width, int height)
{
    setGeometry(left, top, width, height);
    FEdit->resize(FEdit->width(), height);
    for (QToolButton *button : {FBtnAdd, FBtnFilter, FBtnCancel})
        button->resize(button->width(), height);
    AdjustWidth(width);
}

void TEditParam::AdjustWidth(int width)
{
    FEdit->resize(width, FEdit->height());
    FBtnAdd->move(FEdit->x() + FEdit->width(), 0);
    FBtnFilter->move(FBtnAdd->x() + FBtnAdd->width(), 0);
    FBtnCancel->move(FBtnFilter->x() + FBtnFilter->width(), 0);
    resize(FBtnCancel->x() + FBtnCancel->width() + 5, height());
}

// A button not in use is hidden and also shrunk to 0, so that AdjustWidth leaves no gap for it.
// The other controls do not move until AdjustWidth or SetBoundsEx runs again.
void TEditParam::SetUse(QToolButton *button, bool &flag, bool use)
{
    flag = use;
    button->resize(use ? ButtonWidth : 0, button->height());
    button->setVisible(use);
}

void TEditParam::SetUseCancelBtn(bool use)
{
    SetUse(FBtnCancel, FUseCancelBtn, use);
}

void TEditParam::SetUseNewVarBtn(bool use)
{
    SetUse(FBtnAdd, FUseNewVarBtn, use);
}

void TEditParam::SetUseFilterBtn(bool use)
{
    SetUse(FBtnFilter, FUseFilterBtn, use);
}

// Leaves out the 5 pixel margin of AdjustWidth; with New Variable and Filter in use the result is
// 22 + 22 = 44.
int TEditParam::ButtonsWidth() const
{
    int width = 0;
    if (FUseCancelBtn)
        width += FBtnCancel->width();
    if (FUseNewVarBtn)
        width += FBtnAdd->width();
    if (FUseFilterBtn)
        width += FBtnFilter->width();
    return width;
}
