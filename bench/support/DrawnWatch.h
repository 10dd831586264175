#pragma once

#include "bench/support/StartFigures.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <functional>
#include <utility>

// Ends a measured start: on the first paint of a widget `drawn` accepts, it
// prints the start's figures once that paint is done and quits. The
// workbench's start and its anchor are both ended by it, so they are
// measured at the same moment of their first drawing.
class TDrawnWatch : public QObject {
public:
    explicit TDrawnWatch(std::function<bool(QObject *)> drawn) : FDrawn(std::move(drawn)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !FSeen && FDrawn(watched)) {
            FSeen = true;
            // Posted: it runs once this paint is done.
            QTimer::singleShot(0, [] {
                PrintStartDrawn();
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool(QObject *)> FDrawn;
    bool FSeen = false;
};
