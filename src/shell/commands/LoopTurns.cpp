/*
 * Stands between the log and its window sink: the constructor takes the sink's place, each call is
 * passed on to it, and the destructor puts it back. Only an appended line can also run the event
 * loop.
 */
#include "shell/commands/LoopTurns.h"

#include "model/log/LogManager.h"

#include <QCoreApplication>
#include <QEventLoop>

TLoopTurns::TLoopTurns(TLogManager *log) : FLog(log)
{
    if (!FLog || !FLog->Sink())
        return;
    FWindow = FLog->Sink();
    FLog->SetSink(this);
    FSince.start();
}

TLoopTurns::~TLoopTurns()
{
    // Whatever the turns installed meanwhile stays (a window closing with
    // the program takes its sink away).
    if (FWindow && FLog->Sink() == this)
        FLog->SetSink(FWindow);
}

int TLoopTurns::AppendLine(TMessageList list, const QString &text)
{
    const int line = FWindow->AppendLine(list, text);
    Turn();
    return line;
}

void TLoopTurns::SetLineEntry(TMessageList list, int line, const TLog *entry)
{
    FWindow->SetLineEntry(list, line, entry);
}

void TLoopTurns::ClearList(TMessageList list)
{
    FWindow->ClearList(list);
}

void TLoopTurns::BringToFront(TMessageList list)
{
    FWindow->BringToFront(list);
}

void TLoopTurns::ShowWindow()
{
    FWindow->ShowWindow();
}

void TLoopTurns::Turn()
{
    if (FSince.elapsed() < SliceMs)
        return;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Restarting after the events keeps their own duration out of the next slice: after 30 ms of
    // events, 10 ms must still pass.
    FSince.restart();
}
