// Small project files for the archive target's seeds, saved by the
// workbench's own code: a new project of one controller whose program has
// one rung, once under the default password and once protected by the
// password the fuzz context gives when asked.
//
// With a second folder, a function library of that project's function
// block and a data-type library beside it, for the library target.
//
//   k7fuzzprojects FOLDER [LIBRARY_FOLDER]
#include "model/app/App.h"
#include "model/iec/IECDataTypes.h"
#include "model/pou/POU.h"
#include "platform/K7Exception.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "project/project/ProjectFile.h"
#include "shell/exchange/ExportLib.h"
#include "support/FuzzContext.h"

#include <QDir>
#include <QFile>
#include <cstdio>

namespace {

// Saved in the scratch folder, so that the save's companions (progress
// markers, backups) stay there, and copied into `folder`.
void Save(const QString &folder, const QString &name, const QString &password)
{
    K7Fuzz::TContext &context = K7Fuzz::TContext::Get();
    const QString fileName = name + QStringLiteral(".qrj");
    std::unique_ptr<TProject> project = context.NewSmallProject(false);
    project->FileName = context.FilePath(fileName);
    project->Name = name;
    if (!password.isEmpty()) {
        project->Password = password;
        project->SecurityEnabled = true;
        project->ChangedSecurity = true;
    }
    if (!TProjectFile(*project).SaveProject(true))
        throw K7Exception(QStringLiteral("%1 was not saved").arg(project->FileName));
    const QString target = QDir(folder).filePath(fileName);
    QFile::remove(target);
    if (!QFile::copy(project->FileName, target))
        throw K7Exception(QStringLiteral("%1 was not written").arg(target));
}

// The small project's function block with a structure local, and the
// structure alone.
void SaveLibraries(const QString &folder)
{
    std::unique_ptr<TProject> project = K7Fuzz::TContext::Get().NewSmallProject(true);
    TApp &app = *project->Controllers()[0]->App();
    TIECDataType *type =
        IECDataTypes().Add(QStringLiteral("Pump"), dtkUserDefined, app.Name(), scApplication, nullptr, QString(), 0);
    type->AddMember(QStringLiteral("Level"), IECDataTypes().Find(QStringLiteral("INT")), 0);
    app.AddDataType(type);
    TPOU *block = nullptr;
    for (int i = 0; i < app.GetPOUCount() && !block; ++i)
        if (app.GetItem(i)->Kind() == kinFunctionBlock)
            block = app.GetItem(i);
    if (!block)
        throw K7Exception(QStringLiteral("the small project has no function block"));
    TIECReferences &locals = *block->LocalVariables();
    TIECReference *local = locals.Add();
    local->SetName(QStringLiteral("pump"));
    local->SetDataType(type);
    QDir().mkpath(folder);
    TExportLib(block).WritePou(QDir(folder).filePath(QStringLiteral("block.kfl")));
    TExportLib(type).WriteDataType(QDir(folder).filePath(QStringLiteral("pump.kdl")));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s FOLDER [LIBRARY_FOLDER]\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    try {
        QDir().mkpath(folder);
        Save(folder, QStringLiteral("new"), QString());
        Save(folder, QStringLiteral("new-protected"), K7Fuzz::ProjectPassword());
        if (argc == 3)
            SaveLibraries(QString::fromLocal8Bit(argv[2]));
    } catch (const K7Exception &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.Message()));
        return 1;
    }
    return 0;
}
