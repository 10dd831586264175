// The task document.
#include "model/controller/Controller.h"
#include "model/project/Project.h"
#include "model/task/Tasks.h"
#include "support/PartReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    K7Fuzz::ReadPart(QStringLiteral("Controller1.tasks.xml"), input,
                     [](TProject &project, TController &c, TArchive &archive, const QString &entry,
                        const QByteArray &document) { c.Tasks()->SetFromXmlStream(entry, archive, c.Name()); });
    return 0;
}
