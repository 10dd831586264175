#pragma once

#include "comm/tools/PlcToolsHost.h"

#include <QObject>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>

class QThread;

// Runs one controller tools operation at a time on a thread of its own, as
// the download does. What the operation shows reaches the view on the
// user-interface thread: messages and questions as blocking calls (the
// operation waits for the answer), progress and status queued. The view
// never waits for the thread while it runs.
class TPlcToolsWorker : public IPlcToolsHost {
public:
    using TEnded = std::function<void(std::exception_ptr)>;

    // `context` lives on the user-interface thread as long as the worker.
    TPlcToolsWorker(QObject &context, IPlcToolsView &view);
    TPlcToolsWorker(const TPlcToolsWorker &) = delete;
    TPlcToolsWorker &operator=(const TPlcToolsWorker &) = delete;
    ~TPlcToolsWorker() override;

    // Starts `work`; `ended` follows on the user-interface thread with what
    // the work raised, if anything.
    void Start(std::function<void()> work, TEnded ended);
    bool Running() const { return FThread != nullptr; }
    void Cancel() { FCancelled = true; }

    // IPlcToolsHost, called on the worker thread.
    void ShowMessage(const QString &message) override;
    bool Confirm(const QString &question) override;
    void ShowProgress(qint64 position, qint64 maximum, qint64 bytes) override;
    void ShowStatus(const QString &text) override;
    bool Cancelled() const override { return FCancelled; }
    void Pause(int milliseconds) override;

private:
    void Finish(const TEnded &ended, std::exception_ptr error);

    QObject &FContext;
    IPlcToolsView &FView;
    std::unique_ptr<QThread> FThread;
    std::atomic<bool> FCancelled{false};
    bool FClosing = false;
};
