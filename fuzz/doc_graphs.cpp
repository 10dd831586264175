// The graphs document, read into graphs of the example's first controller.
#include "comm/graphs/Graphs.h"
#include "project/controller/Controller.h"
#include "project/project/Project.h"
#include "support/PartReader.h"

// Passes the input through ReadIntoExample and parses it into a local graphs object, leaving the
// controller's own graphs out of the call.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    K7Fuzz::ReadIntoExample(
        QStringLiteral("Controller1.graphs.xml"), input,
        [](TProject &project, TController &c, TArchive &archive, const QString &entry, const QByteArray &document) {
            TGraphs graphs;
            // Set before reading, because the read call itself receives only the controller's
            // name.
            graphs.Controller = &c;
            graphs.SetFromXmlStream(document, c.Name());
        });
    return 0;
}
