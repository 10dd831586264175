#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

namespace K7Test {

QString Fixture(const QString &relative)
{
    return QDir(QStringLiteral(K7_FIXTURES)).filePath(relative);
}

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

TDocumentsFolder::TDocumentsFolder() : FPrevious(qgetenv("K7SOFT_DOCUMENTS"))
{
    qputenv("K7SOFT_DOCUMENTS", FDir.path().toUtf8());
}

TDocumentsFolder::~TDocumentsFolder()
{
    if (FPrevious.isEmpty())
        qunsetenv("K7SOFT_DOCUMENTS");
    else
        qputenv("K7SOFT_DOCUMENTS", FPrevious);
}

} // namespace K7Test
