#pragma once

#include <QObject>
#include <functional>

// Ctrl with the mouse wheel over a ladder editor zooms it, as in most
// programs: a filter on the application that turns the wheel's notches
// into zoom steps (+1 a notch away from the user, -1 towards) and keeps the
// editor from scrolling meanwhile.
class TZoomWheel : public QObject {
public:
    TZoomWheel(std::function<void(int step)> zoom, QObject *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void(int)> FZoom;
    // Finer wheels add up until they make a notch.
    int FDelta = 0;
};
