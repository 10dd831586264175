/*
 * Consumes Ctrl+wheel events inside a ladder editor and calls the zoom callback once per whole
 * notch; other events pass on.
 */
#include "shell/ui/ZoomWheel.h"

#include "ladder/ui/FrmLadder.h"

#include <QWheelEvent>

namespace {

bool InsideLadderEditor(QObject *object)
{
    // The wheel event may arrive at a child widget of the editor, so the parents are searched too.
    for (auto *widget = qobject_cast<QWidget *>(object); widget; widget = widget->parentWidget())
        if (qobject_cast<TFrmLadder *>(widget))
            return true;
    return false;
}

} // namespace

TZoomWheel::TZoomWheel(std::function<void(int step)> zoom, QObject *parent) : QObject(parent), FZoom(std::move(zoom))
{
}

bool TZoomWheel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Wheel)
        return QObject::eventFilter(watched, event);
    const auto *wheel = static_cast<QWheelEvent *>(event);
    if (!(wheel->modifiers() & Qt::ControlModifier) || !InsideLadderEditor(watched))
        return QObject::eventFilter(watched, event);
    constexpr int Notch = 120; // eighths of a degree
    FDelta += wheel->angleDelta().y();
    // Division truncates towards zero, keeping the remainder's sign: 150 gives one step and leaves
    // 30, -150 gives one step back and leaves -30.
    const int notches = FDelta / Notch;
    FDelta -= notches * Notch;
    for (int i = 0; i < std::abs(notches); ++i)
        FZoom(notches > 0 ? 1 : -1);
    event->accept();
    return true;
}
