/*
 * Each job has one atomic state, and the compare-exchange from Free to Running lets exactly one
 * thread win it, whether it came through Claim or ClaimNext.
 */
#include "platform/JobClaims.h"

TJobClaims::TJobClaims(size_t jobs) : FCount(jobs), FStates(std::make_unique<std::atomic<int>[]>(jobs))
{
    for (size_t i = 0; i < jobs; ++i)
        FStates[i].store(Free, std::memory_order_relaxed);
}

bool TJobClaims::Claim(size_t job)
{
    int state = Free;
    return FStates[job].compare_exchange_strong(state, Running, std::memory_order_acq_rel);
}

size_t TJobClaims::ClaimNext()
{
    // Jobs already claimed directly are skipped; after Stop the counter starts at FCount, so the
    // loop ends at once.
    for (size_t job = FNext.fetch_add(1, std::memory_order_relaxed); job < FCount;
         job = FNext.fetch_add(1, std::memory_order_relaxed))
        if (Claim(job))
            return job;
    return FCount;
}

void TJobClaims::Done(size_t job)
{
    // Only a waiter that said so is woken.
    if (FStates[job].exchange(Finished, std::memory_order_acq_rel) == Waited)
        FStates[job].notify_all();
}

void TJobClaims::WaitDone(size_t job)
{
    int state = Running;
    // Changes nothing if the job is already Finished; the loop below reads the actual state.
    FStates[job].compare_exchange_strong(state, Waited, std::memory_order_acq_rel);
    while ((state = FStates[job].load(std::memory_order_acquire)) != Finished)
        FStates[job].wait(state, std::memory_order_acquire);
}

void TJobClaims::Stop()
{
    FNext.store(FCount, std::memory_order_relaxed);
}
