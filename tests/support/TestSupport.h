#pragma once

#include "model/log/LogManager.h"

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

// The bytes of an array as the frame and memory functions take them.
inline const quint8 *U(const QByteArray &bytes)
{
    return reinterpret_cast<const quint8 *>(bytes.constData());
}
inline quint8 *U(QByteArray &bytes)
{
    return reinterpret_cast<quint8 *>(bytes.data());
}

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

// A log manager whose message window is recorded, installed for the
// object's lifetime.
struct TRecordedMessages {
    TRecordingMessageSink Sink;
    TLogManager Log{&Sink};
    TRecordedMessages() { SetLogManager(&Log); }
    ~TRecordedMessages() { SetLogManager(nullptr); }
    TRecordedMessages(const TRecordedMessages &) = delete;
    TRecordedMessages &operator=(const TRecordedMessages &) = delete;
};

} // namespace K7Test
