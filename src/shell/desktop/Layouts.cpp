/*
 * Keeps the paths of the docking layouts and the files behind them. Build fills the list and the
 * other methods work on positions in it: entries 0 and 1 are the fixed ones and the user's layouts
 * start at 2. Add only lists a path, while Delete removes the file as well.
 */
#include "shell/desktop/Layouts.h"

#include "platform/FileContents.h"
#include "platform/Translate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString BaseName(const QString &path)
{
    return QFileInfo(path).fileName().chopped(5); // ".dock"
}

} // namespace

void TLayouts::Build(const QStringList &list)
{
    FPaths.clear();
    for (int i = 0; i < list.size(); ++i) {
        // Starting at 2 keeps the settings folder's own default.dock, entry 1, from being taken
        // for a user layout.
        if (i >= 2 && BaseName(list[i]) == QStringLiteral("default")) {
            // Copied at every start: only when it differs.
            if (!FilesHoldSameBytes(list[i], list[1])) {
                // QFile::copy does not overwrite, so the old file has to go first.
                QFile::remove(list[1]);
                QFile::copy(list[i], list[1]);
            }
            continue;
        }
        FPaths << list[i];
    }
}

QStringList TLayouts::Names() const
{
    QStringList names;
    for (int i = 0; i < FPaths.size(); ++i)
        names << (i == 0 ? _("<None>") : i == 1 ? _("Default") : BaseName(FPaths[i]));
    return names;
}

int TLayouts::ChosenIndex(const QString &configured) const
{
    const int index = int(FPaths.lastIndexOf(configured));
    const int chosen = index < 0 ? 0 : index;
    // This also covers a configured path that is last.dock itself, not just one that is missing
    // from the list.
    if (chosen == 0 && Count() > 1 && !QFileInfo::exists(FPaths[0]))
        return 1;
    return chosen;
}

QString TLayouts::PathForName(const QString &name) const
{
    // The settings folder is derived from the entry of default.dock, so Build has to run first.
    // With "/cfg/default.dock" listed, the name "wide" gives "/cfg/layouts/wide.dock".
    const QString settings = FPaths.size() > 1 ? QFileInfo(FPaths[1]).absolutePath() : QString();
    return QDir(settings).filePath(QStringLiteral("layouts/") + name + QStringLiteral(".dock"));
}

bool TLayouts::IsValidName(const QString &name)
{
    return !name.trimmed().isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QStringLiteral(".."));
}

int TLayouts::Add(const QString &path)
{
    const int index = int(FPaths.indexOf(path));
    if (index >= 0)
        return index;
    FPaths << path;
    return Count() - 1;
}

bool TLayouts::Delete(int index)
{
    if (IsFixed(index) || index < 0 || index >= Count())
        return false;
    QFile::remove(FPaths[index]);
    FPaths.removeAt(index);
    return true;
}
