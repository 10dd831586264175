#include "platform/PluginPreload.h"

#include "platform/K7Exception.h"
#include "platform/LibraryApart.h"
#include "platform/ZipLibrary.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QString>

namespace {

// A connection of its own: the catalog's connection is made by the main
// thread when it reads the catalog.
const char *const KPreloadConnection = "k7-plugin-preload";

// The SQLite driver's plug-in file, opened apart before Qt's plug-in loader
// opens it (it then gets the library already loaded): the first of Qt's
// plug-in folders that has it, as the loader searches them. A file Qt does
// not choose after all costs only its load.
void OpenSqlDriverApart()
{
    if (!LibrariesLoadApart())
        return;
    for (const QString &folder : QCoreApplication::libraryPaths()) {
        const QFileInfo plugin(folder + QStringLiteral("/sqldrivers/libqsqlite.so"));
        if (plugin.isFile()) {
            // Kept for the process, as Qt keeps its plug-ins.
            OpenLibraryApart(QFile::encodeName(plugin.filePath()).constData());
            return;
        }
    }
}

void LoadSqlDriver()
{
    OpenSqlDriverApart();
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
