#include "model/archive/Deflater.h"

#include "platform/SpareCores.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <new>
#include <system_error>
#include <vector>
#include <zlib.h>

namespace {

// Two workers keep up with the thread writing the documents; more only
// crowd a busy machine. Like the open's readers, they are only started on
// cores the machine leaves idle: on a single core, or on cores others keep
// busy, the writing thread deflates itself rather than wait for workers
// that get no core.
constexpr int kMostWorkers = 2;

// The most data waiting for the workers: a few large documents' worth,
// enough to keep both busy while the writing thread renders the next ones.
constexpr qint64 kMostQueuedBytes = 16 << 20;

// The data queued before a sleeping worker is woken: waking one for each
// small entry costs the writing thread more than deflating it would.
constexpr qint64 kWakeBytes = 256 << 10;

// What the archive library passes to zlib for a ZIP entry: a raw stream
// over the largest window and the most memory for the match search. Other
// settings would deflate to other bytes.
constexpr int kRawWindowBits = -MAX_WBITS;
constexpr int kMemoryLevel = MAX_MEM_LEVEL;

// One zlib stream a thread, set up once for a level and reset between
// entries: setting one up allocates and clears about half a megabyte.
class TStream {
public:
    ~TStream()
    {
        if (FReady)
            deflateEnd(&FStream);
    }

    z_stream *For(int level)
    {
        if (FReady && FLevel == level)
            return deflateReset(&FStream) == Z_OK ? &FStream : nullptr;
        if (FReady)
            deflateEnd(&FStream);
        FStream = z_stream{};
        FReady = deflateInit2(&FStream, level, Z_DEFLATED, kRawWindowBits, kMemoryLevel, Z_DEFAULT_STRATEGY) == Z_OK;
        FLevel = level;
        return FReady ? &FStream : nullptr;
    }

private:
    z_stream FStream{};
    int FLevel = 0;
    bool FReady = false;
};

thread_local TStream Stream;

// Where a thread deflates to, made at its first entry: most entries'
// streams fit at once.
constexpr size_t kScratchBytes = 128 << 10;
thread_local std::vector<char> Scratch;

} // namespace

TDeflater::TDeflater() : FMostWorkers(size_t(std::min(IdleSpareCores(), kMostWorkers)))
{
}

TDeflater::~TDeflater()
{
    {
        const std::lock_guard<std::mutex> lock(FLock);
        FClosing = true;
    }
    FQueued.notify_all();
    for (std::thread &worker : FWorkers)
        worker.join();
}

std::shared_future<TDeflated> TDeflater::Deflate(const QByteArray &data, int level, const TStreamKey &key)
{
    // The task's state lives as long as its result, which the archive keeps
    // until it is written: the data leave the task when deflated, or every
    // document's text would stay until then.
    std::packaged_task<TDeflated()> task([held = data, level, key]() mutable {
        const QByteArray data = std::move(held);
        // Running out of memory here is the archive's memory error, not an
        // exception thrown through libzip's callback or past the readers.
        try {
            return DeflateNow(data, level, key);
        } catch (const std::bad_alloc &) {
            TDeflated failed;
            failed.Failed = true;
            return failed;
        }
    });
    std::shared_future<TDeflated> result = task.get_future().share();
    bool wake = false;
    {
        const std::lock_guard<std::mutex> lock(FLock);
        // The workers start with the first entries.
        if (FWorkers.size() < FMostWorkers) {
            try {
                FWorkers.emplace_back([this] { Work(); });
            } catch (const std::system_error &) {
            }
        }
        if (!FWorkers.empty() && FQueuedBytes < kMostQueuedBytes) {
            FQueuedBytes += data.size();
            FQueue.push_back({std::move(task), data.size()});
            wake = Worthwhile();
        }
    }
    // No thread to be had, or the workers are that far behind: deflated
    // here.
    if (task.valid())
        task();
    else if (wake)
        FQueued.notify_one();
    return result;
}

bool TDeflater::Worthwhile() const
{
    return FClosing || FWaited ? !FQueue.empty() : FQueuedBytes >= kWakeBytes;
}

const TDeflated &TDeflater::Get(const std::shared_future<TDeflated> &deflated)
{
    if (deflated.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        bool first = false;
        {
            const std::lock_guard<std::mutex> lock(FLock);
            first = !FWaited;
            FWaited = true;
        }
        if (first)
            FQueued.notify_all();
        while (deflated.wait_for(std::chrono::seconds(0)) != std::future_status::ready && RunQueued()) {
        }
    }
    return deflated.get();
}

bool TDeflater::RunQueued()
{
    std::packaged_task<TDeflated()> task;
    {
        const std::lock_guard<std::mutex> lock(FLock);
        if (FQueue.empty())
            return false;
        task = std::move(FQueue.front().Task);
        FQueuedBytes -= FQueue.front().Bytes;
        FQueue.pop_front();
    }
    task();
    return true;
}

// Deflates what is queued until the deflater closes with nothing queued.
void TDeflater::Work()
{
    for (;;) {
        std::packaged_task<TDeflated()> task;
        {
            std::unique_lock<std::mutex> lock(FLock);
            FQueued.wait(lock, [this] { return FClosing || Worthwhile(); });
            if (FQueue.empty())
                return;
            task = std::move(FQueue.front().Task);
            FQueuedBytes -= FQueue.front().Bytes;
            FQueue.pop_front();
        }
        task();
    }
}

TDeflated TDeflater::DeflateNow(const QByteArray &data, int level, const TStreamKey &key)
{
    TDeflated result;
    result.Size = data.size();
    result.Crc = quint32(
        crc32_z(crc32_z(0, nullptr, 0), reinterpret_cast<const Bytef *>(data.constData()), z_size_t(data.size())));
    z_stream *stream = Stream.For(level);
    if (!stream) {
        result.Failed = true;
        return result;
    }
    // The encryption header goes before the stream, in the same bytes.
    const qsizetype header = key.Password.isEmpty() ? 0 : qsizetype(TPkwareKeys::HeaderSize);
    result.Stream.fill('\0', header);
    stream->next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream->avail_in = uInt(data.size());
    // Deflated into this thread's scratch room, then copied at its size:
    // the stream is kept until the archive is written, and room for the
    // worst case, more than the data themselves, took fresh pages for
    // every entry.
    Scratch.resize(kScratchBytes);
    int status = Z_OK;
    do {
        stream->next_out = reinterpret_cast<Bytef *>(Scratch.data());
        stream->avail_out = uInt(Scratch.size());
        status = deflate(stream, Z_FINISH);
        const auto produced = qsizetype(Scratch.size() - stream->avail_out);
        result.Stream.reserve(result.Stream.size() + produced);
        result.Stream.append(Scratch.data(), produced);
    } while (status == Z_OK);
    result.Failed = status != Z_STREAM_END;
    if (result.Failed) {
        result.Stream.clear();
        return result;
    }
    if (header > 0) {
        char *bytes = result.Stream.data();
        std::copy(key.Salt.begin(), key.Salt.end(), bytes);
        bytes[header - 1] = char(result.Crc >> 24);
        TPkwareKeys(key.Password).Encrypt(bytes, size_t(result.Stream.size()));
        result.Encrypted = true;
    }
    return result;
}

bool Inflate(const TDeflated &deflated, const QByteArray &password, QByteArray &data)
{
    data.clear();
    if (deflated.Failed)
        return false;
    QByteArray decrypted;
    const char *in = deflated.Stream.constData();
    qsizetype inSize = deflated.Stream.size();
    if (deflated.Encrypted) {
        decrypted = deflated.Stream;
        TPkwareKeys(password).Decrypt(decrypted.data(), size_t(decrypted.size()));
        in = decrypted.constData() + TPkwareKeys::HeaderSize;
        inSize -= qsizetype(TPkwareKeys::HeaderSize);
    }
    if (deflated.Size == 0)
        return true;
    data.resize(qsizetype(deflated.Size));
    z_stream stream{};
    if (inflateInit2(&stream, kRawWindowBits) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in));
    stream.avail_in = uInt(inSize);
    stream.next_out = reinterpret_cast<Bytef *>(data.data());
    stream.avail_out = uInt(data.size());
    const bool inflated = inflate(&stream, Z_FINISH) == Z_STREAM_END && stream.total_out == uLong(deflated.Size);
    inflateEnd(&stream);
    return inflated;
}
