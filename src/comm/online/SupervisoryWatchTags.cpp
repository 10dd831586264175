/*
 * Answers the watch list's tag requests by passing them to the project's supervision, with the
 * controller host as the key. Most calls are forwarded as they come. The online test, the local
 * tags and the paint lock first look up the host's session, and each has its own answer when there
 * is none: false, no tag or no lock.
 */
#include "comm/online/SupervisoryWatchTags.h"

#include "comm/online/OnlineSession.h"
#include "comm/online/Supervisory.h"
#include "model/pou/DataBlockLayout.h"

bool TSupervisoryWatchTags::IsOnline(IControllerHost *controller) const
{
    const TOnlineSession *session = FSupervisory.Session(controller);
    // A session alone is not enough: it must be online and the supervision must also find the
    // controller.
    return session && session->Online() && FSupervisory.FindController(controller);
}

TTag *TSupervisoryWatchTags::AddTag(IControllerHost *controller, const TIECReference *reference)
{
    // Tags never change the variable: they only print its type.
    return FSupervisory.AddTag(controller, const_cast<TIECReference *>(reference), mdRAM);
}

// Gives a tag at an explicit address, worked out from where the session's inspected data blocks
// place the POU. The result is null without a session, a reference or a placed block, so callers
// must check it.
TTag *TSupervisoryWatchTags::AddLocalTag(IControllerHost *controller, const TPOU &pou, const TIECReference *reference)
{
    TOnlineSession *session = FSupervisory.Session(controller);
    if (!session || !reference)
        return nullptr;
    const TDataBlockLayout block = session->InspectedDataBlocks().Of(pou);
    // Without a placed data block the variable has no address to read.
    if (block.DataBlockSize() == 0)
        return nullptr;
    return FSupervisory.AddTag(controller, quint16(block.AddressOf(*reference)),
                               const_cast<TIECReference *>(reference));
}

void TSupervisoryWatchTags::DeleteTag(IControllerHost *controller, TTag *tag)
{
    FSupervisory.DeleteTag(controller, tag);
}

void TSupervisoryWatchTags::BeginUpdate(IControllerHost *controller)
{
    FSupervisory.BeginUpdate(controller);
}

void TSupervisoryWatchTags::EndUpdate(IControllerHost *controller)
{
    FSupervisory.EndUpdate(controller);
}

QRecursiveMutex *TSupervisoryWatchTags::GetSemaphore(IControllerHost *controller)
{
    return FSupervisory.GetSemaphore(controller);
}

QRecursiveMutex *TSupervisoryWatchTags::PaintLock(IControllerHost *controller)
{
    TOnlineSession *session = FSupervisory.Session(controller);
    // Null without a session, so a caller must test the pointer before locking.
    return session ? &session->PaintCS() : nullptr;
}

bool TSupervisoryWatchTags::MarkTagToWrite(IControllerHost *controller, TTag *tag, const QByteArray &value)
{
    return FSupervisory.MarkTagToWrite(controller, tag, value, 0);
}

void TSupervisoryWatchTags::ForgetVariable(IControllerHost *controller, const TIECReference *variable)
{
    FSupervisory.ForgetVariable(controller, variable);
}

void TSupervisoryWatchTags::ForgetPou(IControllerHost *controller, const TPOU *pou)
{
    FSupervisory.ForgetPou(controller, pou);
}
