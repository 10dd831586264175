// The victim of the kill test: saves a project in a loop until it is
// killed. Each round stamps a new generation into the first rung comment
// of every controller's Program0, then saves; some rounds write the
// autosave copy first, some rename the second controller (to "Press" and
// back; K7_KILL_RENAMES=0 leaves them out). Before and after each step it appends a line to FOLDER/journal.txt
// ("<generation> <step>"), so the checker knows which generations a file
// may hold when the process dies.
//
//   k7killdriver FOLDER     opens FOLDER/plant.qrj (made from the example
//                           project when missing) and saves until killed
#include "app/CoreWiring.h"
#include "hardware/catalog/CurrentGlobalHardware.h"
#include "hardware/catalog/GlobalHardware.h"
#include "ladder/pou/POULadder.h"
#include "model/app/App.h"
#include "model/log/LogManager.h"
#include "platform/Dialogs.h"
#include "platform/K7Exception.h"
#include "platform/Paths.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/ExampleProject.h"
#include "project/project/Project.h"
#include "project/project/ProjectFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <unistd.h>

namespace {

QString Stamp(int generation)
{
    return QStringLiteral("generation %1").arg(generation);
}

// The generation the first controller's stamp holds; 0 without one.
int StampedGeneration(TProject &project)
{
    auto *pou = dynamic_cast<TPOULadder *>(project.Controllers()[0]->App()->GetPOU(QStringLiteral("Program0")));
    if (!pou || pou->Rungs.Count() == 0 || pou->Rungs.Items(0)->FComment.isEmpty())
        return 0;
    const QString comment = pou->Rungs.Items(0)->FComment.first();
    return comment.startsWith(QLatin1String("generation ")) ? comment.mid(11).toInt() : 0;
}

void StampAll(TProject &project, int generation)
{
    for (int i = 0; i < project.Controllers().Count(); ++i) {
        TController *c = project.Controllers()[i];
        auto *pou = dynamic_cast<TPOULadder *>(c->App()->GetPOU(QStringLiteral("Program0")));
        if (!pou || pou->Rungs.Count() == 0)
            continue;
        pou->Rungs.Items(0)->FComment = QStringList{Stamp(generation)};
        pou->SetModified(true);
    }
    project.Modified = true;
    project.SetSaved(false);
}

class TJournal {
public:
    explicit TJournal(const QString &path) : FFile(path) { FFile.open(QIODevice::Append); }
    void Line(int generation, const char *step)
    {
        FFile.write(QByteArray::number(generation) + ' ' + step + '\n');
        FFile.flush();
    }

private:
    QFile FFile;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: k7killdriver FOLDER\n");
        return 2;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    TRecordingMessageSink sink;
    TLogManager log(&sink);
    SetLogManager(&log);
    TScriptedDialogs dialogs; // the autosave copy is not taken over
    SetDialogs(&dialogs);
    WireCore();
    std::unique_ptr<TGlobalHardware> catalog =
        CreateGlobalHardware(ProgramFolder() + QStringLiteral("/catalog/brun.abs"));
    SetGlobalHardware(catalog.get());
    TJournal journal(QDir(folder).filePath(QStringLiteral("journal.txt")));
    try {
        TProject project;
        project.FileName = QDir(folder).filePath(QStringLiteral("plant.qrj"));
        project.Folder = folder;
        project.Name = QStringLiteral("plant");
        if (QFile::exists(project.FileName)) {
            TProjectFile(project).OpenProject();
        } else {
            BuildExampleProject(project, *catalog);
            StampAll(project, 0);
            TProjectFile(project).SaveProject(true);
            journal.Line(0, "saved");
        }
        int generation = StampedGeneration(project);
        // A kill after a save replaced the file but before its journal line
        // leaves the file one generation ahead of the journal: what was just
        // opened is what the file holds.
        journal.Line(generation, "saved");
        const bool renames = qEnvironmentVariable("K7_KILL_RENAMES") != QLatin1String("0");
        std::printf("ready %d\n", generation);
        std::fflush(stdout);
        for (;;) {
            ++generation;
            StampAll(project, generation);
            if (renames && generation % 7 == 0 && project.Controllers().Count() > 1) {
                TController *second = project.Controllers()[1];
                second->SetName(second->Name() == QLatin1String("Press") ? QStringLiteral("Controller2")
                                                                         : QStringLiteral("Press"));
                journal.Line(generation, "renamed");
            }
            if (generation % 5 == 0) {
                journal.Line(generation, "autosave");
                TProjectFile(project).DoAutoSave();
                journal.Line(generation, "autosaved");
            }
            journal.Line(generation, "save");
            TProjectFile(project).SaveProject(false);
            journal.Line(generation, "saved");
        }
    } catch (const K7Exception &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.Message()));
        return 1;
    }
}
