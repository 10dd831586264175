// A user data type document.
#include "model/iec/IECDataType.h"
#include "project/controller/Controller.h"
#include "project/project/Project.h"
#include "support/PartReader.h"

// Reads the input as the data type entry through ReadIntoExample, with a callback that parses the
// document bytes directly.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    K7Fuzz::ReadIntoExample(
        QStringLiteral("Controller1.data_types.Motor.xml"), input,
        [](TProject &project, TController &c, TArchive &archive, const QString &entry, const QByteArray &document) {
            // A local type for each call, so no parsed members carry over into the next input.
            TIECDataType type;
            type.SetFromXmlStream(document, entry, c.Name());
        });
    return 0;
}
