/*
 * Gives the three edit actions their Ctrl keys while the focus is inside the code area, and takes
 * them away otherwise, judging anew at each focus change.
 */
#include "shell/ui/ClipboardShortcuts.h"

#include <QAction>
#include <QApplication>
#include <QWidget>

TClipboardShortcuts::TClipboardShortcuts(QAction &cut, QAction &copy, QAction &paste,
                                         std::function<QWidget *()> codeArea, QObject *parent)
    : QObject(parent), FCut(cut), FCopy(copy), FPaste(paste), FCodeArea(std::move(codeArea))
{
    connect(qApp, &QApplication::focusChanged, this, [this] { Update(); });
    SetResponsive(false);
}

void TClipboardShortcuts::Update()
{
    QWidget *area = FCodeArea();
    QWidget *focus = QApplication::focusWidget();
    // isAncestorOf is false for the widget itself, so the area needs its own comparison.
    SetResponsive(area && focus && (focus == area || area->isAncestorOf(focus)));
}

void TClipboardShortcuts::SetResponsive(bool responsive)
{
    const auto key = [responsive](Qt::Key letter) {
        // An empty sequence clears the shortcut; the action stays enabled.
        return responsive ? QKeySequence(Qt::CTRL | letter) : QKeySequence();
    };
    FCut.setShortcut(key(Qt::Key_X));
    FCopy.setShortcut(key(Qt::Key_C));
    FPaste.setShortcut(key(Qt::Key_V));
}
