/*
 * Ties the variable descriptors of a build to supervision tags and to display rows. InspectAll
 * ends any earlier inspection, takes a shared hold on the last build and registers a tag for each
 * descriptor; Refresh then turns what the tags hold into rows and texts under the session's paint
 * lock. A descriptor's Data points at its row in FRows, so the two change together. Stop needs
 * FController and FBuild still set, and clears them at its end.
 */
#include "comm/online/InstanceInspector.h"

#include "build/result/BuildResult.h"
#include "comm/online/OnlineSession.h"
#include "comm/online/Supervisory.h"
#include "comm/supervision/Tag.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"

#include <QMutexLocker>

namespace {

// Pads with zeros and does not cut longer values: 10 with 4 digits gives "000A".
QString Hex(unsigned value, int digits)
{
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

} // namespace

TInstanceInspector::~TInstanceInspector()
{
    Stop();
}

QStringList TInstanceInspector::Columns(TKind kind)
{
    if (kind == LocalVariables)
        return {_("Scope"), _("Variable"), _("IO Address"), _("Value")};
    return {_("Scope"), _("Variable"), _("IEC Address"), _("IO Address"), _("Value"), _("State")};
}

TVarsInstanceDesc *TInstanceInspector::Descriptors() const
{
    if (!FBuild)
        return nullptr;
    return FKind == LocalVariables ? &FBuild->Locals() : &FBuild->UsedBooleans();
}

// The descriptors belong to the build and can outlive the rows, so their pointers are cleared
// before the rows are freed.
void TInstanceInspector::ResetDescriptors()
{
    if (TVarsInstanceDesc *descriptors = Descriptors())
        for (int i = 0; i < descriptors->Count(); ++i) {
            TVarInstanceDesc *descriptor = descriptors->GetItem(i);
            descriptor->Data = nullptr;
            descriptor->Tag = nullptr;
            descriptor->Forced = false;
            descriptor->State = false;
        }
    FRows.clear();
}

void TInstanceInspector::Stop()
{
    TVarsInstanceDesc *descriptors = Descriptors();
    if (!descriptors)
        return;
    FSupervisory.BeginUpdate(FController);
    // The tags go before ResetDescriptors runs, because that clears the Tag pointers needed here
    // to delete them.
    for (int i = 0; i < descriptors->Count(); ++i)
        FSupervisory.DeleteTag(FController, descriptors->GetItem(i)->Tag);
    FSupervisory.EndUpdate(FController);
    ResetDescriptors();
    FController = nullptr;
    FBuild.reset();
}

void TInstanceInspector::InspectAll(TController *controller)
{
    Stop();
    FController = controller;
    FBuild = controller ? controller->SharedLastBuild() : nullptr;
    TVarsInstanceDesc *descriptors = Descriptors();
    if (!descriptors)
        return;
    ResetDescriptors();
    QMutexLocker lock(FSupervisory.GetSemaphore(controller));
    FSupervisory.BeginUpdate(controller);
    for (int i = 0; i < descriptors->Count(); ++i) {
        TVarInstanceDesc *descriptor = descriptors->GetItem(i);
        descriptor->Tag = FSupervisory.AddTag(controller, descriptor);
        // Forced variables get no row yet: RefreshForced adds one when a tag's byte shows the
        // variable forced.
        if (FKind == LocalVariables)
            AddRow(descriptor, {descriptor->Scope, descriptor->Name, Hex(descriptor->Address, 4), QString()});
    }
    FSupervisory.EndUpdate(controller);
}

void TInstanceInspector::AddRow(TVarInstanceDesc *descriptor, QStringList texts)
{
    // Each row is allocated on its own, so the pointer kept in Data stays valid when the vector
    // grows or other rows are erased.
    FRows.push_back(std::make_unique<TInspectorRow>(TInspectorRow{descriptor, std::move(texts)}));
    descriptor->Data = FRows.back().get();
}

void TInstanceInspector::RemoveRow(TVarInstanceDesc *descriptor)
{
    std::erase_if(FRows, [descriptor](const auto &row) { return row->Descriptor == descriptor; });
    descriptor->Data = nullptr;
}

bool TInstanceInspector::Refresh()
{
    TOnlineSession *session = FController ? FSupervisory.Session(FController) : nullptr;
    if (!session || !session->Online())
        return false;
    QMutexLocker lock(&session->PaintCS());
    if (FKind == LocalVariables)
        RefreshValues();
    else
        RefreshForced();
    return true;
}

void TInstanceInspector::RefreshValues()
{
    // Index 3 is the Value column of the local variables, which InspectAll left empty; a row
    // without a tag keeps its text.
    for (const auto &row : FRows)
        if (const TTag *tag = row->Descriptor->Tag)
            row->Texts[3] = tag->ToString();
}

void TInstanceInspector::RefreshForced()
{
    TVarsInstanceDesc *descriptors = Descriptors();
    for (int i = 0; i < descriptors->Count(); ++i) {
        TVarInstanceDesc *descriptor = descriptors->GetItem(i);
        // A tag not read yet holds zeros, which would read as forced TRUE.
        if (!descriptor->Tag || descriptor->Tag->Failed)
            continue;
        const quint8 b = descriptor->Tag->FirstByte();
        // Both bits are active when clear: 0xBE reads as forced TRUE, 0xBF as forced FALSE, and
        // 0xFE as not forced.
        descriptor->Forced = (b & 0x40) == 0;
        descriptor->State = (b & 0x01) == 0;
        if (descriptor->Forced && !descriptor->Data)
            AddRow(descriptor, {descriptor->Scope, descriptor->Name, descriptor->IECName, Hex(descriptor->Address, 4),
                                Hex(b, 2), descriptor->State ? QStringLiteral("TRUE") : QStringLiteral("FALSE")});
        else if (!descriptor->Forced && descriptor->Data)
            RemoveRow(descriptor);
    }
}
