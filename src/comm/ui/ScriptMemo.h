#pragma once

#include <QPlainTextEdit>

// The text field of a simulator script page. The project file keeps
// scripts in Windows-1252: a character that code page lacks would be
// stored as "?" without a word, so typing, pasting or dropping one is
// refused with a message naming it, and the text stays as it was.
class TScriptMemo : public QPlainTextEdit {
public:
    explicit TScriptMemo(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    // False, after telling the user, when the text holds a character the
    // project file cannot keep.
    static bool Keepable(const QString &text);
};
