#include "platform/PluginPreload.h"

#include "platform/K7Exception.h"
#include "platform/ZipLibrary.h"

#include <QSqlDatabase>
#include <QString>

namespace {

// A connection of its own: the catalog's connection is made by the main
// thread when it reads the catalog.
const char *const KPreloadConnection = "k7-plugin-preload";

void LoadSqlDriver()
{
    const QString name = QString::fromLatin1(KPreloadConnection);
    {
        // Making the connection makes the driver, which loads its plug-in;
        // the connection is never opened.
        const QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    }
    QSqlDatabase::removeDatabase(name);
}

// The project the start opens loads the ZIP library: loaded here, it is
// mapped and relocated beside the window's construction. One that does not
// load is reported by the open, as ever.
void LoadZipLibrary()
{
    try {
        TZipLibrary::Get();
    } catch (const K7Exception &) {
    }
}

} // namespace

TPluginPreload::TPluginPreload(bool projectGiven)
    : FThread([projectGiven] {
          LoadSqlDriver();
          if (projectGiven)
              LoadZipLibrary();
      })
{
}

TPluginPreload::~TPluginPreload()
{
    FThread.join();
}
