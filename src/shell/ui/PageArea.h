#pragma once

#include <QTabWidget>
#include <functional>

// The page area of the main window: every editor window is a page, found
// again through these operations. A page hosts one window; its caption is
// the window's title. Pages close with their tab's button.
class TPageArea : public QTabWidget {
    Q_OBJECT

public:
    explicit TPageArea(QWidget *parent = nullptr);

    // A new last page hosting the window (made active); an empty page for
    // nullptr. Its index.
    int CreateTab(QWidget *form);
    // Activates the page hosting the window, or creates one.
    void ShowTabForm(QWidget *form);
    void RenameTabForm(QWidget *form, const QString &newName);
    // Copies the window's title to its page.
    void RefreshTabForm(QWidget *form);
    // Closes the window's page: the window is deleted, unless it is marked
    // to survive (KeepOnClose), which is hidden and given back to the area's
    // window.
    void CloseTabForm(QWidget *form);
    bool FormExists(const QWidget *form) const;
    // The window of the first page whose window is exactly of that class.
    QWidget *FormOfTypeExists(const QMetaObject &type) const;
    // The window of the active page, or nullptr.
    QWidget *ActiveForm() const;
    void ForceTab(int index);
    // Closes every page whose window the predicate does not keep (the
    // welcome and help pages stay); pages without a window stay.
    void CloseProjectTabs(const std::function<bool(QWidget *)> &keep = {});

    // Marks a window that closing its page must not delete.
    static void SetKeepOnClose(QWidget *form, bool keep);

signals:
    // The active page changed (the main window updates its bars).
    void ActiveFormChanged(QWidget *form);

private:
    int IndexOfForm(const QWidget *form) const;
};
