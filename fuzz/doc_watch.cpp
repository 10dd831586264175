// The watch list document, read into a watch list of the example project.
#include "comm/watch/WatchList.h"
#include "project/controller/Controller.h"
#include "project/project/Project.h"
#include "support/PartReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    K7Fuzz::ReadIntoExample(
        QStringLiteral("watch.xml"), input,
        [](TProject &project, TController &c, TArchive &archive, const QString &entry, const QByteArray &document) {
            TWatchList watch;
            watch.SetFromXmlStream(document, project);
        });
    return 0;
}
