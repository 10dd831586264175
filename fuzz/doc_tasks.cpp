// The task document, read into tasks of the example's first controller.
#include "model/controller/Controller.h"
#include "model/project/Project.h"
#include "model/task/Tasks.h"
#include "support/PartReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    K7Fuzz::ReadIntoExample(QStringLiteral("Controller1.tasks.xml"), input,
                 [](TProject &project, TController &c, TArchive &archive, const QString &entry,
                    const QByteArray &document) {
                     TTasks tasks(&c);
                     tasks.SetFromXmlStream(entry, archive, c.Name());
                 });
    return 0;
}
