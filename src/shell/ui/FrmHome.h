#pragma once

#include <QWidget>
#include <functional>

class TWebBrowser;

// The welcome page: the recent projects and the new- and open-project
// links of the settings folder's page in the interface language. The
// virtual links run workbench commands instead of loading.
class TFrmHome : public QWidget {
    Q_OBJECT

public:
    explicit TFrmHome(QWidget *parent = nullptr);

    TWebBrowser *Browser() const { return WebBrowser1; }
    // Loads the welcome page of the current web language again: at once
    // when the page is on screen, else once it shows (see showEvent).
    void FormShow();
    // While held, loads wait, to be made once when released: the start
    // holds the page while it opens the project of its command line, which
    // puts that project at the head of the recent list.
    void HoldLoads(bool held);
    // The page's file.
    static QString HomeFile();

    std::function<void()> OnNewProject;
    std::function<void()> OnOpenProject;
    std::function<void(const QString &fileName)> OnOpenThisProject;

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool BeforeNavigate(const QUrl &address);
    void Load();
    void LoadIfStale();

    TWebBrowser *WebBrowser1 = nullptr;
    // A load was asked while the page was off screen or held.
    bool FStale = false;
    bool FHeld = false;
};
