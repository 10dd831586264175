#pragma once

#include "build/driver/OldBinFiles.h"

#include <QByteArray>
#include <QString>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// Clears a folder and writes and removes files in it, in the order asked,
// on a thread of its own while the caller goes on (a build compiles its
// next programs while the finished ones reach the disk). Without a spare
// core each step runs at once on the caller's thread instead. When the
// caller waits, it runs itself the steps the thread has not started: on a
// machine that gives the thread no core, the caller never waits for more
// than the step in hand. The first step that fails stops the rest; Finish
// reports it.
class TBackgroundWriter {
public:
    // `threaded` false: every step runs on the calling thread.
    explicit TBackgroundWriter(bool threaded);
    // Waits for the steps asked so far.
    ~TBackgroundWriter();
    TBackgroundWriter(const TBackgroundWriter &) = delete;
    TBackgroundWriter &operator=(const TBackgroundWriter &) = delete;

    // Clears the build's old files of the folder (DeleteFolderFiles): the
    // ones written again are overwritten, the others go by the next Wait
    // or Finish.
    void Clear(const QString &folder);
    // Writes the whole file, as WriteBinFile does.
    void Write(const QString &fileName, const QByteArray &bytes);
    void Remove(const QString &fileName);

    // Returns once every step asked so far has run and the old files that
    // were not written again are gone; runs those the thread has not
    // started.
    void Wait();
    // Waits and ends the thread; false with the message of the step that
    // failed in `failure` when one did. Nothing can be asked after.
    bool Finish(QString &failure);

private:
    // Settle removes the old files not written again.
    enum class TKind { Clear, Write, Remove, Settle };
    struct TStep {
        TKind Kind;
        QString FileName;
        QByteArray Bytes;
    };

    void Ask(TStep step);
    // The thread's loop.
    void Run();
    // Runs, on the calling thread, the steps the thread has not started,
    // once the one in hand has run.
    void TakeBack();
    // Runs one step on whichever thread, keeping its failure.
    void RunStep(const TStep &step);

    std::mutex FLock;
    std::condition_variable FChanged;
    std::deque<TStep> FSteps;
    bool FRunning = false;
    // The caller waits to take back the steps not started.
    bool FTakingBack = false;
    bool FStopping = false;
    // Written by the running step only, read once the thread has ended.
    bool FFailed = false;
    QString FFailure;
    QString FMadeFolder;
    TOldBinFiles FOld;
    std::thread FThread;
};
