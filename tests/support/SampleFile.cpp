/*
 * Prepares a private copy of the sample project with the shipped catalog current, and opens that
 * copy into a project the test supplies.
 */
#include "support/SampleFile.h"

#include "hardware/catalog/CurrentGlobalHardware.h"
#include "project/project/ProjectFile.h"
#include "support/SampleProject.h"

#include <QFile>

namespace K7Test {

TSampleFile::TSampleFile() : File(Dir.filePath(QStringLiteral("sample.qrj")))
{
    SetGlobalHardware(&ShippedCatalog());
    QFile::copy(QStringLiteral(K7_SOURCE_DIR "/examples/sample.qrj"), File);
    // QFile::copy carries the source's permissions over; a read-only source would give an
    // unwritable copy.
    QFile::setPermissions(File, QFile::ReadOwner | QFile::WriteOwner);
}

bool TSampleFile::Open(TProject &project) const
{
    project.FileName = File;
    return TProjectFile(project).OpenProject();
}

} // namespace K7Test
