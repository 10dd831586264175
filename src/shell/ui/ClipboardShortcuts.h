#pragma once

#include <QObject>
#include <functional>

class QAction;
class QWidget;

// Ctrl+C, Ctrl+V and Ctrl+X belong to the edit actions only while the
// keyboard is in a ladder editor's code area: anywhere else (the inspector,
// the variable grids, a search box) they stay plain text keys of the widget
// that has the focus.
class TClipboardShortcuts : public QObject {
    Q_OBJECT
public:
    // codeArea answers the code area of the ladder editor shown, or nullptr.
    TClipboardShortcuts(QAction &cut, QAction &copy, QAction &paste, std::function<QWidget *()> codeArea,
                        QObject *parent);

    // Follows the focus widget; also called when the shown page changes.
    void Update();

private:
    void SetResponsive(bool responsive);

    QAction &FCut;
    QAction &FCopy;
    QAction &FPaste;
    std::function<QWidget *()> FCodeArea;
};
