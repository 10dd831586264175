/*
 * Caps Qt's global thread pool, which limits its other users too.
 */
#include "platform/ui/PaintThreads.h"

#include <QThreadPool>

void KeepPaintingOnOneThread()
{
    QThreadPool::globalInstance()->setMaxThreadCount(1);
}
