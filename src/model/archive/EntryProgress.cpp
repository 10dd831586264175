#include "model/archive/EntryProgress.h"

namespace {

std::atomic<TEntryProgress *> Current{nullptr};

} // namespace

TEntryProgress *EntryProgress()
{
    return Current.load(std::memory_order_acquire);
}

TEntryProgressScope::TEntryProgressScope(TEntryProgress &progress) : FOuter(Current.exchange(&progress))
{
}

TEntryProgressScope::~TEntryProgressScope()
{
    Current.store(FOuter, std::memory_order_release);
}
