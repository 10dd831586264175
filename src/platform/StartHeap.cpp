#include "platform/StartHeap.h"

#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define K7_GLIBC_HEAP 1
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

// About what the workbench's start allocates until its window is drawn.
constexpr std::size_t StartHeapRoom = std::size_t(8) << 20;

#if defined(K7_GLIBC_HEAP) && defined(MADV_POPULATE_WRITE)
// A pointer the compiler cannot see through, so that an allocation freed at
// once is still made.
void *volatile GHeld = nullptr;
#endif

} // namespace

void PrepareStartHeap()
{
#if defined(K7_GLIBC_HEAP) && defined(MADV_POPULATE_WRITE)
    // A block this large is mapped apart from the heap; freeing it raises
    // the allocator's mapping threshold to its size (and the heap's trim
    // threshold to twice that), so the same request then grows the heap,
    // and the heap keeps the room once the block is freed.
    GHeld = std::malloc(StartHeapRoom);
    std::free(GHeld);
    GHeld = std::malloc(StartHeapRoom);
    const auto block = reinterpret_cast<std::uintptr_t>(GHeld);
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const std::uintptr_t from = (block + page - 1) & ~(page - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    // Only the heap's own pages; a kernel without the advice (before 5.14)
    // refuses it and the pages come as they are touched, as before.
    if (GHeld && from < end && end - from <= 2 * StartHeapRoom)
        madvise(reinterpret_cast<void *>(from), end - from, MADV_POPULATE_WRITE);
    std::free(GHeld);
    GHeld = nullptr;
#endif
}
