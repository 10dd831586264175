/*
 * Keeps the tags of one POU's operands registered with supervision while that POU is shown. A
 * change of POU first gives up the old tags, then registers new ones if the controller is online
 * and has a supervision thread. With a thread at hand, both steps call BreakComm, hold PaintCS and
 * then CSTag, and bracket the tag changes in BeginUpdate and EndUpdate.
 */
#include "comm/online/VisiblePou.h"

#include "comm/online/Supervisory.h"
#include "comm/online/SupervisoryThread.h"
#include "ladder/pou/POULadder.h"
#include "ladder/pou/VisibleVariables.h"
#include "model/controller/Controller.h"
#include "model/pou/VisibleTags.h"

#include <QMutexLocker>

namespace {

TController *ControllerOf(const TPOU *pou)
{
    return pou ? dynamic_cast<TController *>(pou->Controller()) : nullptr;
}

// Binds the supervision to one controller, so that RefreshVisibleVariables can register a
// reference without knowing either.
class TPouTags : public IVisibleTags {
public:
    TPouTags(TSupervisory &supervisory, TController *controller) : FSupervisory(supervisory), FController(controller) {}
    TTag *AddTag(TIECReference *reference) override { return FSupervisory.AddTag(FController, reference, mdRAM); }

private:
    TSupervisory &FSupervisory;
    TController *FController;
};

// Drops pointers only and deletes no tag: with a thread at hand the tags must be deleted first,
// while the list still names them.
void ForgetOperandTags(TPOU *pou)
{
    pou->ClearVisibleVariables();
    if (auto *ladder = dynamic_cast<TPOULadder *>(pou))
        ClearOperandTags(*ladder);
}

} // namespace

void TVisiblePou::Release()
{
    TController *controller = ControllerOf(FVisiblePOU);
    if (!controller)
        return;
    TSupervisoryThread *thread = FSupervisory.FindThread(controller);
    if (!thread) {
        // Offline: the tags went with the supervision; only the pointers stay.
        QMutexLocker paint(&controller->PaintCS);
        ForgetOperandTags(FVisiblePOU);
        return;
    }
    thread->BreakComm();
    QMutexLocker paint(&controller->PaintCS);
    QMutexLocker tagLock(&thread->CSTag);
    FSupervisory.BeginUpdate(controller);
    thread->VisiblePou = nullptr;
    for (TTag *tag : FVisiblePOU->VisibleVariables())
        FSupervisory.DeleteTag(controller, tag);
    ForgetOperandTags(FVisiblePOU);
    FSupervisory.EndUpdate(controller);
}

void TVisiblePou::RefreshVisiblePOU(TPOU *shown)
{
    // Runs even when the same POU is shown again, so its old tags are deleted before new ones are
    // added.
    Release();
    TController *controller = ControllerOf(shown);
    TSupervisoryThread *thread = controller && controller->Online ? FSupervisory.FindThread(controller) : nullptr;
    if (!thread)
        return;
    thread->BreakComm();
    FSupervisory.BeginUpdate(controller);
    QMutexLocker paint(&controller->PaintCS);
    QMutexLocker tagLock(&thread->CSTag);
    FVisiblePOU = shown;
    TPouTags tags(FSupervisory, controller);
    shown->RefreshVisibleVariables(tags);
    thread->VisiblePou = shown;
    FSupervisory.EndUpdate(controller);
}

void TVisiblePou::ControllerOffline(const TController *controller)
{
    TController *owner = ControllerOf(FVisiblePOU);
    // Another controller going offline leaves the POU in view alone.
    if (!owner || owner != controller)
        return;
    QMutexLocker paint(&owner->PaintCS);
    ForgetOperandTags(FVisiblePOU);
    FVisiblePOU = nullptr;
}
