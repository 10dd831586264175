/*
 * Walks a folder tree, opens the project files it finds one by one, builds the first controller of
 * each and copies the resulting image next to the project file. The current project and controller
 * are shared with the rest of the program, so the previous project is closed before the next one
 * opens. A failed load or build is counted and logged, and the walk goes on. Log lines and `bin`
 * folders gather during the walk; the folders are removed and the lines shown after it ends.
 */
#include "build/driver/DirBuilder.h"

#include "build/driver/Builder.h"
#include "build/image/ImageAssembler.h"
#include "build/image/ImageFiles.h"
#include "model/log/LogManager.h"
#include "model/services/CurrentController.h"
#include "model/services/FileHelpers.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "project/project/ProjectFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString NativeDir(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

bool IsProjectFileName(const QString &fileName)
{
    // The size test turns down a file named just ".qrj": it has four characters and no base name,
    // while "a.QRJ" has five and passes.
    return fileName.endsWith(QLatin1String(".qrj"), Qt::CaseInsensitive) && fileName.size() > 4;
}

// A relative path is resolved here, so a later change of the working directory does not alter
// which folder is built.
TDirBuilder::TDirBuilder(const QString &dir) : directory(QFileInfo(dir).absoluteFilePath())
{
}

TDirBuilder::~TDirBuilder()
{
    CloseProject();
}

// The current project is a plain pointer to the object FProject owns, so it is cleared before the
// reset; in the other order it would dangle for a moment. With no project open this still works,
// which the destructor and the first BuildFile rely on.
void TDirBuilder::CloseProject()
{
    // Closing asks nothing and writes nothing: the project file and any
    // autosave copy beside it stay as they are.
    if (FProject && CurrentProject() == FProject.get())
        SetCurrentProject(nullptr);
    SetCurrentController(nullptr);
    FProject.reset();
}

bool TDirBuilder::Build()
{
    // No to the autosave recovery, Cancel to a password prompt.
    TScriptedDialogs answers;
    answers.DefaultAnswer = TModalResult::mrNo;
    TDialogsScope scope(answers);
    count = 0;
    failures = 0;
    msgList.clear();
    binList.clear();
    BuildDirectory(directory);
    // BuildFile closes just the project before its own, so the last one is still open when the
    // walk ends.
    CloseProject();
    for (const QString &bin : binList) {
        DeleteFolderFiles(bin);
        // rmdir removes only an empty folder, so a file left inside keeps the folder and adds a
        // line to the summary.
        if (!QDir().rmdir(bin)) {
            msgList << QStringLiteral("Não apagou ") + NativeDir(bin + QLatin1Char('/'));
        }
    }
    if (count == 0) {
        ShowMessageLine(_("No files QRJ found."));
    } else {
        ShowMessageLine(Format(_("%d files found."), {count}));
        for (const QString &line : msgList)
            ShowMessageLine(line);
    }
    return failures == 0;
}

void TDirBuilder::BuildDirectory(const QString &dir)
{
    // The whole listing first, sorted by name, so that the files the builds
    // write do not change what is visited.
    const QFileInfoList entries =
        QDir(dir).entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QFileInfo &entry : entries) {
        // Links are not followed: one that points to a parent folder would make the recursion
        // endless.
        if (entry.isSymLink())
            continue;
        if (entry.isDir()) {
            if (!entry.fileName().startsWith(QLatin1Char('.')))
                BuildDirectory(entry.absoluteFilePath());
        } else if (IsProjectFileName(entry.fileName())) {
            ++count;
            BuildFile(entry.absoluteFilePath());
        }
    }
}

void TDirBuilder::BuildFile(const QString &qrjPath)
{
    CloseProject();
    FProject = std::make_unique<TProject>();
    FProject->FileName = qrjPath;
    SetCurrentProject(FProject.get());
    bool opened = false;
    try {
        opened = TProjectFile(*FProject).OpenProject();
    } catch (const K7Exception &e) {
        Log(Format(_("Error: [%s] in %s"), {e.Message(), NativeDir(qrjPath)}));
    } catch (const std::exception &e) {
        Log(Format(_("Error: [%s] in %s"), {QString::fromLocal8Bit(e.what()), NativeDir(qrjPath)}));
    }
    // Covers both a refused open and an exception. After an exception the log holds two lines, the
    // error text and this one, but the failure counts once.
    if (!opened) {
        CloseProject();
        Log(Format(_("File %s could not be loaded for compiling."), {NativeDir(qrjPath)}));
        ++failures;
        return;
    }
    BuildOpenProject(qrjPath);
}

void TDirBuilder::BuildOpenProject(const QString &qrjPath)
{
    TProject &project = *FProject;
    if (project.Controllers().Count() == 0) {
        Log(Format(_("File %s has no Controller object."), {NativeDir(qrjPath)}));
        ++failures;
        return;
    }
    TController *controller = project.Controllers()[0];
    const QString folder = QFileInfo(qrjPath).absolutePath();
    // The copy takes the project's own name, not the file's: project "Pump" in a.qrj gives
    // Pump.bin.
    const QString copy = folder + QLatin1Char('/') + project.Name + QStringLiteral(".bin");
    TBuilder builder;
    bool done = builder.Build(controller);
    if (done) {
        TImageAssembler assembler(builder);
        try {
            assembler.SaveImage();
            done = CopyImage(ImageFileName(*controller, TImageFile::Image), copy);
        } catch (const K7Exception &e) {
            Log(Format(_("Error: [%s] in %s"), {e.Message(), NativeDir(qrjPath)}));
            done = false;
        }
        if (!done)
            RemoveCopy(copy);
    } else {
        Log(Format(_("Error compiling file %s. Make a separate compile to verify erros"), {NativeDir(qrjPath)}));
        RemoveCopy(copy);
    }
    if (!done)
        ++failures;
    // Reached after a failed build too, so that its folder is also cleaned up. Projects in the
    // same directory share one `bin`, hence the check for duplicates.
    const QString bin = folder + QStringLiteral("/bin");
    if (!binList.contains(bin))
        binList << bin;
}

bool TDirBuilder::CopyImage(const QString &image, const QString &copy)
{
    // QFile::copy does not overwrite an existing file, so the old copy has to go first.
    if (QFile::exists(copy) && !QFile::remove(copy)) {
        Log(Format(_("Can't write to %s"), {NativeDir(copy)}));
        return false;
    }
    if (!QFile::copy(image, copy)) {
        Log(Format(_("Impossible to copy %s to %s"), {NativeDir(image), NativeDir(copy)}));
        return false;
    }
    return true;
}

void TDirBuilder::RemoveCopy(const QString &copy)
{
    // No outdated image may stay next to the project.
    if (QFile::exists(copy) && !QFile::remove(copy))
        Log(Format(_("Can't delete %s"), {NativeDir(copy)}));
}
