// A memory-area document of the global data block.
#include "model/globals/GlobalDataBlock.h"
#include "project/controller/Controller.h"
#include "project/project/Project.h"
#include "support/PartReader.h"

// Runs the input as one memory-area entry and loads it into the global data block that the
// controller itself owns.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    K7Fuzz::ReadPart(
        QStringLiteral("Controller1.global_db.memory_area_user.xml"), input,
        [](TProject &project, TController &c, TArchive &archive, const QString &entry, const QByteArray &document) {
            // Neither entry nor document is passed on: the loader works from the folder, archive
            // and controller name.
            c.GlobalDB()->SetFromXmlStream(project.Folder, archive, c.Name());
        });
    return 0;
}
