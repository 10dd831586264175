#pragma once

#include "model/log/LogManager.h"
#include "model/log/MessageSink.h"
#include "shell/messages/MessageLines.h"

#include <QMutex>
#include <QObject>
#include <functional>

class TPOULadder;

// Opens a ladder POU's editor on its n-th rung (counted from 1), at the
// element and pin a message names. The ladder editor installs the real
// one; the default shows the POU with that rung and element current.
using TRungPositioner = std::function<void(TPOULadder &pou, int rung, TRungPlace place)>;
void SetRungPositioner(TRungPositioner positioner);

// The message window without its widgets: the "Messages" and "Build"
// lists, which one is in front, the selected line, the double-click on a
// compiler message and the supervision thread's report hand-over. The
// window shows it; tests drive it headless.
class TMessageBoard : public QObject, public IMessageSink {
    Q_OBJECT

public:
    explicit TMessageBoard(QObject *parent = nullptr);

    TMessageLines &Lines(TMessageList list) { return list == TMessageList::Messages ? FMessages : FBuild; }
    TMessageList Front() const { return FFront; }
    // The selected line of a list, -1 for none.
    int Current(TMessageList list) const { return list == TMessageList::Messages ? FMessagesRow : FBuildRow; }

    // The workbench's common report: a line at the end of "Messages"
    // (the oldest dropped beyond 257 lines), selected, in front.
    void PutMessage(const QString &text);
    void ClearMessages();
    void ShowBuildMessages() { BringToFront(TMessageList::Build); }
    void ShowIdeMessages() { BringToFront(TMessageList::Messages); }
    // The popup's "Clear": empties "Messages", or, with "Build" in front,
    // the whole log.
    void ClearFront();
    // A double-click on a line: positions the editor on the rung of a
    // compiler error or warning whose POU is still in the open project.
    // True when it did.
    bool Activate(TMessageList list, int row);
    void Select(TMessageList list, int row);

    // Called from the supervision thread: leaves one pending report (a later
    // one replaces it) and has the window add it on its own thread as
    // "[" + controller + "]" + text.
    void PostSupervisoryReport(const QString &controllerName, const QString &text);

    // IMessageSink.
    int AppendLine(TMessageList list, const QString &text) override;
    void SetLineEntry(TMessageList list, int line, const TLog *entry) override;
    void ClearList(TMessageList list) override;
    void BringToFront(TMessageList list) override;
    void ShowWindow() override;

signals:
    void FrontChanged(TMessageList list);
    // A line to select and scroll into view (-1: nothing selected).
    void CurrentChanged(TMessageList list, int row);
    void ShowRequested();

private:
    void TakeSupervisoryReport();

    TMessageLines FMessages;
    TMessageLines FBuild;
    TMessageList FFront = TMessageList::Messages;
    int FMessagesRow = -1;
    int FBuildRow = -1;

    QMutex FPendingLock;
    bool FPending = false;
    QString FPendingController;
    QString FPendingText;
};
