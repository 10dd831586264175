#pragma once

#include <QString>
#include <QStringList>

class TLog;

// The two lists of the message window.
enum class TMessageList { Messages, Build };

// How the model writes into the message window without knowing it: the
// window implements this; tests install a recording one.
class IMessageSink {
public:
    virtual ~IMessageSink() = default;

    // Appends a line; returns its index, or -1 when the line could not be shown.
    virtual int AppendLine(TMessageList list, const QString &text) = 0;
    // Attaches the log entry to a line shown before (nullptr for none).
    virtual void SetLineEntry(TMessageList list, int line, const TLog *entry) = 0;
    virtual void ClearList(TMessageList list) = 0;
    // Brings the list's tab to the front and scrolls its last line into view.
    virtual void BringToFront(TMessageList list) = 0;
    // Makes the whole message window visible (a build error does).
    virtual void ShowWindow() = 0;
};

// Keeps the lines in memory: the batch build prints them, tests read them.
class TRecordingMessageSink : public IMessageSink {
public:
    QStringList Messages;
    QStringList Build;
    TMessageList Front = TMessageList::Messages;
    bool WindowShown = false;

    int AppendLine(TMessageList list, const QString &text) override
    {
        QStringList &lines = list == TMessageList::Messages ? Messages : Build;
        lines << text;
        return int(lines.size()) - 1;
    }
    void SetLineEntry(TMessageList, int, const TLog *) override {}
    void ClearList(TMessageList list) override { (list == TMessageList::Messages ? Messages : Build).clear(); }
    void BringToFront(TMessageList list) override { Front = list; }
    void ShowWindow() override { WindowShown = true; }
};
