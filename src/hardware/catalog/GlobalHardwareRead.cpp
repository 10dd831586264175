#include "hardware/catalog/GlobalHardwareRead.h"

#include "hardware/catalog/GlobalHardware.h"
#include "model/services/AdditionalOptions.h"
#include "model/settings/Settings.h"
#include "platform/Dialogs.h"

#include <QSqlDatabase>

TGlobalHardwareRead::TGlobalHardwareRead(const QString &fileName) : FCatalog(std::make_unique<TGlobalHardware>())
{
    FCatalog->SetFileName(fileName);
    // The setting as it stands now: the window's thread may change the
    // settings while the catalog is read.
    const QString options = Settings().environmentOptions.additionalOptions;
    FCatalog->HasAdditionalOption = [options](const QString &entry) { return HasOption(options, entry); };
    // A catalog of this thread still holds the connection's name: this one
    // is then read here, when it is taken, as before.
    if (QSqlDatabase::contains(TGlobalHardware::DatabaseName))
        return;
    FRead = std::async(std::launch::async, [catalog = FCatalog.get()] {
        catalog->OpenQuietly();
        // The connection is this thread's: it goes with the thread.
        const struct TRelease {
            TGlobalHardware *Catalog;
            ~TRelease() { Catalog->Release(); }
        } release{catalog};
        catalog->BuildControllerFamilies();
        catalog->BuildDevicesProfiles();
        catalog->BuildTemperature();
    });
}

TGlobalHardwareRead::~TGlobalHardwareRead()
{
    if (FRead.valid())
        FRead.wait();
}

std::unique_ptr<TGlobalHardware> TGlobalHardwareRead::Take()
{
    // The reading thread asks the catalog's option test until it ends: the
    // live one goes in only once the thread is done with the copy.
    const auto live = [](const QString &entry) { return HasAdditionalOption(entry); };
    if (!FRead.valid()) {
        FCatalog->HasAdditionalOption = live;
        FCatalog->Open();
        FCatalog->BuildControllerFamilies();
        FCatalog->BuildDevicesProfiles();
        FCatalog->BuildTemperature();
        return std::move(FCatalog);
    }
    FRead.get();
    FCatalog->HasAdditionalOption = live;
    if (!FCatalog->Active())
        Dialogs().ShowMessage(FCatalog->ErrorMsg());
    return std::move(FCatalog);
}
