/*
 * Converts the files in the program folder's lib/system in one direction or the other and returns
 * the translated sentence that tells the user the outcome.
 */
#include "shell/desktop/SystemLibraryPacking.h"

#include "model/library/LibFormat.h"
#include "platform/Format.h"
#include "platform/Translate.h"

#include <QFileInfo>

QString PackSystemLibraries(const QString &programFolder, bool pack)
{
    const QString folder = programFolder + QStringLiteral("/lib/system");
    const QFileInfo info(folder);
    // A missing folder gets the same answer as a read-only one, and neither conversion is started.
    if (!info.isDir() || !info.isWritable())
        return Format(_("The system libraries in %s cannot be changed: the folder is not writable."), {folder});
    if (pack) {
        TLibFormat::CriptLibs(folder, QStringLiteral(".xml"));
        return Format(_("The system libraries in %s were packed."), {folder});
    }
    TLibFormat::DecriptLibs(folder, QStringLiteral(".kli"));
    return Format(_("The system libraries in %s were unpacked."), {folder});
}
