#pragma once

#include <QtGlobal>

// Memory for the allocations this thread is about to make, its pages
// mapped in one go. Reading a large project builds a model of hundreds of
// thousands of small objects, page after fresh page, and on a virtual
// machine the first touch of each page costs tens of microseconds, about a
// third of an open; mapping the pages of a whole range at once costs a
// fraction of that. While the object lives, free memory stays with the
// allocator (the reserve is free memory until the model takes it); once it
// ends, free memory beyond a few megabytes goes back to the system again,
// as it would have. Only where the allocator and the system allow it
// (glibc's, not the sanitizers', on Linux 5.14 or later); elsewhere it does
// nothing.
class THeapReserve {
public:
    // About `bytes`: nothing below a few megabytes, at most a gigabyte or a
    // quarter of the memory free.
    explicit THeapReserve(qint64 bytes);
    ~THeapReserve();
    THeapReserve(const THeapReserve &) = delete;
    THeapReserve &operator=(const THeapReserve &) = delete;

private:
    bool FHeld = false;
};

// Maps the pages of a block of its own that is about to be filled whole
// (a large file read into memory) in one go, as the reserve maps its own:
// `bytes` from `data`. Blocks below a few megabytes are left as they are.
void MapPagesAtOnce(char *data, qint64 bytes);
