#include "build/driver/BackgroundWriter.h"

#include "platform/K7Exception.h"

#include <exception>

TBackgroundWriter::TBackgroundWriter(bool threaded)
{
    if (threaded)
        FThread = std::thread([this] { Run(); });
}

TBackgroundWriter::~TBackgroundWriter()
{
    QString failure;
    Finish(failure);
}

void TBackgroundWriter::Clear(const QString &folder)
{
    Ask({TKind::Clear, folder, QByteArray()});
}

void TBackgroundWriter::Write(const QString &fileName, const QByteArray &bytes)
{
    Ask({TKind::Write, fileName, bytes});
}

void TBackgroundWriter::Remove(const QString &fileName)
{
    Ask({TKind::Remove, fileName, QByteArray()});
}

void TBackgroundWriter::Ask(TStep step)
{
    if (!FThread.joinable()) {
        RunStep(step);
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(FLock);
        FSteps.push_back(std::move(step));
    }
    FChanged.notify_all();
}

void TBackgroundWriter::Wait()
{
    Ask({TKind::Settle, QString(), QByteArray()});
    TakeBack();
}

bool TBackgroundWriter::Finish(QString &failure)
{
    Ask({TKind::Settle, QString(), QByteArray()});
    if (FThread.joinable()) {
        TakeBack();
        {
            const std::lock_guard<std::mutex> lock(FLock);
            FStopping = true;
        }
        FChanged.notify_all();
        FThread.join();
    }
    failure = FFailure;
    return !FFailed;
}

void TBackgroundWriter::TakeBack()
{
    std::deque<TStep> left;
    {
        // The step in hand ends first, so that the steps keep their order
        // and the old files one owner; the thread starts none meanwhile.
        std::unique_lock<std::mutex> lock(FLock);
        FTakingBack = true;
        FChanged.wait(lock, [this] { return !FRunning; });
        left.swap(FSteps);
        // Steps are asked only by this thread, which runs these first.
        FTakingBack = false;
    }
    for (const TStep &step : left)
        RunStep(step);
}

void TBackgroundWriter::Run()
{
    std::unique_lock<std::mutex> lock(FLock);
    for (;;) {
        FChanged.wait(lock, [this] { return (!FSteps.empty() && !FTakingBack) || FStopping; });
        // Finish stops the thread once it has run what was left itself.
        if (FStopping)
            return;
        const TStep step = std::move(FSteps.front());
        FSteps.pop_front();
        FRunning = true;
        lock.unlock();
        RunStep(step);
        lock.lock();
        FRunning = false;
        FChanged.notify_all();
    }
}

void TBackgroundWriter::RunStep(const TStep &step)
{
    // After a failure nothing more reaches the disk, as a writer that
    // stops at its first error leaves it; the old files still go, as they
    // would have before the first write.
    if (FFailed && step.Kind != TKind::Settle)
        return;
    try {
        switch (step.Kind) {
        case TKind::Clear:
            FOld.Take(step.FileName);
            break;
        case TKind::Write:
            FOld.Write(step.FileName, step.Bytes, &FMadeFolder);
            break;
        case TKind::Remove:
            FOld.Remove(step.FileName);
            break;
        case TKind::Settle:
            FOld.RemoveRest();
            break;
        }
        return;
    } catch (const K7Exception &e) {
        FFailure = e.Message();
    } catch (const std::exception &e) {
        FFailure = QString::fromLocal8Bit(e.what());
    }
    FFailed = true;
}
