#pragma once

#include <atomic>

enum TCommTaskId { ctiForceProg, ctiForceRun, ctiReset, ctiShutDown };

// A one-shot command for the supervision thread. The thread sets Done (and
// Failed when the controller refused it); the caller that queued it reads them.
class TControllerCommTask {
public:
    explicit TControllerCommTask(TCommTaskId id) : Id(id) {}

    const TCommTaskId Id;
    std::atomic<bool> Done{false};
    std::atomic<bool> Failed{false};
};
