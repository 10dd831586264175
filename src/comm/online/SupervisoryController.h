#pragma once

#include "comm/supervision/SupervisionFrame.h"
#include "comm/supervision/Tags.h"

#include <atomic>

class TController;
class TSupervisoryCommInterface;

enum TSupControllerStatus { scsGetInfo, scsScanning, scsError };

// One supervised controller: its tags and read frames, and whether its
// identity has been confirmed.
class TSupervisoryController {
public:
    TSupervisoryController(TController *controller, TSupervisoryCommInterface *parent)
        : Controller(controller), Parent(parent)
    {
    }

    TController *const Controller;
    TSupervisoryCommInterface *const Parent;
    TTags Tags;
    TSupervisionFrames Frames;
    bool UpdateFrames = true;
    std::atomic<TSupControllerStatus> scStatus{scsGetInfo};
    // The answer to the checksum question, applied on the pass after it
    // came: -1 none yet, 0 No, 1 Yes. `Asked` keeps it from being asked twice.
    std::atomic<int> Answer{-1};
    bool Asked = false;
};
