/*
 * Each folder comes from its environment variable when that is set and not empty, tidied by
 * QDir::cleanPath, and otherwise from Qt. The variable is read again on each call, and the
 * folder's existence is not checked.
 */
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace {

QString FromEnvironment(const char *name)
{
    const QString value = qEnvironmentVariable(name);
    if (value.isEmpty())
        return QString();
    QString clean = QDir::cleanPath(value);
    return clean;
}

} // namespace

QString ProgramFolder()
{
    const QString fromEnv = FromEnvironment("K7SOFT_PROGRAM_DIR");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QCoreApplication::applicationDirPath();
}

QString DocumentsFolder()
{
    const QString fromEnv = FromEnvironment("K7SOFT_DOCUMENTS");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}
