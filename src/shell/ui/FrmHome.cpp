#include "shell/ui/FrmHome.h"

#include "model/settings/Folders.h"
#include "platform/Translate.h"
#include "shell/desktop/LanguageChoice.h"
#include "shell/desktop/WelcomeLinks.h"
#include "shell/desktop/WelcomePage.h"
#include "shell/ui/WebBrowser.h"

#include <QEvent>
#include <QFileInfo>
#include <QVBoxLayout>

TFrmHome::TFrmHome(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmHome"));
    setWindowTitle(_("Welcome Page"));
    WebBrowser1 = new TWebBrowser(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(WebBrowser1);
    WebBrowser1->BeforeNavigate = [this](const QUrl &address) { return BeforeNavigate(address); };
    WebBrowser1->MakePage = [](const QUrl &address) {
        // Only the welcome page itself is filled; its other pages are read.
        if (!address.isLocalFile() || QFileInfo(address.toLocalFile()).fileName() != QStringLiteral("index.htm"))
            return QString();
        return TWelcomePage::Html(Folders().SettingsFolder, CurrentWebLanguage());
    };
    FormShow();
}

QString TFrmHome::HomeFile()
{
    return TWelcomePage::TemplateFile(Folders().SettingsFolder, CurrentWebLanguage());
}

void TFrmHome::FormShow()
{
    if (isVisible() && !FHeld)
        Load();
    else
        FStale = true;
}

void TFrmHome::HoldLoads(bool held)
{
    FHeld = held;
    LoadIfStale();
}

void TFrmHome::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Filled once the loop turns, when the window's layout has given the
    // page its size: loading lays the page's tables out, with their fonts,
    // and every width the start's layout passes through on the way (a tab
    // shown before its tab widget is laid out, a scroll bar coming and
    // going) would lay them out again. The window's first paint comes
    // after it: Qt posts it at a lower priority.
    if (FStale)
        QMetaObject::invokeMethod(this, &TFrmHome::LoadIfStale, Qt::QueuedConnection);
}

void TFrmHome::LoadIfStale()
{
    if (FStale && isVisible() && !FHeld)
        Load();
}

void TFrmHome::Load()
{
    FStale = false;
    const QUrl home = QUrl::fromLocalFile(HomeFile());
    if (WebBrowser1->source() == home)
        WebBrowser1->reload();
    else
        WebBrowser1->Navigate(home);
}

bool TFrmHome::BeforeNavigate(const QUrl &address)
{
    const TWelcomeLink link = TWelcomeLink::Classify(address.toString());
    switch (link.Kind) {
    case TWelcomeLink::NewProject:
        if (OnNewProject)
            OnNewProject();
        return true;
    case TWelcomeLink::OpenProject:
        if (OnOpenProject)
            OnOpenProject();
        return true;
    case TWelcomeLink::OpenThisProject:
        if (OnOpenThisProject)
            OnOpenThisProject(link.FileName);
        return true;
    case TWelcomeLink::Other:
        break;
    }
    return false;
}

void TFrmHome::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        setWindowTitle(_("Welcome Page"));
    QWidget::changeEvent(event);
}
