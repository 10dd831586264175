// The application document, with the POUs it refers to.
#include "model/app/App.h"
#include "model/pou/POU.h"
#include "project/controller/Controller.h"
#include "project/project/Project.h"
#include "support/PartReader.h"
#include "support/ReadApp.h"

// Feeds the fuzzer's bytes to ReadPart as the application entry. The callback ignores the document
// bytes and gives ReadApp the archive.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The explicit length keeps zero bytes inside the input from ending it.
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    K7Fuzz::ReadPart(QStringLiteral("Controller1.app.xml"), input,
                     [](TProject &project, TController &c, TArchive &archive, const QString &entry,
                        const QByteArray &document) { K7Fuzz::ReadApp(project, c, archive); });
    return 0;
}
