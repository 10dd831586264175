/*
 * Queues a press and then a release, so the call returns before the receiver handles either;
 * without a target nothing is posted.
 */
#include "model/services/KeyInjection.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>

void SimulateKeyPress(int key, Qt::KeyboardModifiers shift, bool extended, QObject *receiver)
{
    Q_UNUSED(extended);
    QObject *target = receiver ? receiver : QGuiApplication::focusObject();
    if (!target)
        return;
    // The event queue takes ownership of posted events.
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, shift));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, shift));
}
