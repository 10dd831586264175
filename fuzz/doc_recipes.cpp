// The recipes document, read into recipes of the example's first controller.
#include "model/recipes/Recipes.h"
#include "project/controller/Controller.h"
#include "project/project/Project.h"
#include "support/PartReader.h"

// Gives the input to ReadIntoExample as the recipes entry and loads it into a local recipes object
// tied to the controller.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    K7Fuzz::ReadIntoExample(
        QStringLiteral("Controller1.recipes.xml"), input,
        [](TProject &project, TController &c, TArchive &archive, const QString &entry, const QByteArray &document) {
            TRecipes recipes(&c);
            // Reads by entry name from the archive; the document bytes are not used directly.
            recipes.SetFromXmlStream(entry, archive, c.Name());
        });
    return 0;
}
