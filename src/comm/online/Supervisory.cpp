#include "comm/online/Supervisory.h"

#include "comm/interface/CommSerial.h"
#include "comm/online/SupervisionNotifier.h"
#include "comm/online/SupervisoryCommInterface.h"
#include "comm/online/SupervisoryThread.h"
#include "comm/supervision/ForcedTags.h"
#include "comm/supervision/VariablesToWrite.h"
#include "model/controller/Controller.h"
#include "model/pou/POU.h"
#include "model/pou/VisibleTags.h"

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
    FLinks.push_back(std::make_unique<TSupervisoryCommInterface>(commInterface.Clone(), FNotifier, FProjectFolder));
    return FLinks.back().get();
}

void TSupervisory::RemoveLink(TSupervisoryCommInterface *link)
{
    for (auto it = FLinks.begin(); it != FLinks.end(); ++it)
        if (it->get() == link) {
            FLinks.erase(it);
            return;
        }
}

bool TSupervisory::AddController(TController *controller)
{
    TCommInterface *commInterface = controller->CommInterface();
    if (controller->Simulating && controller->CommInterfaceSimulation()) {
        commInterface = controller->CommInterfaceSimulation();
        commInterface->Protocol().MaxBlockLength = controller->CommInterface()->Protocol().MaxBlockLength;
    }
    if (!commInterface)
        return false;
    TSupervisoryCommInterface *link = nullptr;
    if (TSupervisoryController *supervised = FindController(controller)) {
        link = supervised->Parent;
    } else {
        controller->VariablesToWrite()->Clear();
        link = FindCommInterface(*commInterface);
        if (!link)
            link = AddCommInterface(*commInterface);
        link->AddController(controller);
    }
    if (link->Start()) {
        RefreshVisiblePOU();
        return true;
    }
    RemoveLink(link);
    controller->Online = false;
    controller->Simulating = false;
    return false;
}

void TSupervisory::DeleteController(TController *controller)
{
    TSupervisoryController *supervised = FindController(controller);
    if (!supervised)
        return;
    TSupervisoryCommInterface *link = supervised->Parent;
    TForcedTags *forced = controller->ForcedTags();
    forced->ResetAll();
    // The thread releases the forces on its next passes; a link that is down
    // never will, so the wait is bounded.
    const QDeadlineTimer deadline(ReleaseWait);
    while (!deadline.hasExpired() && link->Online) {
        {
            QMutexLocker lock(&forced->Semaphore());
            if (forced->Count() == 0)
                break;
        }
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(20);
    }
    if (link->Thread)
        link->Thread->BreakComm();
    // Every window lets go of the controller's tags before they are freed.
    if (FVisibleController == controller) {
        if (link->Thread)
            link->Thread->VisiblePou = nullptr;
        QMutexLocker paint(&controller->PaintCS);
        FVisiblePOU->ClearVisibleVariables();
        FVisiblePOU = nullptr;
        FVisibleController = nullptr;
    }
    if (FNotifier)
        FNotifier->ControllerOffline(controller);
    link->DeleteController(supervised);
    if (link->Count() == 0) {
        link->Stop();
        RemoveLink(link);
    }
}

TSupervisoryController *TSupervisory::FindController(TController *controller) const
{
    for (const auto &link : FLinks)
        for (const auto &supervised : link->Controllers)
            if (supervised->Controller == controller)
                return supervised.get();
    return nullptr;
}

TSupervisoryThread *TSupervisory::FindThread(TController *controller) const
{
    TSupervisoryController *supervised = FindController(controller);
    return supervised ? supervised->Parent->Thread.get() : nullptr;
}

void TSupervisory::BeginUpdate(TController *controller)
{
    if (TSupervisoryController *supervised = FindController(controller))
        supervised->UpdateFrames = false;
}

void TSupervisory::EndUpdate(TController *controller)
{
    TSupervisoryController *supervised = FindController(controller);
    TSupervisoryThread *thread = FindThread(controller);
    if (!supervised || !thread)
        return;
    QMutexLocker lock(&thread->CSTag);
    supervised->Frames.Parse(supervised->Tags);
    supervised->UpdateFrames = true;
}

TTag *TSupervisory::Register(TController *controller, const std::function<TTag *(TTags &)> &add)
{
    TSupervisoryController *supervised = FindController(controller);
    TSupervisoryThread *thread = FindThread(controller);
    if (!supervised || !thread)
        return nullptr;
    TTag *tag = nullptr;
    {
        QMutexLocker lock(&thread->CSTag);
        tag = add(supervised->Tags);
    }
    if (supervised->UpdateFrames)
        EndUpdate(controller);
    return tag;
}

TTag *TSupervisory::AddTag(TController *controller, TIECReference *reference, TMemoryDevice device)
{
    return Register(controller, [&](TTags &tags) { return tags.Add(reference, device); });
}

TTag *TSupervisory::AddTag(TController *controller, TVarInstanceDesc *descriptor)
{
    return Register(controller, [&](TTags &tags) { return tags.Add(descriptor); });
}

void TSupervisory::DeleteTag(TController *controller, TTag *tag)
{
    TSupervisoryController *supervised = FindController(controller);
    if (!tag || !supervised)
        return;
    tag->DecrementReference();
    if (supervised->UpdateFrames)
        EndUpdate(controller);
}

bool TSupervisory::MarkTagToWrite(TController *controller, TTag *tag, const QByteArray &value, int index)
{
    TSupervisoryThread *thread = FindThread(controller);
    if (!thread || !tag || value.isEmpty() || index < 0 || qint64(value.size()) * (index + 1) > TTag::ToWriteCapacity)
        return false;
    QMutexLocker lock(&thread->CSTag);
    std::memcpy(tag->ToWriteValue() + qint64(index) * value.size(), value.constData(), size_t(value.size()));
    tag->ToWriteIndex = index;
    tag->SetToWriteSize(int(value.size()));
    return true;
}

int TSupervisory::GetFrameCount(TController *controller) const
{
    TSupervisoryController *supervised = FindController(controller);
    TSupervisoryThread *thread = FindThread(controller);
    if (!supervised || !thread)
        return 0;
    QMutexLocker lock(&thread->CSTag);
    return supervised->Frames.Count();
}

QRecursiveMutex *TSupervisory::GetSemaphore(TController *controller) const
{
    if (FindController(controller))
        return &controller->PaintCS;
    if (TSupervisoryCommInterface *link = FindCommInterface(*controller->CommInterface()))
        return &link->CSController;
    return &controller->PaintCS;
}

namespace {

// The tags of the operands the shown POU registers, with its controller.
class TSupervisedPouTags : public IVisibleTags {
public:
    TSupervisedPouTags(TSupervisory &supervisory, TController *controller)
        : FSupervisory(supervisory), FController(controller)
    {
    }
    TTag *AddTag(TIECReference *reference) override { return FSupervisory.AddTag(FController, reference, mdRAM); }

private:
    TSupervisory &FSupervisory;
    TController *FController;
};

} // namespace

void TSupervisory::ReleaseVisiblePou()
{
    TPOU *pou = FVisiblePOU;
    TController *controller = FVisibleController;
    if (!pou || !controller)
        return;
    TSupervisoryThread *thread = FindThread(controller);
    if (!thread) {
        // The link is gone: its tags went with it, only the pointers stay.
        QMutexLocker paint(&controller->PaintCS);
        pou->ClearVisibleVariables();
        FVisiblePOU = nullptr;
        FVisibleController = nullptr;
        return;
    }
    thread->BreakComm();
    QMutexLocker paint(&controller->PaintCS);
    QMutexLocker tags(&thread->CSTag);
    BeginUpdate(controller);
    thread->VisiblePou = nullptr;
    for (TTag *tag : pou->VisibleVariables())
        DeleteTag(controller, tag);
    pou->ClearVisibleVariables();
    EndUpdate(controller);
    FVisiblePOU = nullptr;
    FVisibleController = nullptr;
}

void TSupervisory::RefreshVisiblePOU()
{
    ReleaseVisiblePou();
    TPOU *pou = FNotifier ? FNotifier->ShownPou() : nullptr;
    auto *controller = pou ? dynamic_cast<TController *>(pou->Controller()) : nullptr;
    TSupervisoryThread *thread = controller && controller->Online ? FindThread(controller) : nullptr;
    if (!thread)
        return;
    thread->BreakComm();
    BeginUpdate(controller);
    QMutexLocker paint(&controller->PaintCS);
    QMutexLocker tags(&thread->CSTag);
    FVisiblePOU = pou;
    FVisibleController = controller;
    TSupervisedPouTags registry(*this, controller);
    pou->RefreshVisibleVariables(registry);
    thread->VisiblePou = pou;
    EndUpdate(controller);
}
