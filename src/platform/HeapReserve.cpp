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
// A block filled whole is worth one call for its pages from this size.
constexpr qint64 kLeastMapped = qint64(256) << 10;
// Free memory kept after the reserve ends: twice the size from which
// allocations are mapped apart, the allocator's own rule.
constexpr int kKeptFree = 2 * kSeparateMapping;

#if defined(K7_GLIBC_RESERVE) && defined(MADV_POPULATE_WRITE)
// The size of the pages the system maps a whole aligned range of at once
// where it is asked to (x86-64 and most others).
constexpr uintptr_t kLargePage = uintptr_t(2) << 20;
// Gathers the pages of a range into large pages at once (Linux 6.1);
// older C library headers do not name it.
#ifdef MADV_COLLAPSE
constexpr int kCollapseAdvice = MADV_COLLAPSE;
#else
constexpr int kCollapseAdvice = 25;
#endif

// An address range of the heap, bounds aligned to `unit`.
struct TReservedSpan {
    uintptr_t First;
    uintptr_t End;
};

TReservedSpan InnerSpan(uintptr_t first, uintptr_t end, uintptr_t unit)
{
    return {(first + unit - 1) & ~(unit - 1), end & ~(unit - 1)};
}

// The blocks as the ranges of the heap they cover: blocks taken one after
// the other lie one after the other, split by the allocator's few bytes of
// bookkeeping, and join into one range.
std::vector<TReservedSpan> JoinedSpans(std::vector<void *> blocks, uintptr_t page)
{
    std::sort(blocks.begin(), blocks.end());
    std::vector<TReservedSpan> spans;
    for (void *block : blocks) {
        const auto first = reinterpret_cast<uintptr_t>(block);
        const uintptr_t end = first + uintptr_t(kReserveBlock);
        if (!spans.empty() && first - spans.back().End < page)
            spans.back().End = end;
        else
            spans.push_back({first, end});
    }
    return spans;
}

// Maps the pages of the range in one go; false when the system cannot (too
// old, or short of memory): the pages then come one by one as they are
// touched, as without a reserve. On a virtual machine the first touch of
// each small page costs microseconds even once it is mapped, about as much
// as a large page whole, so the aligned stretch of the range is asked for
// in large pages: a few hundred in place of fifty thousand small ones for
// a large project. Heap that held memory before keeps the tables of its
// small pages, which rule large ones out until collapsed.
bool MapReservedSpan(const TReservedSpan &span, uintptr_t page)
{
    const TReservedSpan large = InnerSpan(span.First, span.End, kLargePage);
    // Either refused where large pages are off or the system is older:
    // small pages then, as before.
    if (large.First < large.End &&
        madvise(reinterpret_cast<void *>(large.First), large.End - large.First, MADV_HUGEPAGE) == 0)
        madvise(reinterpret_cast<void *>(large.First), large.End - large.First, kCollapseAdvice);
    const TReservedSpan pages = InnerSpan(span.First, span.End, page);
    return pages.First >= pages.End ||
           madvise(reinterpret_cast<void *>(pages.First), pages.End - pages.First, MADV_POPULATE_WRITE) == 0;
}

void MapReservedBlocks(const std::vector<void *> &blocks, uintptr_t page)
{
    for (const TReservedSpan &span : JoinedSpans(blocks, page))
        if (!MapReservedSpan(span, page))
            return;
}
#endif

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
    }
    MapReservedBlocks(blocks, page);
    // The last taken first: each joins the free memory above it.
    for (auto block = blocks.rbegin(); block != blocks.rend(); ++block)
        std::free(*block);
#else
    Q_UNUSED(bytes);
#endif
}

void MapPagesAtOnce(char *data, qint64 bytes)
{
#if defined(K7_GLIBC_RESERVE) && defined(MADV_POPULATE_WRITE)
    if (bytes < kLeastMapped)
        return;
    const auto first = reinterpret_cast<uintptr_t>(data);
    MapReservedSpan({first, first + uintptr_t(bytes)}, uintptr_t(sysconf(_SC_PAGESIZE)));
#else
    Q_UNUSED(data);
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
