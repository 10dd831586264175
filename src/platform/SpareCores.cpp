#include "platform/SpareCores.h"

#include <QThread>
#include <algorithm>

int SpareCores()
{
    // Qt counts the cores of the calling thread's affinity.
    return std::max(0, QThread::idealThreadCount() - 1);
}
