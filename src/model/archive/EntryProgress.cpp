/*
 * Keeps one process-wide pointer to the progress being counted; scopes nest, each putting back on
 * destruction the pointer it displaced.
 */
#include "model/archive/EntryProgress.h"

namespace {

std::atomic<TEntryProgress *> CurrentProgress{nullptr};

} // namespace

TEntryProgress *EntryProgress()
{
    return CurrentProgress.load(std::memory_order_acquire);
}

TEntryProgressScope::TEntryProgressScope(TEntryProgress &progress) : FOuter(CurrentProgress.exchange(&progress))
{
}

TEntryProgressScope::~TEntryProgressScope()
{
    CurrentProgress.store(FOuter, std::memory_order_release);
}
