/*
 * Polls the controllers of one link on a thread of its own. After connecting it releases Event,
 * which Start waits for, and then goes round the controllers under the link's controller lock:
 * each one's identity is settled first, and from then on each round makes a pass that writes what
 * is queued, reads the frames and runs at most one command. The tag lock is taken inside the
 * controller lock, and the semaphores of the value and force lists inside that. Other threads
 * steer it with BreakComm, which cuts a pass or pause short, and RequestEnd, which leads to the
 * end steps.
 */
#include "comm/online/SupervisoryThread.h"

#include "comm/interface/CommInterface.h"
#include "comm/interface/CommTcp.h"
#include "comm/link/CommLink.h"
#include "comm/online/SupervisionNotifier.h"
#include "comm/online/SupervisoryCommInterface.h"
#include "comm/supervision/ControllerCommTaskList.h"
#include "comm/supervision/ForcedTags.h"
#include "comm/supervision/Tags.h"
#include "comm/supervision/VariablesToWrite.h"
#include "hardware/catalog/ControllerFamily.h"
#include "model/iec/IECReference.h"
#include "model/settings/Settings.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"

#include <QDateTime>
#include <QMutexLocker>

namespace {

// Four tries with a pause of 1000 ms after each failed one make Start wait about four seconds,
// plus the time Load itself takes. The other times below are in milliseconds too.
constexpr int ConnectAttempts = 4;
constexpr int FailurePause = 800;
constexpr int KeepAlivePeriod = 3000;
constexpr int PassSleep = 5;

bool IsConstant(const TIECReference *reference)
{
    // A missing reference counts as not constant, so an entry without one is still written.
    return reference && reference->Attribute() == atbConstant;
}

qint64 Now()
{
    return QDateTime::currentMSecsSinceEpoch();
}

bool IsLocalHost(const TCommInterface &commInterface)
{
    if (commInterface.GetType() != citTcp)
        return false;
    const QString host = static_cast<const TCommTcp &>(commInterface).CommPort().HostIP.trimmed();
    return host == QLatin1String("127.0.0.1") || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
}

// Where a write of the program's memory lands. In the simulator the inputs
// belong to the simulated plant: a value set on one goes where the I/O
// simulator's switches write, so that the next scans see it and the panel
// shows it, instead of the scan putting the plant's value back over it.
TMemoryDevice TargetOf(const TOnlineSession &session, TMemoryDevice device, quint32 address)
{
    const TController &controller = session.Controller();
    // The range includes its start and excludes its end: with inputs at 100 and outputs at 200,
    // addresses 100 to 199 are redirected and 200 is not.
    const bool input = address >= quint32(controller.MemoryInitialInputDevicesAddress) &&
                       address < quint32(controller.MemoryInitialOutputDevicesAddress);
    return device == mdRAM && session.Simulating() && input ? mdSimulationIO : device;
}

} // namespace

TSupervisoryThread::TSupervisoryThread(TSupervisoryCommInterface &link) : FLink(link)
{
}

TSupervisoryThread::~TSupervisoryThread()
{
    // A QThread must not be destroyed while it runs. After the link's Stop both calls find the
    // thread finished and return at once.
    RequestEnd();
    wait();
}

void TSupervisoryThread::BreakComm()
{
    ++FBreak;
    // Taking the lock after the count has changed closes a gap: a thread in Pause has either not
    // tested its condition yet, and will see the change, or is already waiting and gets the
    // notice.
    std::lock_guard lock(FWakeLock);
    FWake.notify_all();
}

bool TSupervisoryThread::ShouldBreakComm()
{
    if (FBreak <= 0)
        return false;
    // Requests are not counted off one by one: three calls to BreakComm before this test cause a
    // single break.
    FBreak = 0;
    return true;
}

void TSupervisoryThread::RequestEnd()
{
    FEnd = true;
    std::lock_guard lock(FWakeLock);
    FWake.notify_all();
}

void TSupervisoryThread::Pause(int milliseconds)
{
    std::unique_lock lock(FWakeLock);
    // Ends early on a request to end or to break. The break is not used up here, so it also stops
    // the next ReadFrames, and pauses until then return at once.
    FWake.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return FEnd || FBreak > 0; });
}

void TSupervisoryThread::Message(TController *controller, const QString &text)
{
    if (FLink.Notifier && controller)
        FLink.Notifier->LogLine(controller, text);
}

void TSupervisoryThread::Failure(TController *controller)
{
    Message(controller, _("Communication Failure"));
    // In a pass this waits with the controller and tag locks held, so whoever wants those locks
    // soon calls BreakComm first.
    Pause(FailurePause);
}

void TSupervisoryThread::ForgetFirst(const TOnlineSession *session)
{
    // End looks at FFirst after the controller may have left the link, so the link calls this,
    // under its controller lock, before a session that may end sooner.
    if (FFirst == session)
        FFirst = nullptr;
}

void TSupervisoryThread::SetAllControllersStatus(bool online)
{
    // The caller holds the link's controller lock, as the list may change otherwise.
    for (const auto &supervised : FLink.Controllers)
        supervised->Session.SetOnline(online);
}

bool TSupervisoryThread::Connect()
{
    FComm = std::make_unique<TCommLink>(*FLink.CommInterface);
    FProtocol = &FComm->Protocol();
    FProtocol->EnableLog = Settings().debug.saveFrames;
    FProtocol->LogFileName = FLink.ProjectFolder + QStringLiteral("/logcomm.txt");
    {
        QMutexLocker lock(&FLink.CSController);
        if (!FLink.Controllers.empty()) {
            const TOnlineSession &first = FLink.Controllers.front()->Session;
            // The first controller decides for the whole link, since all its controllers share
            // this protocol object.
            if (first.Simulating() || IsLocalHost(*FLink.CommInterface)) {
                FProtocol->IsSimulating = true;
                FProtocol->ForceReadInfo = Settings().simulator.useReadInfo;
            } else {
                FProtocol->ForceReadInfo = true;
            }
        }
    }
    for (int attempt = 0; attempt < ConnectAttempts && !Ending(); ++attempt) {
        try {
            // An exception counts as a failed try, like a false result.
            if (FProtocol->Load())
                return true;
        } catch (...) {
        }
        Pause(1000);
    }
    return false;
}

void TSupervisoryThread::run()
{
    FLink.Online = false;
    if (!Connect()) {
        // Start waits for this event without a time limit, so it is released on this path too;
        // Online is already false for Start to read.
        Event.release();
        QMutexLocker lock(&FLink.CSController);
        SetAllControllersStatus(false);
        for (const auto &supervised : FLink.Controllers)
            Message(supervised->Controller, _("Connection is not available"));
        return;
    }
    {
        QMutexLocker lock(&FLink.CSController);
        // Set before the event is released, because Start reads it as soon as it wakes and would
        // otherwise stop a good connection.
        FLink.Online = true;
        SetAllControllersStatus(true);
        FFirst = FLink.Controllers.empty() ? nullptr : &FLink.Controllers.front()->Session;
    }
    FLastKeepAlive = Now();
    Event.release();

    while (!Ending()) {
        // Slept with no lock held, which gives the user-interface thread its chance to add or
        // remove a controller between rounds.
        QThread::msleep(PassSleep);
        QMutexLocker lock(&FLink.CSController);
        if (FLink.Controllers.empty()) {
            FReason += QStringLiteral("/") + _("No controller for supervision");
            break;
        }
        bool shutDown = false;
        for (size_t i = 0; i < FLink.Controllers.size() && !shutDown && !Ending(); ++i) {
            TSupervisoryController &supervised = *FLink.Controllers[i];
            if (!CheckIdentity(supervised)) {
                // The checksum question is asked with no lock held, so that
                // the user interface may take the controller offline
                // meanwhile; its answer applies on a later pass.
                const std::shared_ptr<TSupervisionQuestion> question = supervised.Question;
                // Once the lock is gone the supervised controller may be freed, so only this copy
                // and the shared question are used from there on.
                TController *controller = supervised.Controller;
                lock.unlock();
                question->Answer = FLink.Notifier->ContinueWithDifferentProject(controller) ? 1 : 0;
                // The list may have changed while the lock was open, so the round is dropped
                // instead of carrying on with an old index.
                break;
            }
            // A controller that is still unidentified or was refused stays in the list but is not
            // polled.
            if (supervised.scStatus == scsScanning) {
                PassController(supervised);
                shutDown = FShutdownDone;
            }
        }
        if (shutDown) {
            FReason += QStringLiteral("/") + _("Task shutdown");
            break;
        }
    }
    End();
}

// False when the checksum question must be asked (outside the locks).
bool TSupervisoryThread::CheckIdentity(TSupervisoryController &supervised)
{
    TController *controller = supervised.Controller;
    supervised.Session.SetOnline(true);
    // Set on each visit, even for a controller already identified: controllers on one link share
    // the protocol, and PassController relies on it addressing the right one.
    FProtocol->NetId = controller->ConfiguredNetId();
    if (supervised.scStatus != scsGetInfo)
        return true;
    auto refuse = [&]() {
        supervised.scStatus = scsError;
        // A refused controller that shares its link stays there, marked as an error, while the
        // others go on being polled.
        if (FLink.Controllers.size() == 1 && FLink.Notifier)
            FLink.Notifier->StopSupervision(controller);
    };
    const int answer = supervised.Question->Answer;
    if (answer >= 0) {
        if (answer == 1)
            supervised.scStatus = scsScanning;
        else
            refuse();
        return true;
    }
    if (supervised.Asked)
        return true;
    // A simulator is accepted without comparing CPU family or checksum.
    if (supervised.Session.Simulating() || FProtocol->IsSimulating) {
        supervised.scStatus = scsScanning;
        return true;
    }
    if (!FProtocol->ReadInfo()) {
        // The status stays scsGetInfo, so the next round asks again.
        Failure(controller);
        return true;
    }
    const QString spiid = controller->Family()
                              ? controller->Family()->GetProperty(QStringLiteral("spiid"), QStringLiteral("00"))
                              : QStringLiteral("00");
    if (spiid != FProtocol->CpuFamily) {
        Message(controller, _("Connected CPU doesn't belong to the family of the controller project."));
        refuse();
        return true;
    }
    if (controller->ProjectCRC() == FProtocol->ProjectChecksum) {
        supervised.scStatus = scsScanning;
        return true;
    }
    supervised.Asked = true;
    if (FLink.Notifier)
        return false;
    // With nobody to ask, the answer is No, and the next round refuses the controller.
    supervised.Question->Answer = 0;
    return true;
}

void TSupervisoryThread::PassController(TSupervisoryController &supervised)
{
    TOnlineSession &session = supervised.Session;
    bool delivered = false;
    {
        QMutexLocker tags(&CSTag);
        // No delay asked for costs no system call either.
        if (const int delay = Settings().supervision.sleepDelay; delay > 0)
            QThread::msleep(ulong(delay));
        // Writes come before the frames are read, so the values delivered by this pass already
        // reflect them. PassesRead grows only after both, which is what lets a window tell that
        // its queued value has gone out.
        WriteValues(session);
        KeepForcesAlive(session);
        WriteForces(session);
        WriteTags(supervised);
        delivered = ReadFrames(supervised);
        ++supervised.PassesRead;
        FShutdownDone = RunCommand(session);
    }
    TController *controller = supervised.Controller;
    // The tag lock is free by now, but the link's controller lock is still held.
    if (delivered && FLink.Notifier)
        FLink.Notifier->DataDelivered(controller);
}

void TSupervisoryThread::WriteValues(TOnlineSession &session)
{
    TController *controller = &session.Controller();
    TVariablesToWrite *values = session.VariablesToWrite();
    QMutexLocker lock(&values->Semaphore());
    for (int i = 0; i < values->Count(); ++i) {
        TVariableToWrite *entry = values->Item(i);
        if (IsConstant(entry->Reference))
            continue;
        // A failed write is reported and not repeated, as the queue is emptied below in either
        // case.
        if (!FProtocol->WriteMem(TargetOf(session, mdRAM, entry->Address), entry->Buffer.data(), entry->Address,
                                 entry->BufferSize))
            Failure(controller);
    }
    values->Clear();
}

void TSupervisoryThread::KeepForcesAlive(TOnlineSession &session)
{
    TForcedTags *forced = session.ForcedTags();
    // Sends nothing until more than 3000 ms have gone by since the last enable, or while no force
    // is in effect. ReadFrames calls this after each frame so that a long read does not stretch
    // the interval.
    if (Now() - FLastKeepAlive <= KeepAlivePeriod || !forced->ForcedStatus)
        return;
    FLastKeepAlive = Now();
    FProtocol->EnableForce(true);
}

void TSupervisoryThread::WriteForces(TOnlineSession &session)
{
    TController *controller = &session.Controller();
    TForcedTags *forced = session.ForcedTags();
    bool changed = false;
    {
        QMutexLocker lock(&forced->Semaphore());
        for (int i = 0; i < forced->Count(); ++i) {
            TForcedTag *entry = forced->Item(i);
            if (!entry->Pendent)
                continue;
            if (IsConstant(entry->Reference)) {
                entry->Pendent = false;
                forced->Delete(entry);
                // The next entry moves into the freed place: after deleting entry 2, index 2 has
                // to be looked at again.
                --i;
                continue;
            }
            quint8 byte = 0;
            // The byte is read first because only some of its bits change; the others go back as
            // they were.
            if (!FProtocol->ReadMem(mdRAM, &byte, entry->Address, 1)) {
                Failure(controller);
                continue;
            }
            // Forcing is switched on once, before the first forced byte is written, and not again
            // until the last force has been released.
            if (entry->Status != fosNone && !forced->ForcedStatus) {
                FProtocol->EnableForce(true);
                forced->ForcedStatus = true;
                FLastKeepAlive = Now();
                QThread::msleep(100);
            }
            // On clears bits 6 and 0, Off clears bit 6 and sets bit 0, and a release sets bit 6
            // alone. From 0x43 this gives 0x02 for On and 0x03 for Off; releasing that 0x02 gives
            // 0x42.
            if (entry->Status == fosOn)
                byte &= 0xBE;
            else if (entry->Status == fosOff)
                byte = quint8((byte & 0xBF) | 0x01);
            else
                byte |= 0x40;
            if (!FProtocol->WriteMem(mdRAM, &byte, entry->Address, 1)) {
                Failure(controller);
                continue;
            }
            // Cleared only after the write succeeded; an entry that failed stays pending and is
            // tried again on the next pass.
            entry->Pendent = false;
            changed = true;
            if (entry->Status == fosNone) {
                forced->Delete(entry);
                if (forced->Count() == 0) {
                    FProtocol->EnableForce(false);
                    forced->ForcedStatus = false;
                    QThread::msleep(100);
                }
                // One release ends the round, and further pending entries wait for the next pass.
                break;
            }
        }
    }
    // Told after the list's semaphore is released, so a window that reads the list in answer does
    // not wait for this thread.
    if (changed && FLink.Notifier)
        FLink.Notifier->ForcesChanged(controller);
}

void TSupervisoryThread::WriteTags(TSupervisoryController &supervised)
{
    TTags &tags = supervised.Session.Tags();
    // The first entry is taken each time and removed at the end of the round, so the list shrinks
    // to nothing; the guard bounds one pass to 10000 entries.
    for (int guard = 0; tags.ToWriteCount() > 0 && guard < 10000; ++guard) {
        TTag *tag = tags.ToWriteTag(0);
        const int size = tag->ToWriteSize();
        if (tag->Valid() && size > 0) {
            if (IsConstant(tag->Reference)) {
                tag->ResetToWriteSize();
            } else {
                // The index counts elements of this size: index 3 with 2 bytes takes bytes 6 and 7
                // of the buffer and writes them at the tag's address plus 6.
                const qint64 offset = qint64(tag->ToWriteIndex) * size;
                const bool fits = offset >= 0 && offset + size <= TTag::ToWriteCapacity;
                const quint32 address = quint32(tag->Address + offset);
                if (fits && FProtocol->WriteMem(TargetOf(supervised.Session, tag->MemDevice, address),
                                                tag->ToWriteValue() + offset, address, size)) {
                    tag->ResetToWriteSize();
                } else {
                    Failure(supervised.Controller);
                }
            }
        }
        tags.DeleteToWriteTag(0);
    }
}

bool TSupervisoryThread::ReadFrames(TSupervisoryController &supervised)
{
    bool delivered = false;
    for (int i = 0; i < supervised.Frames.Count(); ++i) {
        // Tested before each frame, so a waiting thread gets the tag lock after at most the
        // current one; the frames left out are read on a later pass.
        if (ShouldBreakComm() || Ending())
            break;
        TSupervisionFrame *frame = supervised.Frames.Item(i);
        bool ok = false;
        try {
            ok = FProtocol->ReadMem(frame->MemDevice, frame->ReceiveBuffer(), frame->Address, frame->Size);
        } catch (const std::exception &) {
            Message(supervised.Controller, _("Reading data internal error"));
            break;
        }
        if (!ok) {
            if (++FReadFailures > 1)
                Message(supervised.Controller, _("Communication Failure"));
            Pause(FailurePause);
        }
        try {
            // Called after a failed read too, with `ok` telling the frame so. A true result of
            // this method therefore means that frames were handed over, not that each read
            // succeeded.
            frame->Deliver(supervised.Session.Tags(), ok);
        } catch (const std::exception &) {
            Message(supervised.Controller, _("Sincronizing data failure"));
            break;
        }
        delivered = true;
        KeepForcesAlive(supervised.Session);
    }
    return delivered;
}

// True when a shutdown command finished: the thread then ends.
bool TSupervisoryThread::RunCommand(TOnlineSession &session)
{
    TControllerCommTaskList *list = session.CommTaskList();
    TControllerCommTask *task = list->GetNextTask();
    if (!task)
        return false;
    // Stays false for a task whose Id is not listed below, which then counts as failed.
    bool ok = false;
    switch (task->Id) {
    case ctiForceProg:
        ok = FProtocol->ForcePrg();
        break;
    case ctiForceRun:
        ok = FProtocol->ForceRun();
        break;
    case ctiReset:
        ok = FProtocol->ForceReset();
        break;
    case ctiShutDown:
        ok = FProtocol->ForceShutDown();
        break;
    }
    // Kept before FreeTask, after which the task is no longer used. Only the kind of command
    // counts, so a shutdown that failed ends the thread as well.
    const bool shutDown = task->Id == ctiShutDown;
    // Filled in before Done, so that the result is there when the task is reported as finished.
    task->Failed = !ok;
    task->Done = true;
    list->FreeTask();
    return shutDown;
}

void TSupervisoryThread::End()
{
    if (Ending())
        FReason += QStringLiteral("/") + _("Asked for terminating supervision thread");
    QMutexLocker lock(&FLink.CSController);
    try {
        FProtocol->EnableForce(false);
        // A byte still forced is left marked (bit 7) for the controller.
        for (const auto &supervised : FLink.Controllers) {
            TForcedTags *forced = supervised->Session.ForcedTags();
            QMutexLocker forcedLock(&forced->Semaphore());
            for (int i = 0; i < forced->Count(); ++i) {
                quint8 byte = 0;
                const quint16 address = forced->Item(i)->Address;
                if (FProtocol->ReadMem(mdRAM, &byte, address, 1)) {
                    // Only bit 7 is added, so 0x02 becomes 0x82 and the force bits stay as they
                    // were; a byte that cannot be read is left alone.
                    byte |= 0x80;
                    FProtocol->WriteMem(mdRAM, &byte, address, 1);
                }
            }
        }
        QThread::msleep(200);
        // FFirst may point to a controller that has already left the list, as happens when the
        // last one goes offline; its session is kept until the thread has ended.
        if (FFirst && FFirst->Simulating()) {
            FProtocol->ForceShutDown();
            // Lets the session be closed afterwards, as one that still simulates is kept.
            FFirst->SetSimulating(false);
            FReason += QStringLiteral("/") + _("Forced simulator shutdown...");
            Message(&FFirst->Controller(), FReason);
        } else {
            FProtocol->Unload();
        }
    } catch (const std::exception &) {
    }
    // Reached after an exception as well, so the link never stays marked online once its thread
    // has ended. FProtocol points into FComm and is cleared with it.
    FLink.Online = false;
    SetAllControllersStatus(false);
    FComm.reset();
    FProtocol = nullptr;
}
