/*
 * Builds a panel's window once, when it first shows or is first asked for.
 */
#include "shell/ui/DockOnDemand.h"

#include "shell/commands/CatchBoundary.h"

#include <QDockWidget>

TDockOnDemand::TDockOnDemand(QDockWidget &dock, std::function<QWidget *()> build)
    : QObject(&dock), FDock(dock), FBuild(std::move(build))
{
    connect(&dock, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (visible)
            Guarded([this] { Window(); });
    });
}

QWidget &TDockOnDemand::Window() const
{
    if (!FWindow) {
        QWidget *window = FBuild();
        FDock.setWidget(window);
        // Stored last: if the build throws, the pointer stays null and the next call tries again.
        FWindow = window;
    }
    return *FWindow;
}
