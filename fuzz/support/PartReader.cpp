/*
 * Puts one input document at a time into an otherwise intact project and hands it to the reader of
 * the part it belongs to. The document is saved as an archive entry, loaded back, and passed to
 * the caller's `read`, where a K7Exception counts as an ordinary refusal. ReadPart gives the input
 * a fresh controller; ReadIntoExample reuses the one opened example. Projects, archives and saved
 * files are made on first use and held in function-local statics, so the first input pays for
 * them.
 */
#include "support/PartReader.h"

#include "hardware/catalog/CurrentGlobalHardware.h"
#include "hardware/catalog/GlobalHardware.h"
#include "hardware/devices/Devices.h"
#include "model/archive/Archive.h"
#include "model/globals/GlobalDataBlock.h"
#include "platform/K7Exception.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/controller/SavedIOAreaAdapter.h"
#include "project/project/Project.h"
#include "project/project/ProjectFile.h"
#include "support/FuzzContext.h"

#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace K7Fuzz {

namespace {

const QString ControllerName = QStringLiteral("Controller1");

// The project saved into the scratch folder as `name`.
QString Saved(std::unique_ptr<TProject> project, const QString &name)
{
    const QString file = TContext::Get().FilePath(name);
    project->FileName = file;
    // The name without its last suffix: small.qrj gives "small".
    project->Name = QFileInfo(file).completeBaseName();
    TProjectFile(*project).SaveProject(true);
    return file;
}

// A run on a surrounding project that lacks what it should hold would
// fuzz nothing of worth: it stops at once.
void Require(bool holds, const char *what)
{
    if (!holds) {
        std::fprintf(stderr, "The fuzz target's surrounding project lacks %s\n", what);
        std::abort();
    }
}

// An archive on the file, opened and never freed: inputs run until exit.
TArchive &HeldOpen(const QString &file)
{
    auto *archive = new TArchive;
    archive->SetFileName(file);
    archive->OpenArchive();
    return *archive;
}

TArchive &SmallArchive()
{
    static TArchive &archive = []() -> TArchive & {
        TArchive &opened = HeldOpen(Saved(TContext::Get().NewSmallProject(true), QStringLiteral("small.qrj")));
        Require(opened.FileExists(QStringLiteral("Controller1.pous.programs.Program0.code.xml")) &&
                    opened.FileExists(QStringLiteral("Controller1.pous.function_blocks.FunctionBlock1.xml")),
                "Program0 and FunctionBlock1 of Controller1");
        return opened;
    }();
    return archive;
}

// Saved once, so OpenedExample, ReadIntoExample and ExampleDocument work from the same file.
const QString &ExampleFile()
{
    static const QString file = Saved(TContext::Get().NewExampleProject(), QStringLiteral("example.qrj"));
    return file;
}

// The example project opened as the workbench opens it, kept for the run.
TProject &OpenedExample()
{
    static TProject *project = [] {
        const QString file = ExampleFile();
        auto *opened = new TProject; // never freed: inputs run until exit
        opened->FileName = file;
        TProjectFile(*opened).OpenProject();
        Require(opened->Controllers().Count() == 2 && opened->Controllers().Find(ControllerName),
                "the example's two controllers");
        return opened;
    }();
    return *project;
}

void Read(TProject &project, TController &controller, TArchive &archive, const QString &entry,
          const QByteArray &document, const TReadPart &read)
{
    // In ReadPart this follows `prepare`, so messages logged there are dropped too.
    TContext::Get().Reset();
    archive.SaveXml(document, entry);
    try {
        // LoadXml runs inside the try as well. Ending a refusal here lets ReadPart go on to delete
        // its controller.
        read(project, controller, archive, entry, archive.LoadXml(entry));
    } catch (const K7Exception &) {
    }
}

} // namespace

void ReadPart(const QString &entry, const QByteArray &document, const TReadPart &read, const TReadPart &prepare)
{
    TContext &context = TContext::Get();
    TArchive &archive = SmallArchive();
    // One project for the whole run: freeing a project frees the system
    // libraries, which the next controller would load again.
    static TProject *project = [&context] {
        auto *made = new TProject; // never freed: inputs run until exit
        made->Folder = context.FilePath(QString());
        return made;
    }();
    TController *controller = project->AddController(context.Hardware().Families.Find(QStringLiteral("K7M")));
    // Entry names start with the controller's name, and ReadApp builds Controller1.app.xml from
    // it; under another name the small project's entries would not be found.
    controller->SetName(ControllerName);
    controller->SerializedFileName = ControllerName;
    // `prepare` may be empty. When it runs, the archive does not yet hold this document, which is
    // why it gets the bytes directly.
    if (prepare)
        prepare(*project, *controller, archive, entry, document);
    Read(*project, *controller, archive, entry, document, read);
    // Without this, controllers of the same name would pile up in the kept project.
    project->DeleteController(controller);
}

// Nothing is undone after an input, so whatever `read` changes in the project is still there for
// the next one.
void ReadIntoExample(const QString &entry, const QByteArray &document, const TReadPart &read)
{
    TProject &project = OpenedExample();
    static TArchive &archive = HeldOpen(ExampleFile());
    // OpenedExample has required this controller, so the result is used unchecked.
    TController *controller = project.Controllers().Find(ControllerName);
    Read(project, *controller, archive, entry, document, read);
}

void ReadDevices(TProject &project, TController &c, const QByteArray &document)
{
    THardwareReadContext context;
    // The context keeps only this adapter's address, so it must live until SetFromXmlStream
    // returns.
    TSavedIOAreaAdapter saved(c.GlobalDB()->IOTempArea, c.GlobalDB()->IOArea, c.Name());
    context.ControllerName = c.Name();
    context.BuildVersion = project.BuildVersion;
    context.Profiles = GlobalHardware() ? &GlobalHardware()->DevicesProfiles : nullptr;
    context.SavedArea = &saved;
    c.Devices()->SetFromXmlStream(document, context);
}

const QByteArray &ExampleDocument(const QString &entry)
{
    static std::map<QString, QByteArray> documents;
    auto found = documents.find(entry);
    if (found == documents.end()) {
        TArchive archive;
        archive.SetFileName(ExampleFile());
        archive.OpenArchive();
        found = documents.emplace(entry, archive.LoadXml(entry)).first;
        archive.CloseArchive();
    }
    // Map nodes do not move, so references returned earlier stay valid as entries are added.
    return found->second;
}

} // namespace K7Fuzz
