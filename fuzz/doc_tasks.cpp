// The task document, read into tasks of the example's first controller.
#include "model/task/Tasks.h"
#include "project/controller/Controller.h"
#include "project/project/Project.h"
#include "support/PartReader.h"

// Gives the input to ReadIntoExample as the tasks entry and loads it into local tasks built on the
// controller.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    K7Fuzz::ReadIntoExample(
        QStringLiteral("Controller1.tasks.xml"), input,
        [](TProject &project, TController &c, TArchive &archive, const QString &entry, const QByteArray &document) {
            TTasks tasks(&c);
            // As with recipes, the entry name and archive select what is read, not the document
            // argument.
            tasks.SetFromXmlStream(entry, archive, c.Name());
        });
    return 0;
}
