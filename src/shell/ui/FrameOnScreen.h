#pragma once

#include <QObject>

class QWidget;

// Keeps a top-level window's frame, its title bar included, inside the
// screen's available area. A geometry set (or a layout's geometry restored)
// before the window manager framed the window places the window's inside
// there, and the frame the manager adds around it would reach above the
// screen. The frame is checked when the window is shown, exposed, moved or
// resized, until the manager has framed it; then the user's own moves are
// left alone.
class TFrameOnScreen : public QObject {
public:
    explicit TFrameOnScreen(QWidget &window);

    // Checks again, now when the window shows and is framed, else when it
    // next is (a layout was applied).
    void Arm();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Moves (and if need be shrinks) the window so that its frame fits;
    // false while the window has no frame yet.
    bool Fit();

    QWidget &FWindow;
    bool FArmed = true;
    bool FWatchingHandle = false;
};
