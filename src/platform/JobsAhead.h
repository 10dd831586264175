#pragma once

#include "platform/JobClaims.h"

#include <cstddef>
#include <functional>

// Jobs 0 .. n-1 run ahead by spare worker threads while the thread that
// owns them goes on, and run by the owner itself when it needs one no
// worker has started (TJobClaims). The workers are threads kept for the
// whole process and shared by every set of jobs: starting threads for each
// set, and their leaving, cost more than the jobs on a busy machine. The
// owner's thread must be the only one to call Need and to destroy the set.
class TJobsAhead {
public:
    // `run` runs one job. At most `helpers` workers help; none asks nothing
    // of the workers.
    using TRun = std::function<void(size_t job)>;
    // The most workers there are.
    static constexpr int kMostWorkers = 8;
    TJobsAhead(size_t jobs, int helpers, TRun run);
    // The workers take no more of its jobs; waits for those at work on one.
    ~TJobsAhead();
    TJobsAhead(const TJobsAhead &) = delete;
    TJobsAhead &operator=(const TJobsAhead &) = delete;

    // Once it returns, the job has run.
    void Need(size_t job);

private:
    friend class TSpareWorkers;
    // On a worker: runs the jobs left to claim.
    void Help();

    TJobClaims FClaims;
    TRun FRun;
    int FHelpers = 0;
    // Workers at work on it, guarded by the workers' lock.
    int FActive = 0;
};
