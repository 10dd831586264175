#pragma once

#include <QObject>
#include <QTimer>
#include <sys/types.h>

class QSocketNotifier;

// The simulator the workbench started ends with the workbench: a
// workbench killed or crashed sends no shutdown, and nothing else would end
// the simulator, which goes on scanning. The whole process is watched, not
// the thread that started the simulator: that thread may end long before
// the workbench does.
class TSimParentWatch : public QObject {
    Q_OBJECT

public:
    explicit TSimParentWatch(QObject *parent = nullptr);
    ~TSimParentWatch() override;

    // Watches the process of that id, which must be the simulator's parent;
    // Gone follows (from the event loop) once it has ended, at once when it
    // is not the parent any more (it ended before the watch began).
    void Watch(pid_t parent);

signals:
    void Gone();

private:
    void Check();

    pid_t FParent = 0;
    int FDescriptor = -1;
    QSocketNotifier *FNotifier = nullptr;
    QTimer FPoll;
};
