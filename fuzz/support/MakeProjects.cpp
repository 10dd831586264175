// Small project files for the archive target's seeds, saved by the
// workbench's own code: a new project of one controller whose program has
// one rung, once under the default password and once protected by the
// password the fuzz context gives when asked.
//
//   k7fuzzprojects FOLDER
#include "model/project/Project.h"
#include "model/project/ProjectFile.h"
#include "platform/K7Exception.h"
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

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    try {
        QDir().mkpath(folder);
        Save(folder, QStringLiteral("new"), QString());
        Save(folder, QStringLiteral("new-protected"), K7Fuzz::ProjectPassword());
    } catch (const K7Exception &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.Message()));
        return 1;
    }
    return 0;
}
