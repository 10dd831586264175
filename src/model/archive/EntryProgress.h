#pragma once

#include <atomic>

// How many entries of a project file the running open or save has read or
// written, beside how many the file held when it was opened: counted by the
// archive on whatever thread it works, read by the window that shows it.
class TEntryProgress {
public:
    int Done() const { return FDone.load(std::memory_order_relaxed); }
    // 0 while unknown (a file being created).
    int Total() const { return FTotal.load(std::memory_order_relaxed); }
    void SetTotal(int total) { FTotal.store(total, std::memory_order_relaxed); }
    void Step() { FDone.fetch_add(1, std::memory_order_relaxed); }

private:
    std::atomic<int> FDone{0};
    std::atomic<int> FTotal{0};
};

// The progress being counted, or nullptr when nobody watches (the batch
// build, the tools): the archives count into it.
TEntryProgress *EntryProgress();

// Counts into `progress` for the lifetime of a scope.
class TEntryProgressScope {
public:
    explicit TEntryProgressScope(TEntryProgress &progress);
    ~TEntryProgressScope();
    TEntryProgressScope(const TEntryProgressScope &) = delete;
    TEntryProgressScope &operator=(const TEntryProgressScope &) = delete;

private:
    TEntryProgress *FOuter;
};
