// The hardware document (devices, modules, CANopen nodes).
#include "project/controller/Controller.h"
#include "project/project/Project.h"
#include "support/PartReader.h"

// Runs the input as the hardware entry and hands its bytes to ReadDevices, the helper that also
// loads the example's devices before an access path is read.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    K7Fuzz::ReadPart(QStringLiteral("Controller1.hardware.xml"), input,
                     [](TProject &project, TController &c, TArchive &archive, const QString &entry,
                        const QByteArray &document) { K7Fuzz::ReadDevices(project, c, document); });
    return 0;
}
