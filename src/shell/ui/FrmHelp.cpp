/*
 * Hosts the program's help in a browser that fills the widget, and passes each new source address
 * to the history, so links followed inside a page are recorded too.
 */
#include "shell/ui/FrmHelp.h"

#include "platform/Paths.h"
#include "platform/Translate.h"
#include "shell/desktop/HelpPages.h"
#include "shell/ui/WebBrowser.h"

#include <QEvent>
#include <QVBoxLayout>

TFrmHelp::TFrmHelp(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmHelp"));
    setWindowTitle(_("Help"));
    WebBrowser1 = new TWebBrowser(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(WebBrowser1);
    // True keeps the browser from loading, so an empty address leaves the current page in place.
    WebBrowser1->BeforeNavigate = [](const QUrl &address) { return address.isEmpty(); };
    connect(WebBrowser1, &QTextBrowser::sourceChanged, this,
            [this](const QUrl &address) { FHistory.NavigateComplete(address.toString()); });
}

void TFrmHelp::NavigateLastUrl()
{
    FHistory.Touch();
    WebBrowser1->Navigate(HelpPages::K7Help(ProgramFolder()));
}

void TFrmHelp::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        setWindowTitle(_("Help"));
    // The base class still gets the event.
    QWidget::changeEvent(event);
}
