#include "comm/online/SupervisoryWatchTags.h"

#include "comm/online/Supervisory.h"
#include "model/controller/Controller.h"

namespace {

TController *AsController(IControllerHost *controller) { return dynamic_cast<TController *>(controller); }

} // namespace

bool TSupervisoryWatchTags::IsOnline(IControllerHost *controller) const
{
    TController *plc = AsController(controller);
    return plc && plc->Online && FSupervisory.FindController(plc);
}

TTag *TSupervisoryWatchTags::AddTag(IControllerHost *controller, const TIECReference *reference)
{
    TController *plc = AsController(controller);
    // Tags never change the variable: they only print its type.
    return plc ? FSupervisory.AddTag(plc, const_cast<TIECReference *>(reference), mdRAM) : nullptr;
}

void TSupervisoryWatchTags::DeleteTag(IControllerHost *controller, TTag *tag)
{
    if (TController *plc = AsController(controller))
        FSupervisory.DeleteTag(plc, tag);
}

void TSupervisoryWatchTags::BeginUpdate(IControllerHost *controller)
{
    if (TController *plc = AsController(controller))
        FSupervisory.BeginUpdate(plc);
}

void TSupervisoryWatchTags::EndUpdate(IControllerHost *controller)
{
    if (TController *plc = AsController(controller))
        FSupervisory.EndUpdate(plc);
}

QRecursiveMutex *TSupervisoryWatchTags::GetSemaphore(IControllerHost *controller)
{
    TController *plc = AsController(controller);
    return plc ? FSupervisory.GetSemaphore(plc) : nullptr;
}

QRecursiveMutex *TSupervisoryWatchTags::PaintLock(IControllerHost *controller)
{
    TController *plc = AsController(controller);
    return plc ? &plc->PaintCS : nullptr;
}

bool TSupervisoryWatchTags::MarkTagToWrite(IControllerHost *controller, TTag *tag, const QByteArray &value)
{
    TController *plc = AsController(controller);
    return plc && FSupervisory.MarkTagToWrite(plc, tag, value, 0);
}
