/*
 * Gives tests file access and a scoped environment variable; a failed read looks the same as an
 * empty file, and a short write counts as failure.
 */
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

namespace {

std::optional<QByteArray> Variable(const QByteArray &name)
{
    if (!qEnvironmentVariableIsSet(name.constData()))
        return std::nullopt;
    return qgetenv(name.constData());
}

} // namespace

// The earlier value is read in the initialiser list, before qputenv overwrites it. A variable set
// to empty is kept apart from an unset one, so each is restored as it was.
TEnvironmentScope::TEnvironmentScope(const QByteArray &name, const QByteArray &value)
    : FName(name), FPrevious(Variable(name))
{
    qputenv(FName.constData(), value);
}

TEnvironmentScope::~TEnvironmentScope()
{
    if (FPrevious)
        qputenv(FName.constData(), *FPrevious);
    else
        qunsetenv(FName.constData());
}

} // namespace K7Test
