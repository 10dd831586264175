#include "support/SampleProject.h"

#include "hardware/catalog/CurrentGlobalHardware.h"
#include "platform/Paths.h"

namespace K7Test {

TGlobalHardware &ShippedCatalog()
{
    static std::unique_ptr<TGlobalHardware> catalog = [] {
        // The catalog and the family libraries the code under test reads
        // come from one program folder: the build's, also when the test
        // runs outside ctest, which names it (otherwise the libraries would
        // be looked for beside the test and a new controller would have no
        // memory areas).
        if (qEnvironmentVariableIsEmpty("K7SOFT_PROGRAM_DIR"))
            qputenv("K7SOFT_PROGRAM_DIR", K7_PROGRAM_DIR_BUILD);
        return CreateGlobalHardware(ProgramFolder() + QStringLiteral("/catalog/brun.abs"));
    }();
    return *catalog;
}

} // namespace K7Test
