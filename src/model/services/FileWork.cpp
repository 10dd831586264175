/*
 * Keeps one runner for the program and sends work through it, or calls the work directly.
 */
#include "model/services/FileWork.h"

namespace {

TFileWorkRunner &Runner()
{
    static TFileWorkRunner runner;
    return runner;
}

} // namespace

void RunFileWork(const std::function<void()> &work)
{
    if (Runner())
        Runner()(work);
    else
        work();
}

void SetFileWorkRunner(TFileWorkRunner runner)
{
    Runner() = std::move(runner);
}
