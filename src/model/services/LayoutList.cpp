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
    QDir layouts(settings.filePath(QStringLiteral("layouts")));
    layouts.setNameFilters({QStringLiteral("*.dock")});
    layouts.setFilter(QDir::Files | QDir::Hidden);
    layouts.setSorting(QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &file : layouts.entryInfoList())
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
