#pragma once

#include "comm/online/SupervisoryController.h"

#include <QRecursiveMutex>
#include <QString>
#include <atomic>
#include <memory>
#include <vector>

class ISupervisionNotifier;
class TCommInterface;
class TSupervisoryThread;

// One communication link in supervision: its own copy of the first
// controller's interface, the controllers it serves (controllers on one
// serial port share a link) and the thread that polls them.
class TSupervisoryCommInterface {
public:
    TSupervisoryCommInterface(std::unique_ptr<TCommInterface> commInterface, ISupervisionNotifier *notifier,
                              QString projectFolder);
    TSupervisoryCommInterface(const TSupervisoryCommInterface &) = delete;
    TSupervisoryCommInterface &operator=(const TSupervisoryCommInterface &) = delete;
    ~TSupervisoryCommInterface();

    // Starts the thread and waits, letting events through, until it has
    // connected or given up; the result is whether it is online.
    bool Start();
    // Ends the thread (its end steps run) and waits for it.
    void Stop();

    TSupervisoryController *AddController(TOnlineSession &session);
    void DeleteController(TSupervisoryController *controller);
    int Count() const { return int(Controllers.size()); }

    QRecursiveMutex CSController;
    const std::unique_ptr<TCommInterface> CommInterface;
    ISupervisionNotifier *const Notifier;
    const QString ProjectFolder;
    std::unique_ptr<TSupervisoryThread> Thread;
    std::vector<std::unique_ptr<TSupervisoryController>> Controllers;
    std::atomic<bool> Online{false};
};
