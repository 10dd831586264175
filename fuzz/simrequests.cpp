// The simulator's request handling: the wire codec, every command, and the
// boot of a crafted image. An input whose first byte is odd starts with an
// image (two bytes of length, least significant first, then its bytes) that
// is put into user flash and booted; the rest of the input is the peer's
// byte stream, answered request by request. One controller serves every
// input of a run, as one simulator serves its peers one after another, so
// what one input left in memory is there for the next.
#include "SimController.h"
#include "SimResponder.h"

#include <QByteArray>
#include <cstdint>

namespace {

TSimController &Controller()
{
    static TSimController controller(TSimIdentity{}, QString(), [](const QString &) {});
    return controller;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    TSimController &controller = Controller();
    size_t at = 1;
    if (data[0] % 2 && size >= 3) {
        const size_t length = std::min<size_t>(data[1] | data[2] << 8, size - 3);
        controller.LoadImage(QByteArray(reinterpret_cast<const char *>(data + 3), qsizetype(length)));
        controller.Boot();
        at = 3 + length;
    }
    TSimResponder responder(controller);
    for (; at < size; ++at)
        responder.Push(data[at]);
    return 0;
}
