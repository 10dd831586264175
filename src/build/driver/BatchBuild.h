#pragma once

#include "model/log/MessageSink.h"

#include <QString>

// A message window for a run without windows: every line, of the Build and
// of the Messages list, goes to standard output as it is shown.
class TConsoleMessageSink : public IMessageSink {
public:
    int AppendLine(TMessageList list, const QString &text) override;
    void SetLineEntry(TMessageList, int, const TLog *) override {}
    void ClearList(TMessageList) override {}
    void BringToFront(TMessageList) override {}
    void ShowWindow() override {}

private:
    int FLines = 0;
};

// Exit codes of the batch build of `k7soft <folder>`.
enum TBatchExitCode { bxBuilt = 0, bxFailed = 1, bxNoFolder = 2 };

// Builds the folder headless: opens the catalog when none is open, prints
// the build lines and the summary to standard output through the log
// manager, and returns the exit code. Needs the start-up's globals.
int RunBatchBuild(const QString &folder);
