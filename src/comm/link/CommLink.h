#pragma once

#include "comm/ports/CommPort.h"
#include "comm/protocol/Lnk05pp.h"

#include <memory>

class TCommInterface;

// A live connection made from a communication interface's settings: a port
// of the interface's kind and a protocol object bound to it. Each job (a
// download, an upload, a supervision thread, a tool) makes its own link in
// the thread that uses it.
class TCommLink {
public:
    // The block length is clamped to 8..192 (192 otherwise), and a time-out
    // of 0 ms or less gives the port's default; the interface keeps its
    // stored values.
    explicit TCommLink(const TCommInterface &settings);
    TCommLink(const TCommLink &) = delete;
    TCommLink &operator=(const TCommLink &) = delete;
    ~TCommLink();

    TCommPort &Port() { return *FPort; }
    TLnk05pp &Protocol() { return FProtocol; }

private:
    std::unique_ptr<TCommPort> FPort;
    TLnk05pp FProtocol;
};

// A protocol loaded for one scope: `Load` when made, `Unload` at the end of
// the scope when the load succeeded.
class TLoadedProtocol {
public:
    explicit TLoadedProtocol(TLnk05pp &protocol) : FProtocol(protocol), FLoaded(protocol.Load()) {}
    TLoadedProtocol(const TLoadedProtocol &) = delete;
    TLoadedProtocol &operator=(const TLoadedProtocol &) = delete;
    ~TLoadedProtocol()
    {
        if (FLoaded)
            FProtocol.Unload();
    }

    bool Loaded() const { return FLoaded; }

private:
    TLnk05pp &FProtocol;
    const bool FLoaded;
};

// The block length a link uses for a stored value.
int LinkBlockLength(int stored);

// Holds a controller's configured interface for one job: a second job on
// the same interface while the first runs is refused with "Connection to
// controller is not available" (a K7Exception).
class TCommJob {
public:
    explicit TCommJob(const TCommInterface &settings);
    TCommJob(const TCommJob &) = delete;
    TCommJob &operator=(const TCommJob &) = delete;
    ~TCommJob();

    TCommLink &Link() { return *FLink; }

private:
    const TCommInterface &FSettings;
    std::unique_ptr<TCommLink> FLink;
};
