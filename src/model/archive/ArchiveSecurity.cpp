/*
 * Supplies the password that a new TArchive or TArchiveSecurity starts with.
 */
#include "model/archive/ArchiveSecurity.h"

QString DefaultArchivePassword()
{
    return QStringLiteral("QTW382HB XN47;");
}
