/*
 * Holds the pointer to the current catalog and builds catalogs from a database file. Creating one
 * does not install it: the caller owns the result, passes it to SetGlobalHardware and must remove
 * it there before destroying it.
 */
#include "hardware/catalog/CurrentGlobalHardware.h"

#include "hardware/catalog/GlobalHardware.h"
#include "model/services/AdditionalOptions.h"
#include "platform/K7Exception.h"

namespace {

TGlobalHardware *&Current()
{
    static TGlobalHardware *hardware = nullptr;
    return hardware;
}

} // namespace

TGlobalHardware *GlobalHardware()
{
    return Current();
}

void SetGlobalHardware(TGlobalHardware *hardware)
{
    Current() = hardware;
}

std::unique_ptr<TGlobalHardware> CreateGlobalHardware(const QString &fileName)
{
    auto hardware = std::make_unique<TGlobalHardware>(fileName);
    // Set before the builds below, which ask it about rows reserved for a client.
    hardware->HasAdditionalOption = [](const QString &entry) { return HasAdditionalOption(entry); };
    hardware->BuildControllerFamilies();
    hardware->BuildDevicesProfiles();
    hardware->BuildTemperature();
    return hardware;
}

std::unique_ptr<TGlobalHardware> CreateRequiredGlobalHardware(const QString &fileName)
{
    std::unique_ptr<TGlobalHardware> hardware = CreateGlobalHardware(fileName);
    if (!hardware->Active())
        throw K7Exception(hardware->ErrorMsg());
    return hardware;
}
