/*
 * Holds the pointer to the dialog service in use and implements the scripted service. Each
 * scripted prompt first records itself in Shown, then takes the front entry of the queue for its
 * kind, or falls back to a default or a cancel when that queue is empty. Questions, choices,
 * passwords, paths and modal dialogs queue separately, so their relative order is not checked.
 */
#include "platform/Dialogs.h"

#include "platform/Translate.h"

#include <QObject>

namespace {

IDialogs *gInstalled = nullptr;

// The log is trimmed when the service is fetched, not when a prompt is recorded: 256 entries stay,
// 257 are cleared at the next fetch.
TScriptedDialogs &StandIn()
{
    static TScriptedDialogs standIn;
    // It must never grow without bound in a long batch run.
    if (standIn.Shown.size() > 256)
        standIn.Shown.clear();
    return standIn;
}

} // namespace

QString MessageDlgCaption(TMsgDlgType type)
{
    return type == TMsgDlgType::mtConfirmation ? _("Confirm") : _("Atention");
}

QString MessageDlgButtonCaption(TMsgDlgBtn button)
{
    switch (button) {
    case mbYes:
        return _("Yes");
    case mbNo:
        return _("No");
    case mbAll:
        return _("All");
    case mbCancel:
        return _("Cancel");
    case mbOK:
        break;
    }
    return QString();
}

IDialogs &Dialogs()
{
    return gInstalled ? *gInstalled : StandIn();
}

void SetDialogs(IDialogs *dialogs)
{
    gInstalled = dialogs;
}

TModalResult TScriptedDialogs::MessageDlg(const QString &message, TMsgDlgType type, TMsgDlgButtons buttons)
{
    Shown.push_back({QStringLiteral("question"), MessageDlgCaption(type), message, buttons, {}, -1});
    if (FAnswers.empty())
        return DefaultAnswer;
    const TModalResult answer = FAnswers.front();
    FAnswers.pop_front();
    return answer;
}

int TScriptedDialogs::Choose(const QString &message, TMsgDlgType type, const QStringList &choices, int defaultChoice)
{
    Shown.push_back({QStringLiteral("choice"), MessageDlgCaption(type), message, 0, choices, defaultChoice});
    if (FChoices.empty())
        return DefaultChoice;
    const int index = FChoices.front();
    FChoices.pop_front();
    return index;
}

void TScriptedDialogs::ShowMessage(const QString &message)
{
    Shown.push_back({QStringLiteral("message"), QString(), message, mbOK, {}, -1});
}

bool TScriptedDialogs::InputPassword(const QString &caption, const QString &prompt, QString &password)
{
    Shown.push_back({QStringLiteral("password"), caption, prompt, mbOK | mbCancel, {}, -1});
    if (FPasswords.empty())
        return false;
    // The binding copies the pair, so both parts outlive the pop that follows.
    const auto [given, text] = FPasswords.front();
    FPasswords.pop_front();
    if (given)
        password = text;
    return given;
}

bool TScriptedDialogs::ChoosePath(const QString &kind, const QString &caption, QString &path)
{
    // Records the start value, before an answer overwrites it.
    Shown.push_back({kind, caption, path, mbOK | mbCancel, {}, -1});
    if (FFiles.empty())
        return false;
    const auto [given, text] = FFiles.front();
    FFiles.pop_front();
    if (given)
        path = text;
    return given;
}

// Filter and default extension are ignored: the queued path comes back exactly as the script gave
// it.
bool TScriptedDialogs::OpenFileName(const QString &caption, const QString &, const QString &, QString &fileName)
{
    return ChoosePath(QStringLiteral("open"), caption, fileName);
}

bool TScriptedDialogs::SaveFileName(const QString &caption, const QString &, const QString &, QString &fileName)
{
    return ChoosePath(QStringLiteral("save"), caption, fileName);
}

bool TScriptedDialogs::ChooseFolder(const QString &caption, QString &folder)
{
    return ChoosePath(QStringLiteral("folder"), caption, folder);
}

int TScriptedDialogs::ExecModal(QObject &dialog)
{
    Shown.push_back({QStringLiteral("modal"), dialog.objectName(), dialog.metaObject()->className(), mbOK, {}, -1});
    if (FFillers.empty())
        return 0;
    // Taken out of the queue before it runs, so a filler that opens another modal dialog gets the
    // next entry rather than itself.
    const TFiller filler = std::move(FFillers.front());
    FFillers.pop_front();
    return filler(dialog);
}

QStringList TScriptedDialogs::Texts() const
{
    QStringList texts;
    for (const TShown &s : Shown)
        texts << s.text;
    return texts;
}

// The previous service is saved before the body replaces it. Nested scopes must end in reverse
// order, or an outer one's service would be put back too late.
TDialogsScope::TDialogsScope(IDialogs &dialogs) : FPrevious(gInstalled)
{
    SetDialogs(&dialogs);
}

TDialogsScope::~TDialogsScope()
{
    SetDialogs(FPrevious);
}
