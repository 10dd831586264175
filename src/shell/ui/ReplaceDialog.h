#pragma once

#include "shell/search/OccurrencesLog.h"

#include <QDialog>
#include <functional>

class QButtonGroup;
class QGridLayout;
class QPushButton;
class QTreeWidget;
class TPOU;
struct TReplaceScope;

// What the two replace dialogs share: the scope, the occurrences log below
// the entries and the "Replace" and "Close" buttons. They stay open after a
// replacement; a refusal shows its message.
class TReplaceDialog : public QDialog {
    Q_OBJECT

public:
    // The POU of the main window's active editor page (nullptr: none).
    std::function<TPOU *()> ActivePou;

    QTreeWidget *OccurrencesTree() const { return TreeView1; }
    const TOccurrencesLog &Occurrences() const { return FLog; }
    void SetGlobalScope(bool global);
    void ClearLog();
    void ReplaceClick();

protected:
    TReplaceDialog(const QString &name, const QString &title, QWidget *parent);
    // Lays out the entries above the scope, the log and the buttons.
    void Arrange(QLayout *entries);
    // Runs the replacement in the scope: a refusal's message or empty.
    virtual QString Replace(const TReplaceScope &scope, TOccurrencesLog &log) = 0;

private:
    void ShowLog();

    QButtonGroup *RadioGroup1 = nullptr;
    QTreeWidget *TreeView1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    TOccurrencesLog FLog;
};
