#pragma once

#include "comm/supervision/SupervisionFrame.h"
#include "comm/supervision/Tags.h"

#include <atomic>
#include <memory>

class TController;
class TSupervisoryCommInterface;

enum TSupControllerStatus { scsGetInfo, scsScanning, scsError };

// The checksum question of one supervised controller, shared between the
// polling thread that asks it and the user-interface thread that answers:
// either side may outlive the other.
struct TSupervisionQuestion {
    // -1 none yet, 0 No, 1 Yes.
    std::atomic<int> Answer{-1};
    // The controller left supervision: the question is not shown any more.
    std::atomic<bool> Cancelled{false};
};

// One supervised controller: its tags and read frames, and whether its
// identity has been confirmed.
class TSupervisoryController {
public:
    TSupervisoryController(TController *controller, TSupervisoryCommInterface *parent)
        : Controller(controller), Parent(parent)
    {
    }
    TSupervisoryController(const TSupervisoryController &) = delete;
    TSupervisoryController &operator=(const TSupervisoryController &) = delete;
    ~TSupervisoryController() { Question->Cancelled = true; }

    TController *const Controller;
    TSupervisoryCommInterface *const Parent;
    TTags Tags;
    TSupervisionFrames Frames;
    bool UpdateFrames = true;
    std::atomic<TSupControllerStatus> scStatus{scsGetInfo};
    // The checksum question, applied on the pass after its answer came;
    // `Asked` keeps it from being asked twice.
    const std::shared_ptr<TSupervisionQuestion> Question = std::make_shared<TSupervisionQuestion>();
    bool Asked = false;
};
