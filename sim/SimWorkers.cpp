/*
 * Runs jobs on detached threads that are started on demand, up to a cap, and end after being idle
 * for a while. Run queues a job and wakes or starts a thread; Work takes jobs in order and runs
 * them without the lock. The queue, the counts and the list of running contexts are shared under
 * FLock.
 */
#include "SimWorkers.h"

#include <algorithm>
#include <chrono>
#include <pthread.h>
#include <sys/resource.h>

TSimWorkers::TSimWorkers(int cap) : FCap(cap > 0 ? cap : Cap())
{
}

// Queued jobs are dropped, but running ones are waited for. The threads are detached and cannot be
// joined, so their count reaching zero is what tells that they are done.
TSimWorkers::~TSimWorkers()
{
    std::unique_lock lock(FLock);
    FEnding = true;
    FJobs.clear();
    FWake.notify_all();
    FDone.wait(lock, [this] { return FThreads == 0; });
}

int TSimWorkers::Cap()
{
    // RLIMIT_NPROC counts the threads of the user's every process, so the
    // system may still refuse one below it: Run then lets the job wait.
    long long cap = MaxThreads;
    rlimit limit{};
    if (::getrlimit(RLIMIT_NPROC, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        cap = std::min<long long>(cap, static_cast<long long>(limit.rlim_cur) - OwnThreads);
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        cap = std::min<long long>(cap, static_cast<long long>(limit.rlim_cur));
    return int(std::max<long long>(cap, 1));
}

TSimWorkers::TStart TSimWorkers::Run(TRun run, void *context)
{
    const std::lock_guard lock(FLock);
    FJobs.push_back({run, context});
    // A woken thread counts as idle until it has the lock, so idle threads are weighed against the
    // whole queue: with one idle and two jobs queued, another thread is needed.
    if (FIdle >= int(FJobs.size())) {
        FWake.notify_one();
        return wsServed;
    }
    if (FThreads < FCap && StartThread())
        return wsServed;
    // A thread that exists takes the job once it is free; with none, the job would stay queued for
    // good, so it is taken back.
    if (FThreads > 0)
        return wsWaiting;
    FJobs.pop_back();
    return wsRefused;
}

size_t TSimWorkers::Waiting() const
{
    const std::lock_guard lock(FLock);
    return FJobs.size() > size_t(FIdle) ? FJobs.size() - size_t(FIdle) : 0;
}

// Afterwards the context is no longer used by a job queued or running before the call. A job must
// not call this for its own context, as it would wait for itself.
void TSimWorkers::Finish(void *context)
{
    std::unique_lock lock(FLock);
    if (std::erase_if(FJobs, [context](const TJob &job) { return job.context == context; }) > 0)
        return;
    FDone.wait(lock,
               [this, context] { return std::find(FRunning.begin(), FRunning.end(), context) == FRunning.end(); });
}

bool TSimWorkers::StartThread()
{
    pthread_attr_t attributes;
    if (::pthread_attr_init(&attributes) != 0)
        return false;
    ::pthread_attr_setstacksize(&attributes, StackSize);
    ::pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    auto work = [](void *workers) -> void * {
        static_cast<TSimWorkers *>(workers)->Work();
        return nullptr;
    };
    pthread_t thread{};
    const bool started = ::pthread_create(&thread, &attributes, work, this) == 0;
    ::pthread_attr_destroy(&attributes);
    // The caller holds FLock, so the new thread cannot enter its loop before it is counted.
    if (started)
        ++FThreads;
    return started;
}

void TSimWorkers::Work()
{
    std::unique_lock lock(FLock);
    for (;;) {
        ++FIdle;
        const bool woken =
            FWake.wait_for(lock, std::chrono::milliseconds(IdleWait), [this] { return FEnding || !FJobs.empty(); });
        --FIdle;
        if (!woken || FEnding)
            break;
        const TJob job = FJobs.front();
        FJobs.pop_front();
        FRunning.push_back(job.context);
        lock.unlock();
        job.run(job.context);
        lock.lock();
        std::erase(FRunning, job.context);
        FDone.notify_all();
    }
    // The last touch of the object: its destructor may go on at once.
    --FThreads;
    FDone.notify_all();
}
