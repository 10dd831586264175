// The graphs document.
#include "comm/graphs/Graphs.h"
#include "model/controller/Controller.h"
#include "model/project/Project.h"
#include "support/PartReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    K7Fuzz::ReadPart(QStringLiteral("Controller1.graphs.xml"), input,
                     [](TProject &project, TController &c, TArchive &archive, const QString &entry,
                        const QByteArray &document) { c.Graphs()->SetFromXmlStream(document, c.Name()); });
    return 0;
}
