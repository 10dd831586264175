#include "support/SampleProject.h"

#include "hardware/catalog/CurrentGlobalHardware.h"

namespace K7Test {

TGlobalHardware &ShippedCatalog()
{
    static std::unique_ptr<TGlobalHardware> catalog =
        CreateGlobalHardware(QStringLiteral(K7_PROGRAM_DIR_BUILD "/catalog/brun.abs"));
    return *catalog;
}

} // namespace K7Test
