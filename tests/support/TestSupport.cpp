#include "support/TestSupport.h"

#include <QDir>

namespace K7Test {

QString Fixture(const QString &relative)
{
    return QDir(QStringLiteral(K7_FIXTURES)).filePath(relative);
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
