// Writes the example project from the current model, so that the file in
// examples/ always has the current format:
//   k7example <file.qrj>
#include "app/CoreWiring.h"
#include "hardware/catalog/CurrentGlobalHardware.h"
#include "hardware/catalog/GlobalHardware.h"
#include "platform/K7Exception.h"
#include "platform/Paths.h"
#include "project/project/ExampleProject.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    WireCore();
    if (argc != 2) {
        std::fprintf(stderr, "usage: k7example <file.qrj>\n");
        return 2;
    }
    try {
        std::unique_ptr<TGlobalHardware> catalog =
            CreateRequiredGlobalHardware(ProgramFolder() + QStringLiteral("/catalog/brun.abs"));
        WriteExampleProject(QString::fromLocal8Bit(argv[1]), *catalog);
        SetGlobalHardware(nullptr);
    } catch (const K7Exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
