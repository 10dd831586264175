#include "project/project/ExampleProject.h"

#include "hardware/catalog/DeviceProfile.h"
#include "hardware/catalog/GlobalHardware.h"
#include "hardware/devices/Devices.h"
#include "ladder/elements/LadderComplexBlock.h"
#include "ladder/elements/LadderLinks.h"
#include "ladder/elements/LadderSimpleBlocks.h"
#include "ladder/pou/POULadder.h"
#include "model/app/App.h"
#include "model/library/AvailableBlocks.h"
#include "model/library/SystemLibraries.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "project/project/ProjectFile.h"
#include "project/project/SampleProject.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// A fixed GUID per controller and per item, 32 hexadecimal digits.
QString FixedGuid(int controller, int item)
{
    return QStringLiteral("%1%2")
        .arg(controller, 16, 16, QLatin1Char('0'))
        .arg(item, 16, 16, QLatin1Char('0'))
        .toUpper();
}

TLadderContact *Contact(TRung &rung, const QString &variable, TIECContactStyle style = csOpenContact)
{
    auto *contact = static_cast<TLadderContact *>(rung.LadderBlocks.Add(lbsContact));
    contact->Variable = variable;
    contact->ContactStyle = style;
    return contact;
}

TLadderCoil *Coil(TRung &rung, const QString &variable)
{
    auto *coil = static_cast<TLadderCoil *>(rung.LadderBlocks.Add(lbsCoil));
    coil->Variable = variable;
    coil->CoilStyle = csCoil;
    return coil;
}

TLadderFunctionBlock *Block(TRung &rung, const QString &type, const QString &instance, int index, const QString &guid)
{
    auto *block = static_cast<TLadderFunctionBlock *>(rung.LadderBlocks.Add(lbsFunctionBlock));
    block->Name = type;
    // The box names its block as the ladder editor's boxes do: scope,
    // location and owner of the prototype.
    if (const TAvailableBlock *prototype = AvailableBlocks() ? AvailableBlocks()->Find(type) : nullptr) {
        block->Scope = prototype->Scope;
        block->LocationName = prototype->LocationName;
        block->Owner = prototype->Owner;
    }
    block->InstanceName = instance;
    block->InstanceIndex = index;
    block->Guid = guid;
    return block;
}

// A start/stop latch, a delayed output through a timer, and a call of the
// user function block.
void FillProgram(TPOULadder &program, const TPOU &functionBlock, int controller)
{
    TRung *latch = program.Rungs.Add();
    latch->FComment = QStringList{QStringLiteral("Start and stop")};
    TLadderContact *start = Contact(*latch, QStringLiteral("%MX1"));
    TLadderContact *stop = Contact(*latch, QStringLiteral("%MX2"), csClosedContact);
    LinkSeries(start, stop);
    LinkSeries(stop, Coil(*latch, QStringLiteral("Running")));

    TRung *delay = program.Rungs.Add();
    TLadderFunctionBlock *timer =
        Block(*delay, QStringLiteral("TON"), QStringLiteral("Delay"), 1, FixedGuid(controller, 10));
    timer->Connectors.Add(QStringLiteral("IN"), QStringLiteral("Running"), dirIn);
    timer->Connectors.Add(QStringLiteral("PT"), QStringLiteral("T#5S"), dirIn);
    timer->Connectors.Add(QStringLiteral("Q"), QStringLiteral("%MX4"), dirOut);
    program.CreateFBInstancesOfRung(*delay);

    TRung *call = program.Rungs.Add();
    call->FLabelName = QStringLiteral("CALL");
    TLadderContact *running = Contact(*call, QStringLiteral("Running"));
    TLadderFunctionBlock *user = Block(*call, functionBlock.Name(), QStringLiteral("Motor"), -1, functionBlock.Guid());
    LinkSeries(running, user);
    program.CreateFBInstancesOfRung(*call);
}

void FillFunctionBlock(TPOULadder &functionBlock)
{
    TRung *rung = functionBlock.Rungs.Add();
    TLadderContact *running = Contact(*rung, QStringLiteral("%MX1"));
    LinkSeries(running, Coil(*rung, QStringLiteral("%MX6")));
}

void Complete(TController &controller, int index)
{
    controller.Guid = FixedGuid(index, 0);
    TApp &app = *controller.App();
    TPOULadder *program = nullptr;
    TPOULadder *functionBlock = nullptr;
    for (int i = 0; i < app.GetPOUCount(); ++i) {
        auto *pou = dynamic_cast<TPOULadder *>(app.GetItem(i));
        if (!pou)
            continue;
        pou->SetGuid(FixedGuid(index, i + 1));
        (pou->Kind() == kinProgram ? program : functionBlock) = pou;
    }
    if (!program || !functionBlock)
        return;
    FillFunctionBlock(*functionBlock);
    FillProgram(*program, *functionBlock, index);
}

// A power supply in the first free slot after the sample's modules, so
// that the example builds.
void AddPowerSupply(TController &controller, TGlobalHardware &hardware)
{
    constexpr int PowerSupplyCode = 901;
    constexpr int PowerSupplySlot = 3;
    TDeviceProfile *profile = hardware.DevicesProfiles.FindProfile(PowerSupplyCode);
    if (!profile)
        throw K7Exception(Format(QStringLiteral("The catalog has no device profile %d."), {PowerSupplyCode}));
    TDevices &devices = *controller.Devices();
    TDevice *chassis = devices.GetFirst(DC_CHASSIS);
    devices.Add(devices.GetSlotDevice(chassis, PowerSupplySlot), chassis, profile, PowerSupplySlot);
}

} // namespace

void BuildExampleProject(TProject &project, TGlobalHardware &hardware)
{
    BuildSampleProject(project, hardware);
    for (int i = 0; i < project.Controllers().Count(); ++i) {
        AddPowerSupply(*project.Controllers()[i], hardware);
        Complete(*project.Controllers()[i], i + 1);
    }
}

void WriteExampleProject(const QString &fileName, TGlobalHardware &hardware)
{
    QTemporaryDir folder;
    const QFileInfo target(fileName);
    const QString saved = folder.filePath(target.fileName());
    {
        TProject project;
        BuildExampleProject(project, hardware);
        project.FileName = saved;
        project.Folder = folder.path();
        project.Name = target.completeBaseName();
        TProjectFile(project).SaveProject(true);
    }
    QDir().mkpath(target.absolutePath());
    QFile::remove(fileName);
    if (!QFile::copy(saved, fileName))
        throw K7Exception(Format(_("Impossible to copy %s to %s"),
                                 {QDir::toNativeSeparators(saved), QDir::toNativeSeparators(fileName)}));
}
