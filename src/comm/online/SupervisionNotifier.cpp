#include "comm/online/SupervisionNotifier.h"

#include "comm/online/SupervisoryThread.h"
#include "platform/Dialogs.h"
#include "platform/Translate.h"

#include <QCoreApplication>
#include <atomic>
#include <memory>

namespace {

bool AskUser()
{
    return Dialogs().MessageDlg(_("PLC project is differente from loaded project. Continue anyway?"),
                                TMsgDlgType::mtConfirmation, mbYes | mbNo) == TModalResult::mrYes;
}

// A question on its way to the user-interface thread; the polling thread may
// give up on it before or while it is shown.
struct TPendingQuestion {
    std::atomic<int> Answer{-1};
    std::atomic<bool> GivenUp{false};
};

} // namespace

bool ISupervisionNotifier::ContinueWithDifferentProject(TController *)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || QThread::currentThread() == application->thread())
        return AskUser();
    auto question = std::make_shared<TPendingQuestion>();
    QMetaObject::invokeMethod(
        application,
        [question] {
            if (!question->GivenUp)
                question->Answer = AskUser() ? 1 : 0;
        },
        Qt::QueuedConnection);
    // A polling thread asked to end (the controller going offline) stops
    // waiting and takes No.
    const auto *thread = dynamic_cast<const TSupervisoryThread *>(QThread::currentThread());
    while (question->Answer < 0) {
        if (thread && thread->Ending()) {
            question->GivenUp = true;
            return false;
        }
        QThread::msleep(20);
    }
    return question->Answer == 1;
}

void ISupervisionNotifier::ControllerOffline(TController *)
{
}
