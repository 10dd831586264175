#pragma once

#include "model/log/MessageSink.h"

#include <QElapsedTimer>

class TLogManager;

// A long command that runs on the window thread (the build) writes its
// progress line by line; while an object of this class lives, those lines
// give the window's event loop a turn whenever SliceMs have passed since
// the last one. The window repaints, shows the lines so far and its timers
// run; user input waits in the queue until the command ends, so the
// command's caller keeps its actions off meanwhile. The lines themselves go
// to the window's sink as before.
class TLoopTurns : public IMessageSink {
public:
    // The longest the window waits between two turns while the command
    // writes, in ms of the window thread's time.
    static constexpr int SliceMs = 10;

    // Nothing is installed without a log or a window sink.
    explicit TLoopTurns(TLogManager *log);
    ~TLoopTurns() override;
    TLoopTurns(const TLoopTurns &) = delete;
    TLoopTurns &operator=(const TLoopTurns &) = delete;

    int AppendLine(TMessageList list, const QString &text) override;
    void SetLineEntry(TMessageList list, int line, const TLog *entry) override;
    void ClearList(TMessageList list) override;
    void BringToFront(TMessageList list) override;
    void ShowWindow() override;

private:
    void Turn();

    TLogManager *FLog;
    IMessageSink *FWindow = nullptr;
    QElapsedTimer FSince;
};
