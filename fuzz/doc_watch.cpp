// The watch list document.
#include "comm/watch/WatchList.h"
#include "model/controller/Controller.h"
#include "model/project/Project.h"
#include "support/PartReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    K7Fuzz::ReadPart(QStringLiteral("watch.xml"), input,
                     [](TProject &project, TController &c, TArchive &archive, const QString &entry,
                        const QByteArray &document) { project.WatchList().SetFromXmlStream(document, project); });
    return 0;
}
