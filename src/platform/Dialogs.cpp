#include "platform/Dialogs.h"

#include "platform/Translate.h"

namespace {

IDialogs *gInstalled = nullptr;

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
    Shown.push_back({QStringLiteral("question"), MessageDlgCaption(type), message, buttons});
    if (FAnswers.empty())
        return DefaultAnswer;
    const TModalResult answer = FAnswers.front();
    FAnswers.pop_front();
    return answer;
}

void TScriptedDialogs::ShowMessage(const QString &message)
{
    Shown.push_back({QStringLiteral("message"), QString(), message, mbOK});
}

bool TScriptedDialogs::InputPassword(const QString &caption, const QString &prompt, QString &password)
{
    Shown.push_back({QStringLiteral("password"), caption, prompt, mbOK | mbCancel});
    if (FPasswords.empty())
        return false;
    const auto [given, text] = FPasswords.front();
    FPasswords.pop_front();
    if (given)
        password = text;
    return given;
}

QStringList TScriptedDialogs::Texts() const
{
    QStringList texts;
    for (const TShown &s : Shown)
        texts << s.text;
    return texts;
}

TDialogsScope::TDialogsScope(IDialogs &dialogs) : FPrevious(gInstalled)
{
    SetDialogs(&dialogs);
}

TDialogsScope::~TDialogsScope()
{
    SetDialogs(FPrevious);
}
