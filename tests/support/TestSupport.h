#pragma once

#include <QString>
#include <QTemporaryDir>

// Helpers shared by the test executables.
namespace K7Test {

// A file of tests/fixtures.
QString Fixture(const QString &relative);

// A file's whole content; empty when it cannot be read.
QByteArray ReadFile(const QString &path);
// Writes the bytes as the file's whole content; false on failure.
bool WriteFile(const QString &path, const QByteArray &bytes);

// A temporary folder that is also the user's documents folder
// (K7SOFT_DOCUMENTS) for the lifetime of the object.
class TDocumentsFolder {
public:
    TDocumentsFolder();
    ~TDocumentsFolder();
    QString Path() const { return FDir.path(); }
    QString FilePath(const QString &name) const { return FDir.filePath(name); }

private:
    QTemporaryDir FDir;
    QByteArray FPrevious;
};

} // namespace K7Test
