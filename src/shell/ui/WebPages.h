#pragma once

#include "ladder/editing/LadderHelp.h"

#include <QUrl>
#include <functional>

class QWidget;
class TFrmHelp;
class TFrmHome;
class TPageArea;
class TWebBrowser;

// The welcome and help pages of the page area: created when asked for,
// found again while their pages are open, and the instruction help of the
// ladder editor.
class TWebPages : public ILadderHelp {
public:
    explicit TWebPages(TPageArea &pages);
    ~TWebPages() override;
    TWebPages(const TWebPages &) = delete;
    TWebPages &operator=(const TWebPages &) = delete;

    // A welcome page in a new page; activated when `forceActive`.
    TFrmHome *CreateStartPage(bool forceActive);
    // The first welcome page (its page activated when `forceActive`), or a
    // new one when `create`, else nullptr.
    TFrmHome *GetWebBrowser(bool create, bool forceActive);
    // The browser of the active page when it is the welcome or help page.
    TWebBrowser *GetCurrentWebBrowser() const;
    TFrmHelp *GetHelpTab() const;
    // The help page's browser, creating the page when there is none.
    TWebBrowser *GetHelp();
    void CloseHelpTab();
    // The help page, active, showing the address.
    void ShowHelp(const QUrl &address);
    // The welcome page (created and activated when needed) at its page.
    void Home();
    // Reloads every open welcome page in the current web language.
    void SetHomeLanguage();
    // Holds or releases the loads of every open welcome page (see
    // TFrmHome::HoldLoads).
    void HoldHome(bool held);
    // Whether a window is the welcome or the help page (they survive the
    // closing of a project).
    static bool IsWebPage(const QWidget *form);

    // ILadderHelp.
    void ShowBlockHelp(const TAvailableBlock &prototype) override;
    void ShowContactHelp() override;

    // The welcome page's links.
    std::function<void()> OnNewProject;
    std::function<void()> OnOpenProject;
    std::function<void(const QString &fileName)> OnOpenThisProject;

private:
    TPageArea &FPages;
};
