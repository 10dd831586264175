#pragma once

#include "model/log/LogManager.h"
#include "model/xml/XmlWriter.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <optional>

// Helpers shared by the test executables.
namespace K7Test {

// A file of tests/fixtures.
QString Fixture(const QString &relative);

// A file's whole content; empty when it cannot be read.
QByteArray ReadFile(const QString &path);
// Writes the bytes as the file's whole content; false on failure.
bool WriteFile(const QString &path, const QByteArray &bytes);

// The element `root` as the object writes its children into it, with no
// XML declaration before it.
template <typename T> QByteArray ElementText(QAnyStringView root, const T &object)
{
    TXmlWriter writer(false);
    writer.Start(root);
    object.GetAsXmlStream(writer);
    return writer.Finish();
}

// The bytes of an array as the frame and memory functions take them.
inline const quint8 *U(const QByteArray &bytes)
{
    return reinterpret_cast<const quint8 *>(bytes.constData());
}
inline quint8 *U(QByteArray &bytes)
{
    return reinterpret_cast<quint8 *>(bytes.data());
}

// An environment variable set to a value for the lifetime of the object;
// then its earlier value comes back, or it is unset when it had none.
class TEnvironmentScope {
public:
    TEnvironmentScope(const QByteArray &name, const QByteArray &value);
    ~TEnvironmentScope();
    TEnvironmentScope(const TEnvironmentScope &) = delete;
    TEnvironmentScope &operator=(const TEnvironmentScope &) = delete;

private:
    const QByteArray FName;
    const std::optional<QByteArray> FPrevious;
};

// A temporary folder that is also the user's documents folder
// (K7SOFT_DOCUMENTS) for the lifetime of the object.
class TDocumentsFolder {
public:
    QString Path() const { return FDir.path(); }
    QString FilePath(const QString &name) const { return FDir.filePath(name); }

private:
    QTemporaryDir FDir;
    TEnvironmentScope FDocuments{"K7SOFT_DOCUMENTS", FDir.path().toUtf8()};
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
