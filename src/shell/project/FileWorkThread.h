#pragma once

#include <functional>

// Runs the long part of an open or a save (see RunFileWork) on a thread of
// its own while the window thread turns its event loop: the window repaints
// and its timers run; user input waits until the work is done. What the
// work asks of the window meanwhile is answered on the window thread: the
// dialogs and the message lines are passed over; the project tree and the
// library window, which the command fills once the work is done, are left
// alone. Work started off the window thread runs in place.
class TFileWorkThread {
public:
    // From this long on, the progress shows.
    static constexpr int ProgressDelayMs = 300;

    // The entries read or written and those the file held (0: unknown),
    // called on the window thread every 100 ms from ProgressDelayMs on.
    std::function<void(int done, int total)> OnProgress;
    // The progress shown ends.
    std::function<void()> OnProgressEnd;

    // Whether work runs now: other file commands wait for it.
    bool Running() const { return FRunning; }
    // Runs the work; what it throws is thrown here, on the window thread.
    void Run(const std::function<void()> &work);

private:
    void RunAside(const std::function<void()> &work);

    bool FRunning = false;
};
