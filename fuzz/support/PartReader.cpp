#include "support/PartReader.h"

#include "hardware/catalog/GlobalHardware.h"
#include "model/archive/Archive.h"
#include "model/controller/Controller.h"
#include "model/controller/Controllers.h"
#include "model/library/SystemLibraries.h"
#include "model/project/Project.h"
#include "model/project/ProjectFile.h"
#include "platform/K7Exception.h"
#include "support/FuzzContext.h"

#include <cstdlib>

namespace K7Fuzz {

namespace {

const QString ControllerName = QStringLiteral("Controller1");

// The example project saved once into the scratch folder and held open.
TArchive &ExampleArchive()
{
    static TArchive *archive = [] {
        TContext &context = TContext::Get();
        const QString file = context.FilePath(QStringLiteral("example.qrj"));
        {
            std::unique_ptr<TProject> project = context.NewExampleProject();
            project->FileName = file;
            project->Name = QStringLiteral("example");
            TProjectFile(*project).SaveProject(true);
        }
        auto *opened = new TArchive; // never freed: inputs run until exit
        opened->SetFileName(file);
        opened->OpenArchive();
        return opened;
    }();
    return *archive;
}

} // namespace

void ReadPart(const QString &entry, const QByteArray &document, const TReadPart &read)
{
    TContext &context = TContext::Get();
    TArchive &archive = ExampleArchive();
    // One project for the whole run: freeing a project frees the system
    // libraries, which the next controller would load again.
    static TProject *project = [&context] {
        auto *made = new TProject; // never freed: inputs run until exit
        made->Folder = context.FilePath(QString());
        return made;
    }();
    context.Reset();
    archive.SaveXml(document, entry);
    TController *controller = project->AddController(context.Hardware().Families.Find(QStringLiteral("K7M")));
    controller->SetName(ControllerName);
    controller->SerializedFileName = ControllerName;
    try {
        read(*project, *controller, archive, entry, archive.LoadXml(entry));
    } catch (const K7Exception &) {
    }
    project->DeleteController(controller);
}

} // namespace K7Fuzz
