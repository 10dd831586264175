/*
 * Lists the EDS files of two folders, the user's before the program's. That order matters:
 * lower-cased names are remembered, so the first file of a name hides later ones.
 */
#include "hardware/canopen/EdsCatalog.h"

#include "model/settings/Folders.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

const QString CanopenCatalog = QStringLiteral("/catalog/canopen");

QFileInfoList EdsFilesIn(const QString &folder)
{
    QFileInfoList files;
    // QDir takes an empty path for the current directory, whose files must not get into the
    // catalog.
    if (folder.isEmpty())
        return files;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Readable, QDir::Name);
    for (const QFileInfo &entry : entries)
        if (entry.isFile() && entry.fileName().endsWith(QLatin1String(".eds"), Qt::CaseInsensitive))
            files << entry;
    return files;
}

} // namespace

QString UserEdsFolder()
{
    const QString settings = Folders().SettingsFolder;
    // Without a settings folder the result stays empty; otherwise it would be "/catalog/canopen"
    // at the root of the file system.
    return settings.isEmpty() ? QString() : settings + CanopenCatalog;
}

QString ProgramEdsFolder()
{
    return ProgramFolder() + CanopenCatalog;
}

QStringList EdsCatalogFiles()
{
    QStringList paths;
    QSet<QString> names;
    for (const QString &folder : {UserEdsFolder(), ProgramEdsFolder()})
        for (const QFileInfo &file : EdsFilesIn(folder))
            if (!names.contains(file.fileName().toLower())) {
                names.insert(file.fileName().toLower());
                paths << file.absoluteFilePath();
            }
    return paths;
}
