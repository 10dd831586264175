/*
 * Takes link handling away from QTextBrowser, so that clicks pass through Navigate and its
 * BeforeNavigate hook, while MakePage can supply the HTML of a page.
 */
#include "shell/ui/WebBrowser.h"

#include <QTextDocument>

TWebBrowser::TWebBrowser(QWidget *parent) : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &TWebBrowser::LinkClicked);
}

void TWebBrowser::Navigate(const QUrl &address)
{
    // A true result stops the navigation; the hook is asked first, so it sees empty addresses too.
    if (BeforeNavigate && BeforeNavigate(address))
        return;
    if (address.isEmpty())
        return;
    setSource(address);
}

void TWebBrowser::LinkClicked(const QUrl &address)
{
    // A link inside the page shown: only its anchor moves.
    const QUrl here = source();
    // A bare "#part" scrolls without asking BeforeNavigate.
    if (address.isRelative() && address.path().isEmpty() && address.hasFragment()) {
        scrollToAnchor(address.fragment());
        return;
    }
    Navigate(here.resolved(address));
}

QVariant TWebBrowser::loadResource(int type, const QUrl &name)
{
    if (type == QTextDocument::HtmlResource && MakePage) {
        const QString html = MakePage(name);
        // An empty result falls back to the normal loading.
        if (!html.isEmpty())
            return html;
    }
    return QTextBrowser::loadResource(type, name);
}
