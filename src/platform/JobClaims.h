#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

// Jobs numbered 0 .. Count()-1 that worker threads and the thread needing
// their results may all run: each runs once, by whoever claims it first.
// The thread that needs a job's result runs it itself when no worker has
// started it, so it never waits for a worker that a busy machine has not
// scheduled yet; it waits only for a job a worker is running. Finishing a
// job no one waits for costs an atomic exchange: no lock, no system call.
class TJobClaims {
public:
    explicit TJobClaims(size_t jobs);

    size_t Count() const { return FCount; }
    // True when the caller has claimed the job: it runs it, then calls Done.
    bool Claim(size_t job);
    // For a worker: the next job it claimed, in order; Count() when none is
    // left to claim.
    size_t ClaimNext();
    void Done(size_t job);
    // Until the job that another thread claimed is done.
    void WaitDone(size_t job);
    // Workers claim nothing more (the jobs left run when they are needed).
    void Stop();

private:
    enum : int { Free, Running, Waited, Finished };

    size_t FCount;
    std::unique_ptr<std::atomic<int>[]> FStates;
    std::atomic<size_t> FNext{0};
};
