#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <vector>

// The threads that serve the simulator's TCP peers. A peer is handed to a
// thread that waits idle, else to a new one while fewer than the cap run;
// a thread that has served its peer waits IdleWait for the next one before
// it ends. So connect/close churn starts no thread per connection, and the
// stacks are small: a peer's work needs little. Past the cap (or when the
// system refuses a thread) a peer waits in line for the next free thread.
//
// A job is a plain function and its context, so that no virtual call is
// made on a thread's state (out of descriptors, the sanitizers' type checks
// cannot open the pipe they probe memory with).
class TSimWorkers {
public:
    using TRun = void (*)(void *context);
    enum TStart { wsServed, wsWaiting, wsRefused };

    static constexpr size_t StackSize = 512 * 1024;
    static constexpr int IdleWait = 10000; // ms
    // Threads that the simulator keeps apart from its peers' (the main
    // thread, the clock, the scripts, the runtime's own).
    static constexpr int OwnThreads = 16;
    static constexpr int MaxThreads = 4096;

    // At most `cap` threads; 0 takes Cap().
    explicit TSimWorkers(int cap = 0);
    // Lets the idle threads go and waits until every thread has ended; no
    // job may run or wait any more.
    ~TSimWorkers();
    TSimWorkers(const TSimWorkers &) = delete;
    TSimWorkers &operator=(const TSimWorkers &) = delete;

    // The cap below the process's limits: no more threads than the process
    // may have besides its own, nor than it has descriptors for peers.
    static int Cap();
    int Limit() const { return FCap; }

    // Runs the job on a thread: at once (wsServed), once a thread is free
    // (wsWaiting: the cap is reached or the system refused a thread), or
    // never (wsRefused: no thread runs and none could be started).
    TStart Run(TRun run, void *context);
    // Jobs waiting for a thread.
    size_t Waiting() const;
    // Takes the job back if it still waits; else waits until it has run.
    // Afterwards no thread touches the context.
    void Finish(void *context);

private:
    struct TJob {
        TRun run;
        void *context;
    };

    void Work();
    bool StartThread();

    const int FCap;
    mutable std::mutex FLock;
    std::condition_variable FWake; // a job or the end
    std::condition_variable FDone; // a job ran, or a thread ended
    std::deque<TJob> FJobs;
    std::vector<void *> FRunning;
    int FThreads = 0;
    int FIdle = 0;
    bool FEnding = false;
};
