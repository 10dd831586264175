#pragma once

#include "model/archive/PkwareKeys.h"

#include <QByteArray>
#include <array>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

// One entry's data deflated: the raw deflate stream (no zlib header) that
// goes into the archive as it stands, with the CRC and size of the data.
struct TDeflated {
    QByteArray Stream;
    quint32 Crc = 0;
    qint64 Size = 0;
    bool Failed = false; // zlib gave up (no memory): nothing to store
    // The stream is encrypted (traditional PKWARE) and opens with its
    // 12-byte header, whose check byte is the CRC's high byte.
    bool Encrypted = false;
};

// How an entry's stream is encrypted: the password (Windows-1252 bytes;
// none, not encrypted) and the random bytes that open the header.
struct TStreamKey {
    QByteArray Password;
    std::array<char, TPkwareKeys::HeaderSize - 1> Salt{};
};

// The data back from a deflated entry's stream, decrypted with the password
// it was encrypted with; false when it does not inflate to the data's size.
bool Inflate(const TDeflated &deflated, const QByteArray &password, QByteArray &data);

// Deflates entries on worker threads from the moment they are written, so
// that compressing overlaps with writing the next documents and closing the
// archive only stores what is ready. The streams are the ones the archive
// library makes itself at the same level: the same zlib settings, one
// stream a worker reused from entry to entry instead of one set up for
// each entry. The workers are threads of its own rather than Qt's pool, so
// that ThreadSanitizer sees every hand-over (Qt's locks are not built with
// it). Sleeping workers are woken for a batch of entries, not for each
// one, and a thread waiting for a result deflates what is still queued
// rather than wait. The data waiting for a worker are bounded: past that,
// the writing thread deflates the entry itself, so that workers slowed by
// a busy machine never hold the whole project's text.
class TDeflater {
public:
    TDeflater();
    // Waits for the entries still being deflated.
    ~TDeflater();
    TDeflater(const TDeflater &) = delete;
    TDeflater &operator=(const TDeflater &) = delete;

    // Starts deflating the data at the level (1 fastest .. 9 best), then
    // encrypting the stream with the key when it has a password: the worker
    // does both, so that closing the archive only copies the bytes.
    std::shared_future<TDeflated> Deflate(const QByteArray &data, int level, const TStreamKey &key);
    // The deflated data, once ready: until then this thread deflates what
    // no worker has taken yet, rather than waiting for them.
    const TDeflated &Get(const std::shared_future<TDeflated> &deflated);
    // The same on the calling thread.
    static TDeflated DeflateNow(const QByteArray &data, int level, const TStreamKey &key);

private:
    void Work();
    // Whether the workers have enough queued to be woken for.
    bool Worthwhile() const;
    // Runs the oldest queued deflating here; false when none is queued.
    bool RunQueued();

    std::mutex FLock;
    std::condition_variable FQueued;
    // A deflating waiting for a worker, with the size of its data.
    struct TQueued {
        std::packaged_task<TDeflated()> Task;
        qint64 Bytes = 0;
    };
    std::deque<TQueued> FQueue;
    qint64 FQueuedBytes = 0;
    bool FClosing = false;
    // Once anything waits for a result, the workers take every entry.
    bool FWaited = false;
    size_t FMostWorkers = 1;
    std::vector<std::thread> FWorkers;
};
