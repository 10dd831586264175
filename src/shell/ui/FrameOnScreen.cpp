/*
 * Moves, and if need be shrinks, a window once its frame is known, so that the frame fits the
 * screen. The event filter calls Fit() while FArmed is set, and the first true result disarms it.
 * Arm() starts this again.
 */
#include "shell/ui/FrameOnScreen.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

TFrameOnScreen::TFrameOnScreen(QWidget &window) : QObject(&window), FWindow(window)
{
    FWindow.installEventFilter(this);
}

void TFrameOnScreen::Arm()
{
    FArmed = !(FWindow.isVisible() && Fit());
}

bool TFrameOnScreen::eventFilter(QObject *watched, QEvent *event)
{
    // The window's handle exists once it is shown; its exposure comes after
    // the window manager took it.
    if (watched == &FWindow && event->type() == QEvent::Show && !FWatchingHandle && FWindow.windowHandle()) {
        FWindow.windowHandle()->installEventFilter(this);
        FWatchingHandle = true;
    }
    const QEvent::Type type = event->type();
    const bool check = type == QEvent::Show || type == QEvent::Expose || type == QEvent::Move || type == QEvent::Resize;
    if (FArmed && check && FWindow.isVisible() && Fit())
        FArmed = false;
    return QObject::eventFilter(watched, event);
}

bool TFrameOnScreen::Fit()
{
    const QRect inside = FWindow.geometry();
    const QRect frame = FWindow.frameGeometry();
    // Equal rectangles count as "not framed yet", which keeps the check armed.
    if (frame == inside)
        return false;
    const QScreen *screen = FWindow.screen();
    if (!screen || FWindow.isMaximized() || FWindow.isFullScreen())
        return true;
    const QRect available = screen->availableGeometry();
    if (available.contains(frame))
        return true;
    const QMargins margins(inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
                           frame.bottom() - inside.bottom());
    // Bounding the size first keeps each clamp's upper limit from falling below its lower one.
    // With available pixels 0 to 1919 and a frame 800 wide, left is held within 0 to 1120.
    QRect fitted(frame.topLeft(), frame.size().boundedTo(available.size()));
    fitted.moveLeft(std::clamp(fitted.left(), available.left(), available.right() + 1 - fitted.width()));
    fitted.moveTop(std::clamp(fitted.top(), available.top(), available.bottom() + 1 - fitted.height()));
    // setGeometry() takes the window's inside, so the frame's margins come off again.
    FWindow.setGeometry(fitted.marginsRemoved(margins));
    return true;
}
