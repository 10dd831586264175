#include "model/services/LayoutList.h"

#include "model/settings/Folders.h"

#include <QDir>

namespace {

QStringList &List()
{
    static QStringList list;
    return list;
}

} // namespace

void BuildLayoutList()
{
    const QDir settings(Folders().SettingsFolder);
    QStringList list{settings.filePath(QStringLiteral("last.dock")), settings.filePath(QStringLiteral("default.dock"))};
    const QDir layouts(settings.filePath(QStringLiteral("layouts")));
    // The suffix is compared here rather than through a name filter: a
    // filter is compiled into a regular expression, which the start paid
    // for on the window's thread.
    const QLatin1String suffix(".dock");
    for (const QFileInfo &file : layouts.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase))
        if (file.fileName().endsWith(suffix, Qt::CaseInsensitive))
            list << file.absoluteFilePath();
    List() = list;
}

void FreeLayoutList()
{
    List().clear();
}

const QStringList &LayoutList()
{
    return List();
}
