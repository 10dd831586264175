/*
 * Composes whole projects in memory from the shipped catalog: a chassis, the devices in its slots,
 * their settings, then programs and tasks. MakeComposedProject does the general part from a list
 * of placements. MakeModulesProject feeds it one of two fixed lists and adds the function blocks
 * and tasks that match the CPU's configured inputs and outputs. A catalog code that is missing or
 * does not fit its slot ends the run with qFatal, so later steps work on complete hardware.
 */
#include "support/ModulesProject.h"

#include "hardware/catalog/DeviceProfile.h"
#include "hardware/catalog/GlobalHardware.h"
#include "hardware/devices/Device.h"
#include "hardware/devices/Devices.h"
#include "hardware/devices/IOVariableArea.h"
#include "ladder/pou/POULadder.h"
#include "model/app/App.h"
#include "model/task/Tasks.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "project/project/ProjectFile.h"
#include "support/BuildFixtures.h"
#include "support/LadderBuild.h"
#include "support/SampleProject.h"

namespace K7Test {

namespace {

// The chassis and what each slot holds, from slot 0 on.
QList<TPlacement> Composition(bool chassisLine)
{
    // These settings are shared by both lines, so a change here alters the K7M and the K7S project
    // alike.
    const QStringList digital = {"in0.enableFast=true", "in0.enableOnEdge=true", "keepHotSwap=true"};
    const QStringList counter = {"in1.enableFast.count=true", "in2.enableScan.count=false"};
    const QStringList multiplex = {"multiplexLedsQty=16", "multiplexButtonsQty=12"};
    const QStringList generic = {"firstVar=%MW10", "firstFlag=%MX70"};
    if (!chassisLine)
        // The jumper line addresses its modules by select jumpers 0 to 7:
        // those that need an address come first, the power supply last.
        return {{110, {"i1.config=aUniCounter", "q1.config=pto", "i3.config=interruption"}},
                {304, digital},
                {303, {"out0.enableFast=true"}},
                {401, {"in1.range=2000", "in1.enableFast=true"}},
                {402, {"out1.enableFast=true"}},
                {501, {}},
                {502, {}},
                {306, multiplex},
                {1001, counter},
                {606, generic},
                {601, {"enableFast=true"}},
                {901, {}}};
    // The position in the list is the slot number, so the order matters: 901, last on the jumper
    // line, goes into slot 1 here, right after the CPU.
    return {{107, {"i1.config=aUniCounter", "q1.config=pto", "i3.config=interruption"}},
            {901, {}},
            {304, digital},
            {1204, {"in2.hotswapValue=zero", "in4.hotswapValue=last", "enableFast=true"}},
            {410, {}},
            {402, {"enableFast=true"}},
            {501, {}},
            {502, {"thermocoupleType=K", "coldJunction=false"}},
            {1001, counter},
            {306, multiplex},
            {606, generic},
            {601, {"enableFast=true"}}};
}

// Adds a program of one rung, %MX80 driving %MX81, and a preemptive task of its own that runs it.
// The form of triggerValue depends on the trigger: a variable's name for TriggerEvent, a number as
// text for TriggerTime.
TPOULadder *AddProgram(TController &controller, const char *name, const char *task, uint8_t trigger,
                       const QString &triggerValue)
{
    auto *program = static_cast<TPOULadder *>(controller.App()->AddPOU(kinProgram, lagLadder, false));
    program->SetName(QLatin1String(name));
    TRung *rung = program->Rungs.Add();
    LinkSeries(AddContact(rung->LadderBlocks, QStringLiteral("%MX80")),
               AddCoil(rung->LadderBlocks, QStringLiteral("%MX81")));
    TTask *owner = controller.Tasks()->Add();
    owner->SetName(QLatin1String(task));
    owner->TaskType = ttPreemptive;
    owner->TriggerType = trigger;
    owner->SetTriggerValue(triggerValue);
    owner->AddProgram(program);
    return program;
}

} // namespace

// Callers use the result without a null test, because an unknown code does not return from here.
TDeviceProfile *ShippedProfile(int code)
{
    TDeviceProfile *profile = ShippedCatalog().DevicesProfiles.FindProfile(code);
    if (!profile)
        qFatal("catalog has no profile %d", code);
    return profile;
}

std::unique_ptr<TProject> MakeComposedProject(const QString &fileName, const QString &family, int chassisCode,
                                              const QList<TPlacement> &placements)
{
    std::unique_ptr<TProject> project = NewProject(fileName);
    TController *controller = project->AddController(ShippedCatalog().Families.Find(family));
    controller->Guid = QStringLiteral("FEDCBA9876543210FEDCBA9876543210");
    TDevices &devices = *controller->Devices();
    // The chassis is added first and without a parent, since each device in the loop needs it as
    // the parent.
    devices.Add(nullptr, nullptr, ShippedProfile(chassisCode), 0);
    TDevice *chassis = devices.GetFirst(DC_CHASSIS);
    for (int slot = 0; slot < placements.size(); ++slot) {
        // Add gets what GetSlotDevice gives for this slot together with the chassis and the slot
        // number. It returns null when the profile is refused, and the message then names the code
        // and the slot.
        TDevice *device =
            devices.Add(devices.GetSlotDevice(chassis, slot), chassis, ShippedProfile(placements[slot].Code), slot);
        if (!device)
            qFatal("profile %d does not go into slot %d", placements[slot].Code, slot);
        // Settings are appended to whatever Metadata the device already has after being added;
        // they do not replace it.
        device->Metadata << placements[slot].Settings;
    }
    // The default programs come from this call, and MakeModulesProject looks up Program0 by name
    // afterwards.
    controller->AddDefaultItems();
    return project;
}

std::unique_ptr<TProject> MakeModulesProject(const QString &fileName, const QString &family)
{
    // Any family other than "K7S" is treated as the jumper line, with chassis 203 in place of 215.
    const bool chassisLine = family == QLatin1String("K7S");
    auto project = MakeComposedProject(fileName, family, chassisLine ? 215 : 203, Composition(chassisLine));
    TController *controller = project->Controllers()[0];
    const TDevices &devices = *controller->Devices();
    const TDevice &cpu = *devices.GetFirst(DC_CPU);
    // Set and index both count from zero: point(0, 2) is input 3, point(1, 0) output 1 and
    // point(2, 0) counter 1. Asking the CPU for the names keeps them right for either line's CPU.
    auto point = [&](int set, int index) { return cpu.Variables.at(size_t(set))->IECName(index).toLatin1(); };
    // The names are kept in local arrays because the AddInstance calls below take bare pointers
    // into them through constData.
    const QByteArray input3 = point(0, 2);
    const QByteArray output1 = point(1, 0);
    const QByteArray counter1 = point(2, 0);
    TPOULadder &program = *LadderPou(*project, QStringLiteral("Program0"));
    // The counter block belongs with the setting i1.config=aUniCounter in both compositions, and
    // the PTO below with q1.config=pto. Change a setting and its block together.
    AddInstance(program, QStringLiteral("CPU_COUNTER"), QStringLiteral("Count1"), 1,
                {{"EN", "%MX60"},
                 {"RESET", "%MX61"},
                 {"PRESET", "%MX62"},
                 {"PRESET_VALUE", "DINT#100"},
                 {"COUNTER", counter1.constData()}},
                {{"ENO", "%MX63"}, {"VALUE", "%MD2"}});
    AddInstance(program, QStringLiteral("PTO"), QStringLiteral("Pulses1"), 1,
                {{"EN", "%MX64"},
                 {"START", "%MX65"},
                 {"STOP", "%MX66"},
                 {"FREQUENCY", "UDINT#1000"},
                 {"PULSES", "UDINT#500"},
                 {"ACCELERATION", "UINT#10"},
                 {"DECELERATION", "UINT#10"},
                 {"OUTPUT", output1.constData()}},
                {{"ENO", "%MX67"}, {"BUSY", "%MX68"}, {"DONE", "%MX69"}});
    // The event is input 3, which both compositions set to interruption; without that setting the
    // task's trigger and the CPU's configuration would disagree.
    AddProgram(*controller, "Edge", "OnEdge", TriggerEvent, QString::fromLatin1(input3));
    AddProgram(*controller, "Tick", "Fast", TriggerTime, QStringLiteral("10"));
    return project;
}

void WriteModulesProject(const QString &fileName, const QString &family)
{
    // The temporary project lives until the end of this full expression, so it is still there
    // while SaveProject runs.
    TProjectFile(*MakeModulesProject(fileName, family)).SaveProject(true);
}

} // namespace K7Test
