/*
 * Composes a project with communication modules for one controller family and fills the framesets
 * of its CPU and module ports with Lnk05, Modbus and Profibus frames. Devices are placed first,
 * because a frameset is found through the id of its device. Each frameset then passes through
 * Master, which picks the protocol, before frames are added to it. The finished project is either
 * returned to the caller or saved to disk.
 */
#include "support/AccessPathProject.h"

#include "hardware/accesspath/AccessPath.h"
#include "hardware/accesspath/AccessPathFrame.h"
#include "hardware/accesspath/FramesetContainer.h"
#include "hardware/catalog/DeviceProfile.h"
#include "hardware/devices/Device.h"
#include "hardware/devices/Devices.h"
#include "model/iec/IECReference.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "project/project/ProjectFile.h"
#include "support/BuildFixtures.h"
#include "support/ModulesProject.h"

namespace K7Test {

namespace {

// Takes the result of a port lookup directly, so a missing device or port ends the run here and
// not at a null pointer later.
TFramesetContainer *Master(TFramesetContainer *frameset, TAccessPathProtocol protocol)
{
    if (!frameset)
        qFatal("the port has no frameset");
    frameset->ActivityCommMode = acmMaster;
    frameset->SetActiveProtocol(protocol);
    return frameset;
}

TAccessPathFrameLnk05 *Lnk05(TFramesetContainer *f, const char *local, int bytes, int netId, int remote,
                             TAccessPathDirection direction)
{
    // The cast is unchecked: the frameset's active protocol must already be appLnk05, which is why
    // Master comes first. The same holds for the Modbus and Profibus helpers with their own
    // protocols.
    auto *frame = static_cast<TAccessPathFrameLnk05 *>(f->Add(false));
    frame->LocalVariable = QLatin1String(local);
    frame->VariableQty = bytes;
    frame->RemoteNetId = netId;
    frame->RemoteAddress = remote;
    frame->AccessPathDirection = direction;
    frame->RefreshTime = 250;
    return frame;
}

TAccessPathFrameModbus *Modbus(TFramesetContainer *f, const char *local, int function, int quantity, int remote)
{
    // Unlike the Lnk05 helper, the quantity here is not in bytes but in the items of the Modbus
    // function: 10 with function 3 is ten registers, 16 with function 1 is sixteen coils.
    auto *frame = static_cast<TAccessPathFrameModbus *>(f->Add(false));
    frame->LocalVariable = QLatin1String(local);
    frame->ModbusFunction = uint8_t(function);
    frame->VariableQty = quantity;
    frame->RemoteAddress = remote;
    frame->RemoteNetId = 1;
    frame->RefreshTime = 100;
    return frame;
}

void Profibus(TFramesetContainer *f, const char *local, int bytes, TProfibusDirection direction)
{
    auto *frame = static_cast<TAccessPathFrameProfibusDP *>(f->Add(false));
    frame->LocalVariable = QLatin1String(local);
    frame->BytesQty = bytes;
    frame->Direction = direction;
}

void ConfigureCpu(const TController &c)
{
    TFramesetContainer *com1 = Master(CpuFrameset(c, QStringLiteral("COM1")), appLnk05);
    // 4 bytes starting at %MW100 are two words, %MW100 and %MW101.
    Lnk05(com1, "%MW100", 4, 5, 10, apdReceive);
    Lnk05(com1, "%MD10", 8, 0, 20, apdSend);
    TFramesetContainer *com2 = Master(CpuFrameset(c, QStringLiteral("COM2")), appModbus);
    Modbus(com2, "%MW200", 3, 10, 40001);
    Modbus(com2, "%MX100", 1, 16, 1);
}

void ConfigureModules(const TController &c)
{
    TFramesetContainer *serialA = Master(PortFrameset(c, SerialModule, QStringLiteral("Port A")), appModbus);
    Modbus(serialA, "%MW300", 3, 10, 40001);
    Modbus(serialA, "%MX200", 15, 8, 1);
    TFramesetContainer *serialB = Master(PortFrameset(c, SerialModule, QStringLiteral("Port B")), appLnk05);
    serialB->AlarmsQty = 2;
    serialB->InitialAlarm = QStringLiteral("%MX300");
    serialB->RefreshVariablesQty = 2;
    serialB->InitialRefreshVariable = QStringLiteral("%MX310");
    // Two refresh variables starting at %MX310 make %MX311 the second one, and this frame uses it
    // as its event.
    Lnk05(serialB, "%MW400", 4, 5, 30, apdReceive)->RefreshEventVariable = QStringLiteral("%MX311");

    TFramesetContainer *dp = Master(PortFrameset(c, ProfibusModule, QStringLiteral("DP")), appProfibusDP);
    // DpStatus is a global named here without a check. MakeAccessPathProject adds it before this
    // step; another caller of ConfigureModulePorts has to provide it.
    dp->ProfibusVar1 = QStringLiteral("DpStatus");
    Profibus(dp, "%MW510", 4, pdIn);
    Profibus(dp, "%MW520", 4, pdOut);
    Profibus(dp, "%MW530", 2, pdInOut);

    TFramesetContainer *lnk05 = Master(PortFrameset(c, Lnk05Module, QStringLiteral("Port A")), appLnk05);
    Lnk05(lnk05, "%MW600", 4, 5, 100, apdReceive);
    Lnk05(lnk05, "%MW610", 2, 3, 200, apdSend);

    TFramesetContainer *modbusA = Master(PortFrameset(c, ModbusModule, QStringLiteral("Port A")), appModbus);
    Modbus(modbusA, "%MW700", 3, 4, 40001);
    TFramesetContainer *modbusB = Master(PortFrameset(c, ModbusModule, QStringLiteral("Port B")), appModbus);
    Modbus(modbusB, "%MW710", 16, 2, 40101);
}

} // namespace

// The controller must already hold the serial, Profibus, Lnk05 and Modbus modules with their
// ports, as a missing one ends the run in Master.
void ConfigureModulePorts(const TController &controller)
{
    ConfigureModules(controller);
}

// Returns the first match in list order, so a second module with the same code is not reachable
// this way. Devices without a profile are passed over, and null means no match.
TDevice *DeviceOfCode(const TController &controller, int code)
{
    const TDevices &devices = *controller.Devices();
    for (int i = 0; i < devices.Count(); ++i)
        if (TDevice *d = devices.GetItem(i); d->Profile && d->Profile->Code == code)
            return d;
    return nullptr;
}

TFramesetContainer *PortFrameset(const TController &controller, int code, const QString &port)
{
    const TDevice *device = DeviceOfCode(controller, code);
    return device ? controller.AccessPath()->Find(device->Id, port) : nullptr;
}

// The CPU is looked up by its class and not by a code, so the same call works for both placement
// lists.
TFramesetContainer *CpuFrameset(const TController &controller, const QString &port)
{
    const TDevice *cpu = controller.Devices()->GetFirst(DC_CPU);
    return cpu ? controller.AccessPath()->Find(cpu->Id, port) : nullptr;
}

std::unique_ptr<TProject> MakeAccessPathProject(const QString &fileName, const QString &family)
{
    // Any family other than K7S gets the second list, where 901 comes last instead of second.
    const bool chassisLine = family == QLatin1String("K7S");
    const QList<TPlacement> placements =
        chassisLine ? QList<TPlacement>{{103, {}},
                                        {901, {}},
                                        {SerialModule, {}},
                                        {ProfibusModule, {}},
                                        {Lnk05Module, {"Port A.baud=19200", "Port B.baud=38400"}},
                                        {ModbusModule, {"Port B.parity=Odd", "Port B.stopbits=2"}}}
                    : QList<TPlacement>{{110, {}},
                                        {SerialModule, {}},
                                        {ProfibusModule, {}},
                                        {Lnk05Module, {"Port A.baud=19200", "Port B.baud=38400"}},
                                        {ModbusModule, {"Port B.parity=Odd", "Port B.stopbits=2"}},
                                        {901, {}}};
    auto project = MakeComposedProject(fileName, family, chassisLine ? 215 : 203, placements);
    TController &c = *project->Controllers()[0];
    // The results are used without a null check, which holds because both placement lists contain
    // these two modules.
    DeviceOfCode(c, Lnk05Module)->SelJumper = 3;
    DeviceOfCode(c, ModbusModule)->SelJumper = 4;
    AddBigEndianGlobal(c, "Counts", "DINT", 2, 0);
    AddBigEndianGlobal(c, "Label", "STRING", 0, 10);
    // DpStatus alone has its Motorola flag cleared after it is added; Counts and Label stay as the
    // helper made them.
    AddBigEndianGlobal(c, "DpStatus", "UINT", 0, 0)->SetIsMotorola(false);
    ConfigureCpu(c);
    ConfigureModules(c);
    return project;
}

void WriteAccessPathProject(const QString &fileName, const QString &family)
{
    // The temporary project lives until the end of this statement, so it outlasts the save that
    // refers to it.
    TProjectFile(*MakeAccessPathProject(fileName, family)).SaveProject(true);
}

} // namespace K7Test
