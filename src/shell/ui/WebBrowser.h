#pragma once

#include <QTextBrowser>
#include <functional>

// The browser of the welcome and help pages: local HTML with the history
// that Back, Forward and Refresh use. A page may be made from a template
// (the welcome page fills its template whenever it is loaded), and every
// requested address passes BeforeNavigate first, which may keep it from
// loading.
class TWebBrowser : public QTextBrowser {
    Q_OBJECT

public:
    explicit TWebBrowser(QWidget *parent = nullptr);

    // True cancels the navigation to the address.
    std::function<bool(const QUrl &address)> BeforeNavigate;
    // The HTML of a page made rather than read (empty: read the file).
    std::function<QString(const QUrl &address)> MakePage;

    void Navigate(const QUrl &address);
    QVariant loadResource(int type, const QUrl &name) override;

private:
    void LinkClicked(const QUrl &address);
};
