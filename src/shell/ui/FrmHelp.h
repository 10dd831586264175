#pragma once

#include "shell/desktop/HelpHistory.h"

#include <QWidget>

class TWebBrowser;

// The help page: the program's help under help/pt, with the address of the
// last page completed.
class TFrmHelp : public QWidget {
    Q_OBJECT

public:
    explicit TFrmHelp(QWidget *parent = nullptr);

    TWebBrowser *Browser() const { return WebBrowser1; }
    const THelpHistory &History() const { return FHistory; }
    // Goes to the help's start page (after the page area was docked again).
    void NavigateLastUrl();

protected:
    void changeEvent(QEvent *event) override;

private:
    TWebBrowser *WebBrowser1 = nullptr;
    THelpHistory FHistory;
};
