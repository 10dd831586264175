#pragma once

#include "platform/Dialogs.h"

class QWidget;

// The dialogs service of the running workbench: real message boxes,
// password prompt, file and folder choosers and modal dialogs, over the
// main window.
class TWidgetDialogs : public IDialogs {
public:
    void SetParentWindow(QWidget *parent) { FParent = parent; }

    TModalResult MessageDlg(const QString &message, TMsgDlgType type, TMsgDlgButtons buttons) override;
    int Choose(const QString &message, TMsgDlgType type, const QStringList &choices, int defaultChoice) override;
    void ShowMessage(const QString &message) override;
    bool InputPassword(const QString &caption, const QString &prompt, QString &password) override;
    bool OpenFileName(const QString &caption, const QString &filter, const QString &defaultExt,
                      QString &fileName) override;
    bool SaveFileName(const QString &caption, const QString &filter, const QString &defaultExt,
                      QString &fileName) override;
    bool ChooseFolder(const QString &caption, QString &folder) override;
    int ExecModal(QObject &dialog) override;

    // "Text (*.ext)|*.EXT|..." as a chooser's name filters, each pattern in
    // both letter cases (the file system's case must not hide a file).
    static QStringList NameFilters(const QString &filter);

private:
    QWidget *FParent = nullptr;
};
