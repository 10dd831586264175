#pragma once

#include <QObject>
#include <functional>

class QDockWidget;
class QWidget;

// A docked window made on its first use. The panel exists from the start,
// so that layouts place it and the View menu shows and hides it; the window
// in it is built when the panel first shows (the View menu, a layout, a
// tab brought to the front) or when a command first needs it. A start
// then pays only for the panels it shows.
class TDockOnDemand : public QObject {
    Q_OBJECT

public:
    // The panel owns this object and, once built, the window `build`
    // makes (unparented).
    TDockOnDemand(QDockWidget &dock, std::function<QWidget *()> build);

    QDockWidget &Dock() const { return FDock; }
    // The window, built now if it is not yet.
    QWidget &Window() const;
    // The window if it is built, else nullptr.
    QWidget *BuiltWindow() const { return FWindow; }

private:
    QDockWidget &FDock;
    std::function<QWidget *()> FBuild;
    mutable QWidget *FWindow = nullptr;
};

// The same, for a window of a known class.
template <class TForm>
class TDockedForm : public TDockOnDemand {
public:
    TDockedForm(QDockWidget &dock, std::function<TForm *()> build)
        : TDockOnDemand(dock, [build = std::move(build)]() -> QWidget * { return build(); })
    {
    }

    TForm &Form() const { return static_cast<TForm &>(Window()); }
    TForm *Built() const { return static_cast<TForm *>(BuiltWindow()); }
};
