#include "support/BuildFixtures.h"

#include "hardware/catalog/CurrentGlobalHardware.h"
#include "hardware/catalog/GlobalHardware.h"
#include "hardware/devices/Devices.h"
#include "ladder/pou/POULadder.h"
#include "model/app/App.h"
#include "model/controller/Controller.h"
#include "model/controller/Controllers.h"
#include "model/project/Project.h"
#include "model/project/ProjectFile.h"
#include "model/task/Tasks.h"
#include "support/LadderBuild.h"
#include "support/SampleProject.h"
#include "support/TestSupport.h"

#include <QFileInfo>

namespace K7Test {

namespace {

TDeviceProfile *Profile(int code)
{
    TDeviceProfile *profile = ShippedCatalog().DevicesProfiles.FindProfile(code);
    if (!profile)
        qFatal("catalog has no profile %d", code);
    return profile;
}

void FillProgram(TPOULadder &program)
{
    TRung *drive = program.Rungs.Add();
    Series(AddContact(drive->LadderBlocks, QStringLiteral("%MX1")),
           AddCoil(drive->LadderBlocks, QStringLiteral("%MX2")));
    TRung *call = program.Rungs.Add();
    auto *calling = static_cast<TLadderCall *>(call->LadderBlocks.Add(lbsCall));
    calling->FPouName = QStringLiteral("Sub");
    Series(AddContact(call->LadderBlocks, QStringLiteral("%MX3")), calling);
}

void FillSubroutine(TPOULadder &sub)
{
    TRung *skip = sub.Rungs.Add();
    auto *jump = static_cast<TLadderJump *>(skip->LadderBlocks.Add(lbsJump));
    jump->FLabelName = QStringLiteral("SKIP");
    Series(AddContact(skip->LadderBlocks, QStringLiteral("%MX4")), jump);
    TRung *set = sub.Rungs.Add();
    AddCoil(set->LadderBlocks, QStringLiteral("%MX5"), csSetCoil);
    TRung *target = sub.Rungs.Add();
    target->FLabelName = QStringLiteral("SKIP");
    TLadderContact *a = AddContact(target->LadderBlocks, QStringLiteral("%MX6"));
    TLadderContact *b = AddContact(target->LadderBlocks, QStringLiteral("%MX7"));
    BranchStart(a, b);
    BranchJoin(a, b);
    Series(a, AddCoil(target->LadderBlocks, QStringLiteral("%MX8")));
}

void Save(TProject &project)
{
    TProjectFile(project).SaveProject(true);
}

} // namespace

TPOULadder *LadderPou(TProject &project, const QString &name)
{
    return dynamic_cast<TPOULadder *>(project.Controllers()[0]->App()->GetPOU(name));
}

std::unique_ptr<TProject> MakeGoodProject(const QString &fileName)
{
    InstallLadderPOUFactory();
    SetGlobalHardware(&ShippedCatalog());
    auto project = std::make_unique<TProject>();
    const QFileInfo file(fileName);
    project->FileName = file.absoluteFilePath();
    project->Folder = file.absolutePath();
    project->Name = file.completeBaseName();
    TController *controller = project->AddController(ShippedCatalog().Families.Find(QStringLiteral("K7M")));
    controller->Guid = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
    TDevices &devices = *controller->Devices();
    devices.Add(nullptr, nullptr, Profile(202), 0);
    TDevice *rack = devices.GetFirst(2);
    devices.Add(devices.GetSlotDevice(rack, 0), rack, Profile(101), 0);
    devices.Add(devices.GetSlotDevice(rack, 1), rack, Profile(901), 1);
    controller->AddDefaultItems();
    TPOU *sub = controller->App()->AddPOU(kinProgram, lagLadder, false);
    sub->SetName(QStringLiteral("Sub"));
    TPOULadder *program = LadderPou(*project, QStringLiteral("Program0"));
    program->SetGuid(QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
    sub->SetGuid(QStringLiteral("{66666666-7777-8888-9999-000000000000}"));
    FillProgram(*program);
    FillSubroutine(*static_cast<TPOULadder *>(sub));
    return project;
}

void WriteGoodProject(const QString &fileName, void (*change)(TProject &))
{
    std::unique_ptr<TProject> project = MakeGoodProject(fileName);
    if (change)
        change(*project);
    Save(*project);
}

void WriteEmptyRungProject(const QString &fileName)
{
    WriteGoodProject(fileName, [](TProject &project) { LadderPou(project, QStringLiteral("Program0"))->Rungs.Add(); });
}

void WriteProtectedProject(const QString &fileName, const QString &password)
{
    std::unique_ptr<TProject> project = MakeGoodProject(fileName);
    project->Password = password;
    project->SecurityEnabled = true;
    project->ChangedSecurity = true;
    Save(*project);
}

void WriteDamagedProject(const QString &fileName)
{
    WriteFile(fileName, QByteArray("this is no project archive\r\n").repeated(20));
}

} // namespace K7Test
