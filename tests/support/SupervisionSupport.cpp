/*
 * Records what supervision reports and offers helpers to check it afterwards. Log lines are kept
 * under a mutex and the event counts are atomic, so a test can read them while another thread
 * reports. LoggedRequests turns a frame log back into frames, and WaitFor keeps the event loop
 * turning while a test waits.
 */
#include "support/SupervisionSupport.h"

#include "comm/frame/FrameCodec.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace K7Test {

void TRecordingNotifier::LogLine(TController *, const QString &text)
{
    QMutexLocker lock(&FLock);
    FLines << text;
}

bool TRecordingNotifier::ContinueWithDifferentProject(TController *controller)
{
    ++Questions;
    // The question is counted before the base class answers it, so the count rises even while the
    // answer is pending.
    return ISupervisionNotifier::ContinueWithDifferentProject(controller);
}

QStringList TRecordingNotifier::Lines() const
{
    QMutexLocker lock(&FLock);
    return FLines;
}

QList<QByteArray> LoggedRequests(const QString &logPath)
{
    QList<QByteArray> requests;
    const QList<QByteArray> lines = ReadFile(logPath).split('\n');
    // Steps from request to request. Two complete exchanges ending in a newline split into seven
    // pieces: i takes 0 and 3, and 6 fails the bound.
    for (int i = 0; i + 2 < lines.size(); i += 3) {
        const QByteArray wire = QByteArray::fromHex(lines[i].trimmed());
        QByteArray frame(wire.size(), 0);
        const int length = FrameCodec::Decode(reinterpret_cast<const quint8 *>(wire.constData()), int(wire.size()),
                                              reinterpret_cast<quint8 *>(frame.data()), int(frame.size()));
        if (length >= FrameCodec::Overhead)
            requests << frame.left(length);
    }
    return requests;
}

bool WaitFor(const std::function<bool()> &condition, int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        if (condition())
            return true;
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    // One last look, for a condition that came true during the final sleep.
    return condition();
}

} // namespace K7Test
