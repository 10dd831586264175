/*
 * Owns the polled links and the controllers' sessions, and turns requests of the user-interface
 * thread into changes the polling threads pick up. A controller comes online by getting a session,
 * then a link, then that link's thread; going offline undoes this with the session closed last,
 * since the thread uses it to the end. Tags registered by the windows live in the session and are
 * polled once EndUpdate has parsed them into frames. Where the paint lock and the tag lock are
 * both needed, the paint lock is taken first, and keeping that order avoids a deadlock.
 */
#include "comm/online/Supervisory.h"

#include "build/result/BuildResult.h"
#include "comm/interface/CommSerial.h"
#include "comm/online/OnlineSession.h"
#include "comm/online/SupervisionNotifier.h"
#include "comm/online/SupervisoryCommInterface.h"
#include "comm/online/SupervisoryThread.h"
#include "comm/supervision/ForcedTags.h"
#include "comm/supervision/Tags.h"
#include "comm/supervision/VariablesToWrite.h"
#include "model/pou/POU.h"
#include "model/pou/VisibleTags.h"
#include "project/controller/Controller.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutexLocker>
#include <QThread>
#include <cstring>

namespace {

// How long taking a controller offline waits for its forces to be released.
constexpr int ReleaseWait = 5000;

} // namespace

TSupervisory::TSupervisory(ISupervisionNotifier *notifier, QString projectFolder)
    : FNotifier(notifier), FProjectFolder(std::move(projectFolder))
{
}

TSupervisory::~TSupervisory()
{
    // The thread is stopped before the windows are told, so no pass runs while they drop their
    // tags. The sessions still exist at this point, because members are destroyed only after this
    // body.
    for (auto &link : FLinks) {
        if (link->Thread)
            link->Thread->BreakComm();
        link->Stop();
        if (FNotifier)
            for (const auto &supervised : link->Controllers)
                FNotifier->ControllerOffline(supervised->Controller);
    }
}

TSupervisoryCommInterface *TSupervisory::FindCommInterface(const TCommInterface &commInterface) const
{
    // Only serial links are shared: two controllers on port 3 get the same link, while any other
    // interface type yields nullptr and so gets a link of its own in AddController.
    if (commInterface.GetType() != citSerial)
        return nullptr;
    const int port = static_cast<const TCommSerial &>(commInterface).CommPort().Port;
    for (const auto &link : FLinks)
        if (link->CommInterface->GetType() == citSerial &&
            static_cast<const TCommSerial &>(*link->CommInterface).CommPort().Port == port)
            return link.get();
    return nullptr;
}

TSupervisoryCommInterface *TSupervisory::AddCommInterface(const TCommInterface &commInterface)
{
    // The link sits behind a unique_ptr, so the returned pointer and the Parent of its controllers
    // stay valid when the vector grows.
    FLinks.push_back(std::make_unique<TSupervisoryCommInterface>(commInterface.Clone(), FNotifier, FProjectFolder));
    return FLinks.back().get();
}

void TSupervisory::RemoveLink(TSupervisoryCommInterface *link)
{
    for (auto it = FLinks.begin(); it != FLinks.end(); ++it)
        if (it->get() == link) {
            // The link's destructor ends a thread that still runs, and the supervised controllers
            // go with it; pointers to either are dead after this.
            FLinks.erase(it);
            return;
        }
}

TOnlineSession *TSupervisory::Session(const IControllerHost *controller) const
{
    for (const auto &session : FSessions)
        if (&session->Controller() == controller)
            return session.get();
    return nullptr;
}

// Keeps at most one session per controller. The reference survives later openings, because the
// vector moves only the owning pointers; the supervised controller relies on this, as it holds the
// session by reference.
TOnlineSession &TSupervisory::OpenSession(TController &controller)
{
    if (TOnlineSession *session = Session(&controller))
        return *session;
    FSessions.push_back(std::make_unique<TOnlineSession>(controller));
    return *FSessions.back();
}

void TSupervisory::CloseSession(TOnlineSession &session)
{
    // Either use alone keeps the session, so callers must first clear the simulating flag or take
    // the controller out of its link, or this call does nothing.
    if (session.Simulating() || FindController(&session.Controller()))
        return;
    // The visible POU points at this session, so it has to let go before the session is freed.
    if (FVisibleSession == &session)
        ForgetVisiblePou();
    for (auto it = FSessions.begin(); it != FSessions.end(); ++it)
        if (it->get() == &session) {
            FSessions.erase(it);
            return;
        }
}

void TSupervisory::SetSimulating(TController &controller, bool simulating)
{
    if (simulating) {
        OpenSession(controller).SetSimulating(true);
    } else if (TOnlineSession *session = Session(&controller)) {
        // The flag falls first, because CloseSession leaves a simulating session alone.
        session->SetSimulating(false);
        CloseSession(*session);
    }
}

bool TSupervisory::AddController(TController *controller)
{
    TCommInterface *commInterface = controller->CommInterface();
    if (controller->IsSimulating() && controller->CommInterfaceSimulation()) {
        commInterface = controller->CommInterfaceSimulation();
        // Copied before the link clones the interface; set later, it would not reach a new link's
        // own copy.
        commInterface->Protocol().MaxBlockLength = controller->CommInterface()->Protocol().MaxBlockLength;
    }
    if (!commInterface)
        return false;
    TOnlineSession &session = OpenSession(*controller);
    TSupervisoryCommInterface *link = nullptr;
    if (TSupervisoryController *supervised = FindController(controller)) {
        link = supervised->Parent;
    } else {
        // Values still queued from an earlier supervision must not be written when the controller
        // comes back online.
        session.VariablesToWrite()->Clear();
        link = FindCommInterface(*commInterface);
        if (!link)
            link = AddCommInterface(*commInterface);
        link->AddController(session);
    }
    // Start returns at once for a link that is already online, so a second controller on the same
    // port joins without a new connection.
    if (link->Start()) {
        RefreshVisiblePOU();
        return true;
    }
    // The link goes first, because CloseSession keeps a session whose controller is still found in
    // a link. Both flags are then cleared so that nothing else holds it.
    RemoveLink(link);
    session.SetOnline(false);
    session.SetSimulating(false);
    CloseSession(session);
    return false;
}

void TSupervisory::DeleteController(TController *controller)
{
    TSupervisoryController *supervised = FindController(controller);
    if (!supervised) {
        // A link that failed took its controllers with it.
        if (TOnlineSession *session = Session(controller)) {
            session->SetOnline(false);
            CloseSession(*session);
        }
        return;
    }
    TSupervisoryCommInterface *link = supervised->Parent;
    // Taken out now, as link->DeleteController frees `supervised` while the session has to last
    // until CloseSession.
    TOnlineSession &session = supervised->Session;
    TForcedTags *forced = session.ForcedTags();
    forced->ResetAll();
    // The thread releases the forces on its next passes; a link that is down
    // never will, so the wait is bounded.
    const QDeadlineTimer deadline(ReleaseWait);
    // WriteForces takes one released force off the list and then ends its round, so several forces
    // need several passes. The semaphore is held only for the count, as the thread needs it to
    // delete entries, and events run between looks so that queued notices still arrive.
    while (!deadline.hasExpired() && link->Online) {
        {
            QMutexLocker lock(&forced->Semaphore());
            if (forced->Count() == 0)
                break;
        }
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(20);
    }
    // Cuts short a running pass or pause, since link->DeleteController has to wait for the lock
    // the thread holds during a pass.
    if (link->Thread)
        link->Thread->BreakComm();
    // Every window lets go of the controller's tags before they are freed.
    if (FVisibleSession == &session)
        ForgetVisiblePou();
    if (FNotifier)
        FNotifier->ControllerOffline(controller);
    link->DeleteController(supervised);
    if (link->Count() == 0) {
        // The thread's end steps may still use this session as the link's first one, to shut its
        // simulator down and clear its simulating flag. Closing the session before this would
        // leave them a dangling pointer.
        link->Stop();
        RemoveLink(link);
    }
    CloseSession(session);
}

TSupervisoryController *TSupervisory::FindController(const IControllerHost *controller) const
{
    for (const auto &link : FLinks)
        for (const auto &supervised : link->Controllers)
            if (supervised->Controller == controller)
                return supervised.get();
    return nullptr;
}

// The result is nullptr both for a controller that is not supervised and for one whose link has no
// thread.
TSupervisoryThread *TSupervisory::FindThread(const IControllerHost *controller) const
{
    TSupervisoryController *supervised = FindController(controller);
    return supervised ? supervised->Parent->Thread.get() : nullptr;
}

// Opens a batch: until EndUpdate, registering or deleting a tag no longer rebuilds the frames.
// Each call needs its EndUpdate, or later tags would never reach a frame.
void TSupervisory::BeginUpdate(const IControllerHost *controller)
{
    if (TSupervisoryController *supervised = FindController(controller))
        supervised->UpdateFrames = false;
}

void TSupervisory::EndUpdate(const IControllerHost *controller)
{
    TSupervisoryController *supervised = FindController(controller);
    TSupervisoryThread *thread = FindThread(controller);
    if (!supervised || !thread)
        return;
    // ReadFrames walks the frames under this same lock, so they cannot be replaced in the middle
    // of a pass.
    QMutexLocker lock(&thread->CSTag);
    supervised->Frames.Parse(supervised->Session.Tags());
    supervised->UpdateFrames = true;
}

TTag *TSupervisory::Register(const IControllerHost *controller, const std::function<TTag *(TTags &)> &add)
{
    TSupervisoryController *supervised = FindController(controller);
    TSupervisoryThread *thread = FindThread(controller);
    if (!supervised || !thread)
        return nullptr;
    TTag *tag = nullptr;
    {
        // The thread uses the tags under this lock. RefreshVisiblePOU already holds it when it
        // gets here, so the mutex has to be recursive.
        QMutexLocker lock(&thread->CSTag);
        tag = add(supervised->Session.Tags());
    }
    // Outside a batch each new tag rebuilds the frames at once; inside one the closing EndUpdate
    // does it a single time.
    if (supervised->UpdateFrames)
        EndUpdate(controller);
    return tag;
}

TTag *TSupervisory::AddTag(const IControllerHost *controller, TIECReference *reference, TMemoryDevice device)
{
    return Register(controller, [&](TTags &tags) { return tags.Add(reference, device); });
}

TTag *TSupervisory::AddTag(const IControllerHost *controller, TVarInstanceDesc *descriptor)
{
    return descriptor ? AddTag(controller, descriptor->Address, descriptor->Reference) : nullptr;
}

TTag *TSupervisory::AddTag(const IControllerHost *controller, quint16 address, TIECReference *reference)
{
    return Register(controller, [&](TTags &tags) { return tags.Add(address, reference); });
}

void TSupervisory::DeleteTag(const IControllerHost *controller, TTag *tag)
{
    TSupervisoryController *supervised = FindController(controller);
    if (!tag || !supervised)
        return;
    // Gives up one reference only, so a tag that several windows show is released once by each of
    // them.
    tag->DecrementReference();
    if (supervised->UpdateFrames)
        EndUpdate(controller);
}

bool TSupervisory::MarkTagToWrite(const IControllerHost *controller, TTag *tag, const QByteArray &value, int index)
{
    TSupervisoryThread *thread = FindThread(controller);
    // The buffer must hold every element up to the index: a 4-byte value at index 3 needs 4 * 4 =
    // 16 bytes. The product is made in 64 bits so that a large index cannot overflow and pass the
    // test.
    if (!thread || !tag || value.isEmpty() || index < 0 || qint64(value.size()) * (index + 1) > TTag::ToWriteCapacity)
        return false;
    QMutexLocker lock(&thread->CSTag);
    // The value lies at its element's offset, 12 for the example of 4 bytes at index 3. WriteTags
    // works out the same offset from the index and size stored here, so the three must agree.
    std::memcpy(tag->ToWriteValue() + qint64(index) * value.size(), value.constData(), size_t(value.size()));
    tag->ToWriteIndex = index;
    tag->SetToWriteSize(int(value.size()));
    return true;
}

void TSupervisory::ForgetVariable(const IControllerHost *controller, const TIECReference *variable)
{
    TOnlineSession *session = Session(controller);
    if (!session || !variable)
        return;
    TSupervisoryThread *thread = FindThread(controller);
    QMutexLocker paint(&session->PaintCS());
    // A session can exist without a thread, when only its simulator runs; a locker given nullptr
    // locks nothing.
    QMutexLocker tags(thread ? &thread->CSTag : nullptr);
    session->Tags().ForgetVariable(variable);
    session->VariablesToWrite()->ForgetVariable(variable);
    session->ForcedTags()->ForgetVariable(variable);
}

void TSupervisory::ForgetPou(const IControllerHost *controller, const TPOU *pou)
{
    TOnlineSession *session = Session(controller);
    if (!session || !pou)
        return;
    session->ForcedTags()->ForgetPou(pou);
    session->InspectedDataBlocks().Forget(pou);
}

quint64 TSupervisory::PassesRead(const IControllerHost *controller) const
{
    const TSupervisoryController *supervised = FindController(controller);
    return supervised ? supervised->PassesRead.load() : 0;
}

int TSupervisory::GetFrameCount(const IControllerHost *controller) const
{
    TSupervisoryController *supervised = FindController(controller);
    TSupervisoryThread *thread = FindThread(controller);
    if (!supervised || !thread)
        return 0;
    QMutexLocker lock(&thread->CSTag);
    return supervised->Frames.Count();
}

QRecursiveMutex *TSupervisory::GetSemaphore(const IControllerHost *controller) const
{
    TSupervisoryController *supervised = FindController(controller);
    return supervised ? &supervised->Session.PaintCS() : nullptr;
}

namespace {

// The tags of the operands the shown POU registers, with its controller:
// the POU's own variables are read in the data block it is inspected in.
class TSupervisedPouTags : public IVisibleTags {
public:
    TSupervisedPouTags(TSupervisory &supervisory, const TOnlineSession &session, const TPOU &pou)
        : FSupervisory(supervisory), FController(&session.Controller()),
          FDataBlock(session.InspectedDataBlocks().Of(pou))
    {
    }
    TTag *AddTag(TIECReference *reference) override
    {
        // The address is that of the operand's copy in the inspected data block, not the
        // reference's own, so the tag shows the chosen instance.
        return reference ? FSupervisory.AddTag(FController, quint16(FDataBlock.AddressOf(*reference)), reference)
                         : nullptr;
    }
    bool Built(const TPOU &pou) const override
    {
        // False without a last build, or when that build holds no instance of the POU.
        return FController->LastBuild() && FController->LastBuild()->Instances().ExistsInstance(&pou);
    }

private:
    TSupervisory &FSupervisory;
    const TController *FController;
    const TDataBlockLayout FDataBlock;
};

} // namespace

void TSupervisory::ForgetVisiblePou()
{
    // Both pointers must be set, as neither is tested here; they are set and cleared as a pair, so
    // callers check the session alone. The tag lock is not needed, because no tag is touched.
    QMutexLocker paint(&FVisibleSession->PaintCS());
    FVisiblePOU->ClearVisibleVariables();
    FVisiblePOU = nullptr;
    FVisibleSession = nullptr;
}

void TSupervisory::ReleaseVisiblePou()
{
    TPOU *pou = FVisiblePOU;
    TOnlineSession *session = FVisibleSession;
    if (!pou || !session)
        return;
    const TController *controller = &session->Controller();
    TSupervisoryThread *thread = FindThread(controller);
    if (!thread) {
        // The link is gone: its tags went with it, only the pointers stay.
        ForgetVisiblePou();
        return;
    }
    // The thread may be reading frames or pausing after a failure with the tag lock held; this
    // makes it give the lock up sooner.
    thread->BreakComm();
    QMutexLocker paint(&session->PaintCS());
    QMutexLocker tags(&thread->CSTag);
    BeginUpdate(controller);
    // Deleting inside a batch parses the frames once at the end, instead of once for each operand
    // of the page.
    for (TTag *tag : pou->VisibleVariables())
        DeleteTag(controller, tag);
    pou->ClearVisibleVariables();
    EndUpdate(controller);
    FVisiblePOU = nullptr;
    FVisibleSession = nullptr;
}

void TSupervisory::RefreshVisiblePOU()
{
    // Done before any test below, so the previous POU gives up its tags even when nothing new can
    // be shown.
    ReleaseVisiblePou();
    TPOU *pou = FNotifier ? FNotifier->ShownPou() : nullptr;
    TOnlineSession *session = pou ? Session(pou->Controller()) : nullptr;
    const TController *controller = session ? &session->Controller() : nullptr;
    // A session that is not online, such as one whose simulator runs unsupervised, registers
    // nothing and leaves no visible POU.
    TSupervisoryThread *thread = session && session->Online() ? FindThread(controller) : nullptr;
    if (!thread)
        return;
    thread->BreakComm();
    BeginUpdate(controller);
    QMutexLocker paint(&session->PaintCS());
    // Held over the whole registration, so that no pass runs between two operands of the page and
    // the next one finds complete frames.
    QMutexLocker tags(&thread->CSTag);
    FVisiblePOU = pou;
    FVisibleSession = session;
    // The registry calls back into AddTag for each operand, and the batch opened above keeps those
    // calls from rebuilding the frames.
    TSupervisedPouTags registry(*this, *session, *pou);
    pou->RefreshVisibleVariables(registry);
    EndUpdate(controller);
}
