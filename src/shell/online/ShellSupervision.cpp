/*
 * Creates the supervision engine when a controller first needs it and drops it once no session is
 * left. Most reports from the polling threads are posted to this object's thread and checked
 * against the open project before a signal goes out. The checksum question also needs an answer
 * back: the asking thread blocks until the dialog is answered or FAbandon is raised.
 */
#include "shell/online/ShellSupervision.h"

#include "comm/online/Supervisory.h"
#include "model/log/LogManager.h"
#include "model/services/CurrentController.h"
#include "model/services/MessageDlg.h"
#include "platform/Dialogs.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "shell/commands/CatchBoundary.h"
#include "shell/messages/MessageBoard.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

// One checksum question at a time, whichever link asks.
QMutex QuestionLock;
// Identifies the question now being waited for; raising it makes an outstanding one stale.
std::atomic<int> QuestionNumber{0};

} // namespace

TShellSupervision::TShellSupervision(QObject *parent) : QObject(parent)
{
}

TShellSupervision::~TShellSupervision()
{
    // The flag releases a thread waiting for an answer before the engine is taken down. The engine
    // goes here explicitly because the semaphore and flags are declared after it and would
    // otherwise be destroyed first.
    FAbandon = true;
    FSupervisory.reset();
}

// Compares addresses and does not dereference the controller, so the pointer may outlive its
// object.
bool TShellSupervision::IsOpenController(const TController *controller)
{
    const TProject *project = CurrentProject();
    if (!project || !controller)
        return false;
    for (int i = 0; i < project->Controllers().Count(); ++i)
        if (project->Controllers()[i] == controller)
            return true;
    return false;
}

TSupervisory &TShellSupervision::Engine()
{
    // Needs an open project, whose folder the engine is built with; callers check for one first.
    if (!FSupervisory)
        FSupervisory = std::make_unique<TSupervisory>(this, CurrentProject()->Folder);
    return *FSupervisory;
}

void TShellSupervision::EndWhenIdle()
{
    if (FSupervisory && !FSupervisory->HasSessions()) {
        // Announced before the reset, while the pointers that windows hold still lead to an
        // engine.
        emit SupervisoryEnding();
        FSupervisory.reset();
    }
}

TOnlineSession *TShellSupervision::Session(const IControllerHost *controller) const
{
    return FSupervisory ? FSupervisory->Session(controller) : nullptr;
}

bool TShellSupervision::AddController(TController &controller)
{
    if (!CurrentProject())
        return false;
    // A flag left raised would answer this link's checksum question with No.
    FAbandon = false;
    return Engine().AddController(&controller);
}

void TShellSupervision::SetSimulating(TController &controller, bool simulating)
{
    if (simulating && CurrentProject())
        Engine().SetSimulating(controller, true);
    else if (!simulating && FSupervisory) {
        // Ending a simulation does not create an engine just to tell it so.
        FSupervisory->SetSimulating(controller, false);
        EndWhenIdle();
    }
}

void TShellSupervision::DeleteController(TController &controller)
{
    // The insert fails when the controller is already leaving, so a nested call returns here.
    // TLeft takes it out again on every way out.
    if (!FSupervisory || !FLeaving.insert(&controller).second)
        return;
    struct TLeft {
        std::set<TController *> &Leaving;
        TController *Controller;
        ~TLeft() { Leaving.erase(Controller); }
    } left{FLeaving, &controller};
    // A pending question of an ending link must not hold its thread, which
    // this thread is about to wait for.
    FAbandon = true;
    FSupervisory->DeleteController(&controller);
    FAbandon = false;
    EndWhenIdle();
}

void TShellSupervision::LogLine(TController *controller, const QString &text)
{
    if (FBoard && controller)
        FBoard->PostSupervisoryReport(controller->Name(), text);
}

void TShellSupervision::Emit(TController *controller, void (TShellSupervision::*signal)(TController *))
{
    // Queued even when called on this object's own thread, which keeps the order of reports. The
    // project is checked on delivery, not when posting.
    QMetaObject::invokeMethod(
        this,
        [this, controller, signal] {
            if (IsOpenController(controller))
                emit(this->*signal)(controller);
        },
        Qt::QueuedConnection);
}

void TShellSupervision::StopSupervision(TController *controller)
{
    Emit(controller, &TShellSupervision::StopRequested);
}

void TShellSupervision::ForcesChanged(TController *controller)
{
    Emit(controller, &TShellSupervision::ForcesChangedFor);
}

void TShellSupervision::DataDelivered(TController *controller)
{
    Emit(controller, &TShellSupervision::DataDeliveredFor);
}

void TShellSupervision::ControllerOffline(TController *controller)
{
    emit ControllerLeaving(controller);
}

bool TShellSupervision::ContinueWithDifferentProject(TController *controller)
{
    QMutexLocker serial(&QuestionLock);
    // Tested after the lock, since the flag may have been raised while another link's question was
    // open.
    if (FAbandon)
        return false;
    const int number = ++QuestionNumber;
    // Takes up a permit left by an earlier question, which would end the wait below at once with
    // the old answer.
    FAnswered.tryAcquire(FAnswered.available());
    QMetaObject::invokeMethod(
        this,
        [this, controller, number] {
            // Stays false without showing a dialog when the controller is no longer open.
            bool yes = false;
            Guarded([&] {
                yes = IsOpenController(controller) &&
                      TranslatedMessageDlg(_("PLC project is differente from loaded project. Continue anyway?"),
                                           TMsgDlgType::mtConfirmation, mbYes | mbNo) == TModalResult::mrYes;
            });
            // An answer to a question given up meanwhile is dropped.
            if (number == QuestionNumber) {
                FAnswer = yes ? 1 : 0;
                FAnswered.release();
            }
        },
        Qt::QueuedConnection);
    // Waiting in slices of 50 ms lets the thread notice FAbandon soon. Giving up on question 5
    // moves the number to 6, so a late answer to 5 no longer matches.
    while (!FAnswered.tryAcquire(1, 50))
        if (FAbandon) {
            ++QuestionNumber;
            return false;
        }
    return FAnswer == 1;
}
