// The access-path document, read as opening reads it: after the devices
// (the example's), whose communication ports its frames and CANopen nodes
// refer to.
#include "hardware/accesspath/AccessPath.h"
#include "project/controller/Controller.h"
#include "project/project/Project.h"
#include "support/PartReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    K7Fuzz::ReadPart(
        QStringLiteral("Controller1.access_path.xml"), input,
        [](TProject &project, TController &c, TArchive &archive, const QString &entry, const QByteArray &document) {
            c.AccessPath()->SetFromXmlStream(document, c.Name());
        },
        [](TProject &project, TController &c, TArchive &archive, const QString &entry, const QByteArray &document) {
            K7Fuzz::ReadDevices(project, c, K7Fuzz::ExampleDocument(QStringLiteral("Controller1.hardware.xml")));
        });
    return 0;
}
