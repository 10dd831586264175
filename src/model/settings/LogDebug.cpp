/*
 * Writes a single CR LF line in code page 1252 to the project's log and turns failures, exceptions
 * included, into false.
 */
#include "model/settings/LogDebug.h"

#include "platform/Cp1252.h"

#include <QDir>
#include <QFile>

bool LogDebug(const QString &projectFolder, bool restart, const QString &text) noexcept
{
    try {
        if (projectFolder.isEmpty())
            return false;
        QFile file(QDir(projectFolder).filePath(QStringLiteral("logdebug.txt")));
        const QIODevice::OpenMode mode =
            restart ? QIODevice::WriteOnly | QIODevice::Truncate : QIODevice::WriteOnly | QIODevice::Append;
        if (!file.open(mode))
            return false;
        const QByteArray line = ToCp1252(text) + "\r\n";
        // QFile buffers what it is given; without the flush a failed write could go unnoticed
        // here.
        return file.write(line) == line.size() && file.flush();
    } catch (...) {
        return false;
    }
}
