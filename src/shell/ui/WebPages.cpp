/*
 * Finds and opens the welcome and help pages as forms of the page area, and sends their browsers
 * to addresses. No page pointer is kept: a lookup asks the page area again, so a page the user
 * closed is simply not found and a new one can be made. While it lives, the object is also
 * registered as the ladder editor's help, whose requests end in ShowHelp.
 */
#include "shell/ui/WebPages.h"

#include "model/library/AvailableBlock.h"
#include "platform/Paths.h"
#include "shell/desktop/HelpPages.h"
#include "shell/ui/FrmHelp.h"
#include "shell/ui/FrmHome.h"
#include "shell/ui/PageArea.h"
#include "shell/ui/WebBrowser.h"

TWebPages::TWebPages(TPageArea &pages) : FPages(pages)
{
    SetLadderHelp(this);
}

TWebPages::~TWebPages()
{
    // Another instance may have registered since; its registration must survive this destructor.
    if (LadderHelp() == this)
        SetLadderHelp(nullptr);
}

bool TWebPages::IsWebPage(const QWidget *form)
{
    return qobject_cast<const TFrmHome *>(form) || qobject_cast<const TFrmHelp *>(form);
}

TFrmHome *TWebPages::CreateStartPage(bool forceActive)
{
    auto *home = new TFrmHome;
    // The handler is looked up when the link is used, so it may be set after the page exists; an
    // unset one does nothing.
    home->OnNewProject = [this] {
        if (OnNewProject)
            OnNewProject();
    };
    home->OnOpenProject = [this] {
        if (OnOpenProject)
            OnOpenProject();
    };
    home->OnOpenThisProject = [this](const QString &file) {
        if (OnOpenThisProject)
            OnOpenThisProject(file);
    };
    const int index = FPages.CreateTab(home);
    if (forceActive)
        FPages.ForceTab(index);
    return home;
}

TFrmHome *TWebPages::GetWebBrowser(bool create, bool forceActive)
{
    if (auto *home = static_cast<TFrmHome *>(FPages.FormOfTypeExists(TFrmHome::staticMetaObject))) {
        if (forceActive)
            FPages.ShowTabForm(home);
        return home;
    }
    return create ? CreateStartPage(forceActive) : nullptr;
}

TWebBrowser *TWebPages::GetCurrentWebBrowser() const
{
    QWidget *active = FPages.ActiveForm();
    if (auto *home = qobject_cast<TFrmHome *>(active))
        return home->Browser();
    if (auto *help = qobject_cast<TFrmHelp *>(active))
        return help->Browser();
    return nullptr;
}

TFrmHelp *TWebPages::GetHelpTab() const
{
    return static_cast<TFrmHelp *>(FPages.FormOfTypeExists(TFrmHelp::staticMetaObject));
}

TWebBrowser *TWebPages::GetHelp()
{
    TFrmHelp *help = GetHelpTab();
    if (!help) {
        help = new TFrmHelp;
        FPages.CreateTab(help);
    }
    return help->Browser();
}

void TWebPages::CloseHelpTab()
{
    if (TFrmHelp *help = GetHelpTab())
        FPages.CloseTabForm(help);
}

void TWebPages::ShowHelp(const QUrl &address)
{
    // GetHelp comes first because it creates a missing page; the GetHelpTab call below then has
    // one to find.
    TWebBrowser *browser = GetHelp();
    browser->Navigate(address);
    FPages.ShowTabForm(GetHelpTab());
}

void TWebPages::Home()
{
    GetWebBrowser(true, true)->FormShow();
}

void TWebPages::SetHomeLanguage()
{
    // CreateStartPage does not look for an existing welcome page, so several can be open and the
    // loop must not stop at the first.
    for (int i = 0; i < FPages.count(); ++i)
        if (auto *home = qobject_cast<TFrmHome *>(FPages.widget(i)))
            home->FormShow();
}

void TWebPages::HoldHome(bool held)
{
    for (int i = 0; i < FPages.count(); ++i)
        if (auto *home = qobject_cast<TFrmHome *>(FPages.widget(i)))
            home->HoldLoads(held);
}

void TWebPages::ShowBlockHelp(const TAvailableBlock &prototype)
{
    // Block help closes an open help page first, whereas ShowContactHelp navigates the one already
    // there.
    CloseHelpTab();
    ShowHelp(HelpPages::Block(ProgramFolder(), HelpPages::BlockPage(prototype)));
}

void TWebPages::ShowContactHelp()
{
    ShowHelp(HelpPages::ContactLogic(ProgramFolder()));
}
