#pragma once

#include <QFrame>
#include <functional>

class QLineEdit;
class QToolButton;

// A borderless panel with a one-line edit box and up to three small buttons
// right of it (New Variable, Filter, Cancel). It offers the edit box's text,
// font, focus and keys as its own and the buttons' clicks as events; it
// knows nothing of the ladder.
class TEditParam : public QFrame {
    Q_OBJECT

public:
    // Key events of the edit box. OnKeyDown returns true when it consumed
    // the key; OnKeyPress sees the typed character after it and returns
    // false to swallow it (it may change the character).
    using TKeyDown = std::function<bool(int key, Qt::KeyboardModifiers modifiers)>;
    using TKeyPress = std::function<bool(QChar &character)>;
    using TKeyUp = std::function<void(int key, Qt::KeyboardModifiers modifiers)>;

    explicit TEditParam(QWidget *parent = nullptr);

    QString Text() const;
    void SetText(const QString &text);
    int MaxLength() const;
    void SetMaxLength(int length);
    // The edit box's own font: changing it changes the edit box.
    QFont Font() const;
    void SetFont(const QFont &font);
    void SetFocus();
    void SelectAll();
    // The panel's bounds, then the edit box's width.
    void SetBoundsEx(int left, int top, int width, int height);
    // The edit box that wide, the buttons after it, the panel around them.
    void AdjustWidth(int width);

    bool UseCancelBtn() const { return FUseCancelBtn; }
    bool UseNewVarBtn() const { return FUseNewVarBtn; }
    bool UseFilterBtn() const { return FUseFilterBtn; }
    void SetUseCancelBtn(bool use);
    void SetUseNewVarBtn(bool use);
    void SetUseFilterBtn(bool use);
    // The widths of the buttons in use.
    int ButtonsWidth() const;

    QLineEdit *Edit() const { return FEdit; }
    QToolButton *BtnAdd() const { return FBtnAdd; }
    QToolButton *BtnFilter() const { return FBtnFilter; }
    QToolButton *BtnCancel() const { return FBtnCancel; }

    TKeyDown OnKeyDown;
    TKeyPress OnKeyPress;
    TKeyUp OnKeyUp;
    std::function<void()> OnAddNew;
    std::function<void()> OnFilter;
    std::function<void()> OnCancel;

private:
    QToolButton *NewButton(const QString &text, const QString &hint, std::function<void()> TEditParam::*event);
    void SetUse(QToolButton *button, bool &flag, bool use);

    QLineEdit *FEdit = nullptr;
    QToolButton *FBtnAdd = nullptr;
    QToolButton *FBtnFilter = nullptr;
    QToolButton *FBtnCancel = nullptr;
    bool FUseCancelBtn = false;
    bool FUseNewVarBtn = true;
    bool FUseFilterBtn = true;
};
