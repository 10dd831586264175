#include "platform/FileContents.h"

#include <QFile>
#include <QFileInfo>

bool FileHolds(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    // The size first: a file of another size is not read at all.
    if (file.size() != bytes.size() || !file.open(QIODevice::ReadOnly))
        return false;
    return file.readAll() == bytes;
}

bool FilesHoldSameBytes(const QString &first, const QString &second)
{
    const QFileInfo one(first), other(second);
    if (!one.isFile() || !other.isFile() || one.size() != other.size())
        return false;
    QFile file(first);
    return file.open(QIODevice::ReadOnly) && FileHolds(second, file.readAll());
}
