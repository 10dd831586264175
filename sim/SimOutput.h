#pragma once

#include <QString>
#include <mutex>

// The simulator's lines on standard output, which the workbench shows in
// its Messages. A repeatable line said again right after itself (a client
// connecting in a loop) is counted instead of shown, and the count is told
// in one line when another line comes or when the repeats have stopped for
// a while, so that churn adds no line per connection. Any thread may write.
class TSimOutput {
public:
    // Repeats quiet this long are told by Flush.
    static constexpr int QuietTime = 1000; // ms

    void Line(const QString &text);
    void Repeatable(const QString &text);
    // Tells the repeats counted once they have been quiet for QuietTime
    // (now: at once).
    void Flush(bool now = false);

private:
    void Print(const QString &text);
    void TellRepeats();

    std::mutex FLock;
    QString FLast; // the last repeatable line shown, until another line
    int FRepeats = 0;
    qint64 FRepeatedAt = 0; // steady clock, ms
};
