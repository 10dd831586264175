// What a controller sends back to an upload: its file table, flash
// configuration and the project source, decoded by the workbench. The
// input is the controller's side: a reply payload after each request (a
// length byte, then that many bytes), framed as the controller frames it.
// The source read never exceeds the user flash the replies describe.
#include "comm/frame/FrameCodec.h"
#include "comm/online/Upload.h"
#include "comm/ports/CommPort.h"
#include "comm/protocol/Lnk05pp.h"
#include "support/FuzzContext.h"

#include <QByteArray>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A controller that answers every request with the next payload of the
// input, for the command it was asked; no more input, no more answers.
class TScriptedController : public TCommPort {
public:
    TScriptedController(const uint8_t *data, size_t size) : FData(data), FSize(size) {}

    bool Open() override { return true; }
    bool Close() override { return true; }
    bool IsActive() const override { return true; }
    bool Write(const quint8 *buffTx, int length) override
    {
        quint8 frame[FrameCodec::BufferSize];
        const int decoded = FrameCodec::Decode(buffTx, length, frame, sizeof frame);
        FCommand = decoded >= 3 ? frame[2] : 0;
        FNetId = decoded >= 2 ? frame[1] : 0;
        return true;
    }
    bool Read(quint8 *buffRx, int capacity, int &length) override
    {
        length = 0;
        if (FAt >= FSize)
            return false;
        const size_t count = std::min<size_t>(FData[FAt], FSize - FAt - 1);
        quint8 frame[FrameCodec::BufferSize];
        const int built = FrameCodec::Build(frame, sizeof frame, FNetId, FCommand, FData + FAt + 1, int(count));
        FAt += 1 + count;
        if (built < 0)
            return false;
        length = FrameCodec::Escape(frame, built, buffRx, capacity);
        return length > 0;
    }
    bool ReadPoll(quint8 *, int, int &length) override
    {
        length = 0;
        return false;
    }
    bool ReadSelect() override { return false; }
    void ClearCommBuffers() override {}

private:
    const uint8_t *FData;
    size_t FSize;
    size_t FAt = 0;
    quint8 FCommand = 0;
    quint8 FNetId = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TScriptedController controller(data, size);
    TLnk05pp protocol;
    protocol.SetCommPort(&controller);
    QByteArray source;
    QString failure;
    const bool read = ReadProjectSource(protocol, source, failure, [](qint64, qint64) { return true; });
    if (source.size() > protocol.FlashSize() || (read && !failure.isEmpty())) {
        std::fprintf(stderr, "an upload read more than the flash holds, or failed and succeeded\n");
        std::abort();
    }
    return 0;
}
