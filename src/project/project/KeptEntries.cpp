#include "project/project/KeptEntries.h"

#include "model/app/App.h"
#include "model/app/SimulatorScripts.h"
#include "model/archive/Archive.h"
#include "model/archive/FoldedName.h"
#include "model/log/LogManager.h"
#include "model/services/NameChecks.h"
#include "platform/Format.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"

#include <QSet>

namespace {

// Entries the project knows without reading them at the opening: the
// controllers' simulator scripts and saved simulator memory, and the watch
// list, which only the controllers read name (none may be left).
QSet<QString> KnownUnread(const TProject &project)
{
    QSet<QString> known{FoldedName(QStringLiteral("watch.xml"))};
    for (int i = 0; i < project.Controllers().Count(); ++i) {
        const TController *c = project.Controllers()[i];
        known.insert(FoldedName(c->Name() + QLatin1Char('.') + c->FamilyName() + QStringLiteral(".simulator.sram")));
        const TSimulatorScripts &scripts = c->App()->SimulatorScripts();
        for (int s = 0; s < scripts.Count(); ++s)
            known.insert(FoldedName(TSimulatorScript::EntryName(c->Name(), scripts.Item(s)->Name)));
    }
    return known;
}

// What the opening already named as unread: the entry, or a controller
// left out with all its entries.
bool ReportedUnread(const TProject &project, const QString &entry)
{
    for (const QString &part : project.UnreadParts)
        if (entry.compare(part, Qt::CaseInsensitive) == 0 ||
            entry.startsWith(part + QLatin1Char('.'), Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

void ReportKeptEntries(const TProject &project, TArchive &archive)
{
    const QSet<QString> known = KnownUnread(project);
    QSet<QString> seen;
    for (const QString &entry : archive.EntryNames()) {
        const QString key = FoldedName(entry);
        if (seen.contains(key))
            ShowMessageLine(Format(_("The project file holds the entry %s twice: the second was not read, and the "
                                     "file keeps it as it is."),
                                   {entry}));
        else if (!IsPlainFileName(entry))
            ShowMessageLine(Format(_("The project file's entry %s is not a plain file name: it was not read, and "
                                     "the file keeps it as it is."),
                                   {entry}));
        else if (!archive.WasLoaded(entry) && !known.contains(key) && !ReportedUnread(project, entry))
            ShowMessageLine(
                Format(_("The project file's entry %s was not read: the file keeps it as it is."), {entry}));
        seen.insert(key);
    }
}
