#include "model/archive/Deflater.h"

#include <QThread>
#include <algorithm>
#include <memory>
#include <zlib.h>

namespace {

// Two workers keep up with the thread writing the documents; more only
// crowd a busy machine.
constexpr int kMostWorkers = 2;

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

} // namespace

TDeflater::TDeflater()
{
    FWorkers.setMaxThreadCount(std::clamp(QThread::idealThreadCount() - 1, 1, kMostWorkers));
}

TDeflater::~TDeflater()
{
    FWorkers.waitForDone();
}

std::shared_future<TDeflated> TDeflater::Deflate(const QByteArray &data, int level)
{
    auto task = std::make_shared<std::packaged_task<TDeflated()>>([data, level]() { return DeflateNow(data, level); });
    std::shared_future<TDeflated> result = task->get_future().share();
    FWorkers.start([task]() { (*task)(); });
    return result;
}

TDeflated TDeflater::DeflateNow(const QByteArray &data, int level)
{
    TDeflated result;
    result.Size = data.size();
    result.Crc = quint32(crc32_z(crc32_z(0, nullptr, 0), reinterpret_cast<const Bytef *>(data.constData()),
                                 z_size_t(data.size())));
    z_stream *stream = Stream.For(level);
    if (!stream) {
        result.Failed = true;
        return result;
    }
    result.Stream.resize(qsizetype(deflateBound(stream, uLong(data.size()))));
    stream->next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream->avail_in = uInt(data.size());
    stream->next_out = reinterpret_cast<Bytef *>(result.Stream.data());
    stream->avail_out = uInt(result.Stream.size());
    result.Failed = deflate(stream, Z_FINISH) != Z_STREAM_END;
    result.Stream.resize(result.Failed ? 0 : qsizetype(stream->total_out));
    return result;
}
