/*
 * Generates projects of a chosen size for the benchmarks. BuildLargeProject starts from the
 * example project and spreads programs and named globals over its controllers, while
 * AddGoalController adds one new controller and gives it devices, a task and programs. Both fill
 * their programs through AddContactCoilRungs. The GUIDs, names and addresses set here derive from
 * indexes alone, not from chance or time.
 */
#include "bench/support/LargeProject.h"

#include "hardware/catalog/GlobalHardware.h"
#include "hardware/devices/Devices.h"
#include "ladder/elements/LadderLinks.h"
#include "ladder/elements/LadderSimpleBlocks.h"
#include "ladder/pou/POULadder.h"
#include "model/app/App.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/globals/IECGlobalVariable.h"
#include "model/globals/IECGlobalVariables.h"
#include "model/globals/MemoryArea.h"
#include "model/task/Task.h"
#include "model/task/Tasks.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/ExampleProject.h"
#include "project/project/Project.h"

namespace {

QString LargeGuid(int controller, int pou)
{
    // Joins 4, 12 and 16 hex digits into the 32 of a GUID: controller 1 and program 10 give
    // 1A7E000000000001000000000000000A.
    return QStringLiteral("1A7E%1%2")
        .arg(controller, 12, 16, QLatin1Char('0'))
        .arg(pou, 16, 16, QLatin1Char('0'))
        .toUpper();
}

// Declares named variables in the fixed groups of the User area.
int NameGlobals(TController &controller, int first, int wanted)
{
    int named = 0;
    TMemoryArea &area = controller.GlobalDB()->UserArea;
    for (int g = 0; g < area.Count() && named < wanted; ++g) {
        TIECGlobalVariables &group = *area.GetItem(g);
        if (group.IsFree || !group.DefaultDataType())
            continue;
        for (int k = 1; k <= group.Length && named < wanted; ++k) {
            TGlobalVariableProperties properties;
            // Numbering goes on from first, the count already named on earlier controllers, so
            // these names do not repeat across the project; the offset restarts at 1 in each
            // group.
            properties.Name = QStringLiteral("G%1").arg(first + named);
            properties.DataType = group.DefaultDataType();
            properties.IECName = group.Prefix + QString::number(k);
            properties.Offset = k;
            group.Add(properties);
            ++named;
        }
    }
    return named;
}

// The share of `total` that part `index` of `parts` gets.
int Share(int total, int parts, int index)
{
    // The first total % parts parts get one more: 10 over 3 gives 4, 3 and 3, which adds up to the
    // total again.
    return total / parts + (index < total % parts ? 1 : 0);
}

} // namespace

void AddContactCoilRungs(TPOULadder &pou, int count, bool commented)
{
    for (int r = 0; r < count; ++r) {
        TRung *rung = pou.Rungs.Add();
        if (commented)
            rung->FComment = QStringList{QStringLiteral("Rung %1").arg(r)};
        auto *contact = static_cast<TLadderContact *>(rung->LadderBlocks.Add(lbsContact));
        contact->Variable = QStringLiteral("%MX%1").arg(r + 1);
        auto *coil = static_cast<TLadderCoil *>(rung->LadderBlocks.Add(lbsCoil));
        // Coils run 99 addresses ahead of contacts, so from rung 99 on a contact reads a bit that
        // an earlier rung writes: rung 99 reads %MX100, the coil of rung 0.
        coil->Variable = QStringLiteral("%MX%1").arg(r + 100);
        LinkSeries(contact, coil);
    }
}

TLargeProjectSize BuildLargeProject(TProject &project, TGlobalHardware &hardware, const TLargeProjectScale &scale)
{
    BuildExampleProject(project, hardware);
    TLargeProjectSize size;
    const int controllers = project.Controllers().Count();
    // Whole division drops the remainder: 50 rungs over 20 programs give 2 each, and size.Rungs
    // then counts 40.
    const int rungsPerPou = scale.Pous > 0 ? scale.Rungs / scale.Pous : 0;
    for (int i = 0; i < controllers; ++i) {
        TController &c = *project.Controllers()[i];
        const int pous = Share(scale.Pous, controllers, i);
        for (int p = 0; p < pous; ++p) {
            auto *pou = dynamic_cast<TPOULadder *>(c.App()->AddPOU(kinProgram, lagLadder, false));
            if (!pou)
                continue;
            pou->SetGuid(LargeGuid(i, p));
            AddContactCoilRungs(*pou, rungsPerPou, true);
            ++size.Pous;
            size.Rungs += rungsPerPou;
        }
        size.Globals += NameGlobals(c, size.Globals, Share(scale.Globals, controllers, i));
    }
    return size;
}

TController *AddGoalController(TProject &project, TGlobalHardware &catalog, int pous, int rungs)
{
    TController *controller = project.AddController(catalog.Families.Find(QStringLiteral("K7M")));
    TDevices &devices = *controller->Devices();
    // The rack has to exist first, because the two modules below are placed in its slots 0 and 1.
    devices.Add(nullptr, nullptr, catalog.DevicesProfiles.FindProfile(202), 0);
    TDevice *rack = devices.GetFirst(2);
    devices.Add(devices.GetSlotDevice(rack, 0), rack, catalog.DevicesProfiles.FindProfile(101), 0);
    devices.Add(devices.GetSlotDevice(rack, 1), rack, catalog.DevicesProfiles.FindProfile(901), 1);
    controller->AddDefaultItems();
    TTask *task = controller->Tasks()->GetItem(0);
    // AddDefaultItems has supplied this program and the task, so the loop starts at 1 and pous
    // counts it; a pous of 0 still leaves one program.
    AddContactCoilRungs(*static_cast<TPOULadder *>(controller->App()->GetItem(0)), rungs, false);
    for (int i = 1; i < pous; ++i) {
        auto *pou = static_cast<TPOULadder *>(controller->App()->AddPOU(kinProgram, lagLadder, false));
        pou->SetName(QStringLiteral("P%1").arg(i));
        AddContactCoilRungs(*pou, rungs, false);
        task->AddProgram(pou);
    }
    return controller;
}
