/*
 * Lets a test drive the model's POU operations on a plain list of boxes, with no language editor
 * behind it. Marking and counting instances scan Boxes on each call, while renames, index updates
 * and reference clearing edit the same list, so a test sees their effect there at once. Saving and
 * loading exchange the name, GUID and local variables with an archive. The factory scope makes
 * newly created POUs instances of this class, and the controller host counts the unsaved notices
 * that SetModified sends.
 */
#include "support/TestPou.h"

#include "app/CoreWiring.h"
#include "model/archive/Archive.h"
#include "model/library/AvailableBlocks.h"
#include "model/library/SystemLibraries.h"
#include "model/log/LogManager.h"
#include "model/pou/InstanceMap.h"
#include "model/pou/POUFactory.h"
#include "model/services/NewGuid.h"
#include "model/task/Tasks.h"
#include "model/xml/XmlWriter.h"

#include <QDomDocument>

namespace K7Test {

TTestPou::TTestPou(TPOUKind kind, IControllerHost *controller, TPOUOwner owner) : TPOU(kind, controller, owner)
{
    SetLanguage(lagLadder);
}

TTestBox &TTestPou::AddBox(const TAvailableBlock *block, int instanceIndex, const QString &instanceName)
{
    // Each box gets a GUID of its own, the key of the two-argument RenameFBInstances. The returned
    // reference points into the vector, so the next AddBox may invalidate it.
    Boxes.push_back({block, instanceIndex, instanceName, NewGuidText()});
    return Boxes.back();
}

bool TTestPou::IsInstanceOf(const TTestBox &box, const TAvailableBlock *block) const
{
    if (!box.Block || !block)
        return false;
    // A user block is matched by its address, a system block by its maximum id: of two system
    // blocks added with id 7, either one matches the boxes of both.
    if (block->Owner == loUser)
        return box.Block == block;
    return box.Block->Owner == loSystem && box.Block->FMaximumId == block->FMaximumId;
}

void TTestPou::GetAsXmlStream(const QString &, const QString &entryName, TArchive &archive, const QString &prefix,
                              const TSaveState &)
{
    TXmlWriter writer(false);
    writer.Start(u"pou");
    writer.Text(u"name", Name());
    writer.Text(u"guid", Guid());
    archive.SaveXml(writer.Finish(), entryName);
    LocalVariables()->GetAsXmlStream(prefix + QStringLiteral(".local_variables.xml"), false, archive);
    SetSerializedFileName(entryName);
    StoreModified(false);
}

void TTestPou::SetFromXmlStream(const QString &, const QString &entryName, TArchive &archive, const QString &prefix,
                                TSaveState &)
{
    QDomDocument doc;
    // A missing entry or unparsable XML leaves a null element, whose empty tag name fails the test
    // below, so both end with the message and the name and GUID unchanged.
    const QDomElement root = archive.FileExists(entryName) && doc.setContent(archive.LoadXml(entryName))
                                 ? doc.documentElement()
                                 : QDomElement();
    if (root.tagName() != QLatin1String("pou")) {
        ShowMessageLine(prefix + QStringLiteral(" POU data corrupted."));
        return;
    }
    StoreName(root.firstChildElement(QStringLiteral("name")).text());
    const QString guid = root.firstChildElement(QStringLiteral("guid")).text();
    SetHadGuidOnOpenning(!guid.isEmpty());
    // A document without a GUID gets a new one, while the flag set above still records that it had
    // none. The initial GUID is taken only after this choice.
    SetGuid(guid.isEmpty() ? NewGuidText() : guid);
    SetInitialGuid(Guid());
    LocalVariables()->SetFromXmlStream(prefix + QStringLiteral("local_variables.xml"), archive, prefix);
    SetSerializedFileName(entryName);
    StoreModified(false);
}

void TTestPou::FillUsedFBInstance(TInstanceMap &map, const TAvailableBlock *block)
{
    for (const TTestBox &box : Boxes)
        if (box.Block && box.Block->FMaximumId == block->FMaximumId)
            map.Mark(box.InstanceIndex);
}

int TTestPou::GetUsedFBInstanceCount(const TAvailableBlock *block)
{
    int count = 0;
    for (const TTestBox &box : Boxes)
        count += IsInstanceOf(box, block) ? 1 : 0;
    return count;
}

void TTestPou::HasSpecificFBInstance(int instanceIndex, const QString &instanceName, bool &hasName, bool &hasIndex)
{
    // The flags are only raised, never cleared, so the caller must initialise them and may pass
    // one pair through several POUs. They may come from different boxes: with boxes (1, A) and (2,
    // B), asking for index 1 and name B sets both.
    for (const TTestBox &box : Boxes) {
        hasIndex = hasIndex || box.InstanceIndex == instanceIndex;
        hasName = hasName || box.InstanceName == instanceName;
    }
}

void TTestPou::RenameFBInstances(const QString &fbType, int, const QString &oldName, const QString &newName)
{
    for (TTestBox &box : Boxes)
        if (box.Block && box.Block->Name == fbType && box.InstanceName == oldName)
            box.InstanceName = newName;
}

void TTestPou::RenameFBInstances(const QString &instanceGuid, const QString &newName)
{
    for (TTestBox &box : Boxes)
        if (box.Guid == instanceGuid)
            box.InstanceName = newName;
}

void TTestPou::SetModified(bool value)
{
    StoreModified(value);
    if (value)
        Controller()->SetProjectUnsaved();
}

int TTestPou::NextFreeInternalFunctionBlockInstance(const TAvailableBlock *block)
{
    TInstanceMap map(1024);
    FillUsedFBInstance(map, block);
    return map.FirstFree(block->FMaximum);
}

void TTestPou::UpdateBlockInstance(const TIECFunctionBlockInstance *instance)
{
    for (TTestBox &box : Boxes)
        if (box.InstanceName == instance->Name() && box.Block && box.Block->Name == instance->FBType)
            box.InstanceIndex = instance->InstanceIndex;
}

void TTestPou::ReindexSystemFBInstances()
{
    Calls << QStringLiteral("ReindexSystemFBInstances");
}

bool TTestPou::ExistsUsedBlock(const QString &blockName)
{
    for (const TTestBox &box : Boxes)
        if (box.Block && box.Block->Name == blockName)
            return true;
    return false;
}

void TTestPou::ModifyGuid()
{
    SetModified(true);
    SetGuid(NewGuidText());
}

void TTestPou::ClearReferences(const TAvailableBlock *block)
{
    // The box stays in the list with a null block, so loops that read box.Block must test it
    // first.
    for (TTestBox &box : Boxes)
        if (box.Block == block)
            box.Block = nullptr;
}

TAvailableBlock *AddSystemBlock(const QString &name, int maximumId, int maximum)
{
    TBlockDeclaration d;
    d.Name = name;
    d.Kind = bkFunctionBlock;
    d.MaximumId = maximumId;
    d.Maximum = maximum;
    d.Owner = loSystem;
    return AvailableBlocks()->Add(d);
}

TTestPouFactoryScope::TTestPouFactoryScope()
{
    SetPOUFactory([](TPOUKind kind, IControllerHost *controller, TPOUOwner owner) -> std::unique_ptr<TPOU> {
        return std::make_unique<TTestPou>(kind, controller, owner);
    });
}

TTestPouFactoryScope::~TTestPouFactoryScope()
{
    // The process's own wiring again.
    WireCore();
}

TNetRemote *TTestController::GetSystemObject(const QString &, TSystemObjectType, int *networkIndex) const
{
    if (networkIndex)
        *networkIndex = -1;
    return nullptr;
}

void TTestController::GetFreeInterruptInputs(const TTask *task, QStringList &list) const
{
    // The asking task does not occupy its own input. With inputs I1 and I2 and another preemptive
    // event task triggered by "i1", only I2 is added; if that task is the one asking, both are.
    // Without a task list, every input is free.
    for (const QString &input : InterruptInputs) {
        bool used = false;
        for (int i = 0; Tasks && i < Tasks->Count(); ++i) {
            const TTask *other = Tasks->GetItem(i);
            used = used || (other != task && other->TaskType == ttPreemptive && other->TriggerType == TriggerEvent &&
                            other->TriggerValue().toUpper() == input.toUpper());
        }
        if (!used)
            list << input;
    }
}

} // namespace K7Test
