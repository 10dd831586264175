#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

class QByteArray;
class QThread;
class TCommInterface;
class TLnk05pp;

// Reads the project source a controller keeps (the first entry of its file
// table with status 0) over a loaded protocol, ChunkSize bytes a request.
// `chunkRead` hears of each chunk and returns false to stop there. False
// with `failure` set when the controller has none (an entry of no bytes is
// none) or a read failed (of the file table too; an entry that does not lie
// inside user flash is a failed read); false with `failure` empty when
// stopped.
bool ReadProjectSource(TLnk05pp &protocol, QByteArray &source, QString &failure,
                       const std::function<bool(qint64 read, qint64 total)> &chunkRead);

// What an upload tells its window; every call arrives on the
// user-interface thread, queued, so the thread never waits for the window.
// Bytes of the project source read by one request.
inline constexpr int ChunkSize = 1024;

class IUploadHost {
public:
    virtual ~IUploadHost() = default;
    // A message box of the upload: a failure or "Upload completed OK.".
    virtual void ShowMessage(const QString &message) = 0;
    virtual void ShowProgress(qint64 read, qint64 total) = 0;
};

// Reads the project source that a download kept in the controller (the
// first entry of its file table with status 0) back into a file. The
// transfer runs in a thread of its own with its own link; the file is
// written only once every byte was read, so a failed or cancelled upload
// leaves none.
class TUpload {
public:
    // `host` may be none.
    TUpload(std::unique_ptr<TCommInterface> settings, const QString &target, IUploadHost *host);
    TUpload(const TUpload &) = delete;
    TUpload &operator=(const TUpload &) = delete;
    // Cancels a transfer still running and waits for its thread.
    ~TUpload();

    void Start();
    // Tells the transfer to stop before its next chunk; no message follows.
    void Cancel() { FCancelled = true; }
    // The thread was started and has not finished yet.
    bool Running() const { return FRunning; }
    // Waits for a thread that finished, delivers what it still had to say
    // and lets it go; true when there was one to collect.
    bool Collect();
    bool Success() const { return FSuccess; }

private:
    void Execute();
    bool Transfer(TLnk05pp &protocol);
    bool SaveTarget(const QByteArray &source);
    void Message(const QString &message);

    std::unique_ptr<TCommInterface> FSettings;
    const QString FTarget;
    IUploadHost *const FHost;
    QObject FRelay;
    std::unique_ptr<QThread> FThread;
    std::atomic<bool> FRunning{false};
    std::atomic<bool> FCancelled{false};
    std::atomic<bool> FSuccess{false};
};
