#pragma once

#include "comm/online/OnlineSession.h"
#include "comm/supervision/SupervisionFrame.h"

#include <atomic>
#include <memory>

class TController;
class TSupervisoryCommInterface;

enum TSupControllerStatus { scsGetInfo, scsScanning, scsError };

// The answer to the checksum question of one supervised controller: the
// polling thread keeps it while it asks with no lock held, as the controller
// may leave supervision meanwhile.
struct TSupervisionQuestion {
    // -1 none yet, 0 No, 1 Yes.
    std::atomic<int> Answer{-1};
};

// One supervised controller in its link: its session (with the tags the
// windows registered), the read frames made of those tags, and whether its
// identity has been confirmed.
class TSupervisoryController {
public:
    TSupervisoryController(TOnlineSession &session, TSupervisoryCommInterface *parent)
        : Session(session), Controller(&session.Controller()), Parent(parent)
    {
    }
    TSupervisoryController(const TSupervisoryController &) = delete;
    TSupervisoryController &operator=(const TSupervisoryController &) = delete;

    TOnlineSession &Session;
    TController *const Controller;
    TSupervisoryCommInterface *const Parent;
    TSupervisionFrames Frames;
    bool UpdateFrames = true;
    std::atomic<TSupControllerStatus> scStatus{scsGetInfo};
    // The checksum question, applied on the pass after its answer came;
    // `Asked` keeps it from being asked twice.
    const std::shared_ptr<TSupervisionQuestion> Question = std::make_shared<TSupervisionQuestion>();
    bool Asked = false;
    // Passes whose frames were read, each after the pass wrote what was
    // queued before it: a value queued when this read N stands in the
    // controller's memory once it reads more than N.
    std::atomic<quint64> PassesRead{0};
};
