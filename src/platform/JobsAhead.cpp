#include "platform/JobsAhead.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

// The worker threads behind every TJobsAhead, started when first asked for
// and kept until the process ends. They sleep while no set wants help.
// They are threads of their own rather than Qt's pool, so that
// ThreadSanitizer sees every hand-over.
class TSpareWorkers {
public:
    static TSpareWorkers &Instance()
    {
        static TSpareWorkers workers;
        return workers;
    }
    ~TSpareWorkers()
    {
        {
            const std::lock_guard<std::mutex> lock(FLock);
            FClosing = true;
        }
        FQueued.notify_all();
        for (std::thread &thread : FThreads)
            thread.join();
    }

    // Queues the set for up to that many workers, starting the threads
    // missing; sets the helpers it gets (none when no thread starts).
    void Offer(TJobsAhead *set, int helpers)
    {
        {
            const std::lock_guard<std::mutex> lock(FLock);
            helpers = std::min(helpers, TJobsAhead::kMostWorkers);
            while (int(FThreads.size()) < helpers) {
                try {
                    FThreads.emplace_back([this] { Work(); });
                } catch (const std::system_error &) {
                    break;
                }
            }
            set->FHelpers = std::min(helpers, int(FThreads.size()));
            if (set->FHelpers == 0)
                return;
            FQueue.push_back(set);
        }
        FQueued.notify_all();
    }

    // Takes the set out of the queue and waits for the workers at it.
    void Withdraw(TJobsAhead *set)
    {
        std::unique_lock<std::mutex> lock(FLock);
        Forget(set);
        FIdle.wait(lock, [set] { return set->FActive == 0; });
    }

private:
    void Work()
    {
        std::unique_lock<std::mutex> lock(FLock);
        for (;;) {
            TJobsAhead *set = nullptr;
            FQueued.wait(lock, [&] { return FClosing || (set = Wanting()) != nullptr; });
            if (!set)
                return;
            ++set->FActive;
            lock.unlock();
            set->Help();
            lock.lock();
            // Nothing is left to claim in it.
            Forget(set);
            if (--set->FActive == 0)
                FIdle.notify_all();
        }
    }

    // The oldest set that wants another helper.
    TJobsAhead *Wanting() const
    {
        for (TJobsAhead *set : FQueue)
            if (set->FActive < set->FHelpers)
                return set;
        return nullptr;
    }

    void Forget(TJobsAhead *set)
    {
        if (const auto found = std::find(FQueue.begin(), FQueue.end(), set); found != FQueue.end())
            FQueue.erase(found);
    }

    std::mutex FLock;
    std::condition_variable FQueued;
    std::condition_variable FIdle;
    std::deque<TJobsAhead *> FQueue;
    std::vector<std::thread> FThreads;
    bool FClosing = false;
};

TJobsAhead::TJobsAhead(size_t jobs, int helpers, TRun run) : FClaims(jobs), FRun(std::move(run))
{
    if (helpers > 0 && jobs > 0)
        TSpareWorkers::Instance().Offer(this, helpers);
}

TJobsAhead::~TJobsAhead()
{
    FClaims.Stop();
    if (FHelpers > 0)
        TSpareWorkers::Instance().Withdraw(this);
}

void TJobsAhead::Need(size_t job)
{
    if (FClaims.Claim(job)) {
        FRun(job);
        FClaims.Done(job);
    } else {
        FClaims.WaitDone(job);
    }
}

void TJobsAhead::Help()
{
    for (size_t job = FClaims.ClaimNext(); job < FClaims.Count(); job = FClaims.ClaimNext()) {
        FRun(job);
        FClaims.Done(job);
    }
}
