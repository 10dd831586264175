#include "platform/HeapReserve.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define K7_GLIBC_RESERVE 1
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

// The reserve is taken in blocks of this size from the allocator's own
// heap: below the size from which it maps an allocation apart, which would
// go back to the system when freed. That size is the one the start leaves
// (PrepareStartHeap).
constexpr qint64 kReserveBlock = qint64(1) << 20;
constexpr int kSeparateMapping = 8 << 20;
// Less is not worth it; more is not what a project needs.
constexpr qint64 kLeastReserve = qint64(8) << 20;
constexpr qint64 kMostReserve = qint64(1) << 30;
// Free memory kept after the reserve ends: twice the size from which
// allocations are mapped apart, the allocator's own rule.
constexpr int kKeptFree = 2 * kSeparateMapping;

} // namespace

THeapReserve::THeapReserve(qint64 bytes)
{
#if defined(K7_GLIBC_RESERVE) && defined(MADV_POPULATE_WRITE)
    // A damaged file may claim anything: never more than a quarter of the
    // memory the system has free.
    const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
    const qint64 spare = qint64(std::max(sysconf(_SC_AVPHYS_PAGES), 0L)) * qint64(page) / 4;
    bytes = std::min({bytes, kMostReserve, spare});
    if (bytes < kLeastReserve)
        return;
    // The blocks come from the heap, and freeing them keeps their pages.
    mallopt(M_MMAP_THRESHOLD, kSeparateMapping);
    mallopt(M_TRIM_THRESHOLD, int(bytes + kSeparateMapping));
    FHeld = true;
    std::vector<void *> blocks;
    blocks.reserve(size_t(bytes / kReserveBlock) + 1);
    for (qint64 taken = 0; taken < bytes; taken += kReserveBlock) {
        void *block = std::malloc(size_t(kReserveBlock));
        if (!block)
            break;
        blocks.push_back(block);
        const uintptr_t first = (uintptr_t(block) + page - 1) & ~(page - 1);
        const uintptr_t end = (uintptr_t(block) + uintptr_t(kReserveBlock)) & ~(page - 1);
        // A system that cannot map them (too old, or short of memory) has
        // the pages mapped one by one as before.
        if (madvise(reinterpret_cast<void *>(first), end - first, MADV_POPULATE_WRITE) != 0)
            break;
    }
    // The last taken first: each joins the free memory above it.
    for (auto block = blocks.rbegin(); block != blocks.rend(); ++block)
        std::free(*block);
#else
    Q_UNUSED(bytes);
#endif
}

THeapReserve::~THeapReserve()
{
#if defined(K7_GLIBC_RESERVE)
    if (FHeld)
        mallopt(M_TRIM_THRESHOLD, kKeptFree);
#endif
}
