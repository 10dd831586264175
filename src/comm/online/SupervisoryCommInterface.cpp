#include "comm/online/SupervisoryCommInterface.h"

#include "comm/interface/CommInterface.h"
#include "comm/online/SupervisoryThread.h"

#include <QCoreApplication>
#include <QMutexLocker>

TSupervisoryCommInterface::TSupervisoryCommInterface(std::unique_ptr<TCommInterface> commInterface,
                                                     ISupervisionNotifier *notifier, QString projectFolder)
    : CommInterface(std::move(commInterface)), Notifier(notifier), ProjectFolder(std::move(projectFolder))
{
}

TSupervisoryCommInterface::~TSupervisoryCommInterface()
{
    Stop();
}

bool TSupervisoryCommInterface::Start()
{
    if (Online)
        return true;
    Thread = std::make_unique<TSupervisoryThread>(*this);
    Thread->start();
    // The thread always releases the event (connected or not); events go on
    // meanwhile so that the user interface stays alive.
    while (!Thread->Event.tryAcquire(1, 20))
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (!Online)
        Stop();
    return Online;
}

void TSupervisoryCommInterface::Stop()
{
    if (!Thread)
        return;
    Thread->RequestEnd();
    Thread->wait();
    Thread.reset();
}

TSupervisoryController *TSupervisoryCommInterface::AddController(TOnlineSession &session)
{
    QMutexLocker lock(&CSController);
    Controllers.push_back(std::make_unique<TSupervisoryController>(session, this));
    return Controllers.back().get();
}

void TSupervisoryCommInterface::DeleteController(TSupervisoryController *supervised)
{
    QMutexLocker lock(&CSController);
    TOnlineSession &session = supervised->Session;
    // A simulator's link serves its controller alone: the first controller
    // of a link that goes on is not simulating, and its session may end
    // before the link does.
    if (Thread && Controllers.size() > 1)
        Thread->ForgetFirst(&session);
    session.SetOnline(false);
    QMutexLocker paint(&session.PaintCS());
    for (auto it = Controllers.begin(); it != Controllers.end(); ++it)
        if (it->get() == supervised) {
            Controllers.erase(it);
            break;
        }
    // The frames went with the supervised controller; the tags they were
    // made of go too, even when the session stays (its simulator runs on).
    session.ClearTags();
}
