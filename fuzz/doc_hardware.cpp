// The hardware document (devices, modules, CANopen nodes).
#include "hardware/catalog/CurrentGlobalHardware.h"
#include "hardware/catalog/GlobalHardware.h"
#include "hardware/devices/Devices.h"
#include "model/controller/Controller.h"
#include "model/controller/SavedIOAreaAdapter.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/project/Project.h"
#include "support/PartReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    K7Fuzz::ReadPart(
        QStringLiteral("Controller1.hardware.xml"), input,
        [](TProject &project, TController &c, TArchive &archive, const QString &entry, const QByteArray &document) {
            THardwareReadContext context;
            TSavedIOAreaAdapter saved(c.GlobalDB()->IOTempArea, c.GlobalDB()->IOArea, c.Name());
            context.ControllerName = c.Name();
            context.BuildVersion = project.BuildVersion;
            context.Profiles = GlobalHardware() ? &GlobalHardware()->DevicesProfiles : nullptr;
            context.SavedArea = &saved;
            c.Devices()->SetFromXmlStream(document, context);
        });
    return 0;
}
