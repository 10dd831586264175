#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

class QObject;

// The model never opens a window itself: every question, message and
// prompt goes through this service. The workbench installs one that shows
// real dialogs; tests and the batch build install a scripted one.

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn : unsigned {
    mbYes = 1u << 0,
    mbNo = 1u << 1,
    mbOK = 1u << 2,
    mbCancel = 1u << 3,
    mbAll = 1u << 4,
};
using TMsgDlgButtons = unsigned;

// What a question returns: the button pressed.
enum class TModalResult { mrNone, mrYes, mrNo, mrOk, mrCancel, mrAll };

class IDialogs {
public:
    virtual ~IDialogs() = default;

    // The one question dialog: captioned "Confirm" for a confirmation and
    // "Atention" otherwise, with the chosen buttons.
    virtual TModalResult MessageDlg(const QString &message, TMsgDlgType type, TMsgDlgButtons buttons) = 0;
    // A question of the same caption whose buttons carry the `choices`,
    // Enter pressing the one at `defaultChoice` and Escape the last: the
    // index of the one pressed, or -1 when the dialog was closed without one.
    virtual int Choose(const QString &message, TMsgDlgType type, const QStringList &choices, int defaultChoice) = 0;
    // A plain message box with an OK button.
    virtual void ShowMessage(const QString &message) = 0;
    // Asks for a password; false when the user cancelled.
    virtual bool InputPassword(const QString &caption, const QString &prompt, QString &password) = 0;

    // File and folder choosers. `filter` is "Text (*.ext)|*.EXT" pairs as the
    // actions give them; `defaultExt` (no dot) is appended to a name typed
    // without extension. `fileName`/`folder` carry the start value in and
    // the choice out; false when the user cancelled.
    virtual bool OpenFileName(const QString &caption, const QString &filter, const QString &defaultExt,
                              QString &fileName) = 0;
    virtual bool SaveFileName(const QString &caption, const QString &filter, const QString &defaultExt,
                              QString &fileName) = 0;
    virtual bool ChooseFolder(const QString &caption, QString &folder) = 0;
    // Runs a modal dialog (a QDialog built by a window) and returns its
    // result code; tests fill the dialog instead and never enter exec().
    virtual int ExecModal(QObject &dialog) = 0;
};

// The caption that the question dialog carries for a dialog type.
QString MessageDlgCaption(TMsgDlgType type);
// The translated caption of a Yes, No, All or Cancel button; the null
// string for the others, which keep the platform's own caption.
QString MessageDlgButtonCaption(TMsgDlgBtn button);

// The service in use. Without an installed one, a scripted service with no
// answers stands in: it answers every question with its default and shows
// nothing, so no core code ever blocks.
IDialogs &Dialogs();
// Installs a service (not owned); nullptr restores the stand-in.
void SetDialogs(IDialogs *dialogs);

// Answers from a script and records what was asked, for tests and batch runs.
class TScriptedDialogs : public IDialogs {
public:
    struct TShown {
        QString kind; // "question", "message", "password", "open", "save", "folder" or "modal"
        QString caption;
        QString text;
        TMsgDlgButtons buttons = 0;
        QStringList choices;    // the buttons of a "choice"
        int defaultChoice = -1; // and the one Enter presses
    };

    // Queues answers; questions take them in order. Without one left, a
    // question answers `DefaultAnswer` and a password prompt is cancelled.
    void Answer(TModalResult result) { FAnswers.push_back(result); }
    // Answers the next Choose with the index of a choice (-1: closed).
    void AnswerChoice(int index) { FChoices.push_back(index); }
    void AnswerPassword(const QString &password) { FPasswords.push_back({true, password}); }
    void CancelPassword() { FPasswords.push_back({false, QString()}); }
    // Answers the next file or folder chooser with a path, or cancels it.
    void AnswerFile(const QString &path) { FFiles.push_back({true, path}); }
    void CancelFile() { FFiles.push_back({false, QString()}); }
    // Fills the next modal dialog and returns its result code; without one
    // left a modal dialog is rejected (0) untouched.
    using TFiller = std::function<int(QObject &dialog)>;
    void FillModal(TFiller filler) { FFillers.push_back(std::move(filler)); }

    TModalResult DefaultAnswer = TModalResult::mrNo;
    // What Choose answers without a queued choice: the dialog closed.
    int DefaultChoice = -1;
    std::vector<TShown> Shown;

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

    QStringList Texts() const;
    int PendingAnswers() const
    {
        return int(FAnswers.size() + FChoices.size() + FPasswords.size() + FFiles.size() + FFillers.size());
    }

private:
    bool ChoosePath(const QString &kind, const QString &caption, QString &path);

    std::deque<TModalResult> FAnswers;
    std::deque<int> FChoices;
    std::deque<std::pair<bool, QString>> FPasswords;
    std::deque<std::pair<bool, QString>> FFiles;
    std::deque<TFiller> FFillers;
};

// Installs a service for the lifetime of a scope and restores the previous.
class TDialogsScope {
public:
    explicit TDialogsScope(IDialogs &dialogs);
    ~TDialogsScope();
    TDialogsScope(const TDialogsScope &) = delete;
    TDialogsScope &operator=(const TDialogsScope &) = delete;

private:
    IDialogs *FPrevious;
};
