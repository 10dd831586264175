/*
 * Carries calls between a worker thread and the user-interface thread. Start runs the work,
 * catches what it throws and queues Finish, which joins the thread before the end is reported.
 * Meanwhile the host methods post the view's calls to the context's thread. The destructor keeps
 * delivering them while it waits, since a blocked question would otherwise never return.
 */
#include "comm/ui/PlcToolsWorker.h"

#include <QCoreApplication>
#include <QThread>

TPlcToolsWorker::TPlcToolsWorker(QObject &context, IPlcToolsView &view) : FContext(context), FView(view)
{
}

TPlcToolsWorker::~TPlcToolsWorker()
{
    if (!FThread)
        return;
    // The operation may be waiting for an answer of the view: let its calls
    // through until it ends; its end is no longer reported.
    FCancelled = true;
    FClosing = true;
    while (!FThread->wait(20))
        QCoreApplication::sendPostedEvents(&FContext);
}

void TPlcToolsWorker::Start(std::function<void()> work, TEnded ended)
{
    // Drops a cancel left from the previous run. No operation may be running here, as the old
    // thread object is replaced.
    FCancelled = false;
    FThread.reset(QThread::create([this, work = std::move(work), ended = std::move(ended)] {
        std::exception_ptr error;
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
        QMetaObject::invokeMethod(
            &FContext, [this, ended, error] { Finish(ended, error); }, Qt::QueuedConnection);
    }));
    FThread->start();
}

void TPlcToolsWorker::Finish(const TEnded &ended, std::exception_ptr error)
{
    if (!FThread || FClosing)
        return;
    FThread->wait();
    // Released before `ended` is called, so the callback finds Running() false and can start the
    // next operation.
    FThread.reset();
    ended(error);
}

void TPlcToolsWorker::ShowMessage(const QString &message)
{
    QMetaObject::invokeMethod(
        &FContext, [this, message] { FView.ShowMessage(message); }, Qt::BlockingQueuedConnection);
}

bool TPlcToolsWorker::Confirm(const QString &question)
{
    bool answer = false;
    // Capturing `answer` by reference works because the blocking call returns only after the
    // lambda has run.
    QMetaObject::invokeMethod(
        &FContext, [this, question, &answer] { answer = FView.Confirm(question); }, Qt::BlockingQueuedConnection);
    return answer;
}

void TPlcToolsWorker::ShowProgress(qint64 position, qint64 maximum, qint64 bytes)
{
    QMetaObject::invokeMethod(
        &FContext, [this, position, maximum, bytes] { FView.ShowProgress(position, maximum, bytes); },
        Qt::QueuedConnection);
}

void TPlcToolsWorker::ShowStatus(const QString &text)
{
    QMetaObject::invokeMethod(
        &FContext, [this, text] { FView.ShowStatus(text); }, Qt::QueuedConnection);
}

void TPlcToolsWorker::Pause(int milliseconds)
{
    QThread::msleep(quint32(milliseconds));
}
