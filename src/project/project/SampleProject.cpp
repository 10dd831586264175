/*
 * Builds both sample controllers by the same steps: find the family in the catalog, place the
 * devices, add the content, then add a CANopen node. The order matters, since the content is found
 * through variables named on the way and the node needs a CANopen port already present in the
 * access path. A failed lookup raises K7Exception, and nothing here takes back what was added to
 * the project before it.
 */
#include "project/project/SampleProject.h"

#include "comm/graphs/Graphs.h"
#include "comm/watch/WatchList.h"
#include "hardware/accesspath/AccessPath.h"
#include "hardware/canopen/NetRemoteCan.h"
#include "hardware/canopen/PDO.h"
#include "hardware/canopen/PDOCollection.h"
#include "hardware/canopen/PDOMapping.h"
#include "hardware/catalog/CurrentGlobalHardware.h"
#include "hardware/catalog/GlobalHardware.h"
#include "hardware/devices/Devices.h"
#include "hardware/panel/HMI.h"
#include "hardware/panel/HMIScreen.h"
#include "hardware/panel/HMIWidget.h"
#include "hardware/panel/HMIWidgetText.h"
#include "model/app/App.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/globals/IECGlobalVariable.h"
#include "model/opc/OPC.h"
#include "model/recipes/Recipes.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "project/controller/Controller.h"
#include "project/controller/NetLocalCanPort.h"
#include "project/project/Project.h"

namespace {

// Raises instead of returning null, so callers can hand the result on without a test.
TDeviceProfile *Profile(TGlobalHardware &hardware, int code)
{
    TDeviceProfile *profile = hardware.DevicesProfiles.FindProfile(code);
    if (!profile)
        throw K7Exception(Format(QStringLiteral("The catalog has no device profile %d."), {code}));
    return profile;
}

const TControllerFamily *Family(TGlobalHardware &hardware, const char *name)
{
    const TControllerFamily *family = hardware.Families.Find(QLatin1String(name));
    if (!family)
        throw K7Exception(Format(QStringLiteral("The catalog has no family %s."), {QLatin1String(name)}));
    return family;
}

// A chassis (or rack) with the given modules in slots 0, 1, ... and a panel.
void PlaceDevices(TController &controller, TGlobalHardware &hardware, int chassisCode,
                  std::initializer_list<int> modules)
{
    TDevices &devices = *controller.Devices();
    devices.Add(nullptr, nullptr, Profile(hardware, chassisCode), 0);
    // The chassis is fetched back from the device list because the modules need it as their
    // parent.
    TDevice *chassis = devices.GetFirst(DC_CHASSIS);
    int slot = 0;
    for (int code : modules) {
        // The order of the list is the order of the slots: for {101, 301, 605}, profile 101 goes
        // into slot 0, 301 into slot 1 and 605 into slot 2. The device that stands for the slot is
        // passed along with the slot number.
        devices.Add(devices.GetSlotDevice(chassis, slot), chassis, Profile(hardware, code), slot);
        ++slot;
    }
    devices.Add(nullptr, nullptr, Profile(hardware, 801), 0);
}

void NameVariable(TController &controller, const QString &iecName, const QString &name, const QString &description)
{
    // The cast accepts only a TIECGlobalVariable, so a reference of another kind raises the same
    // exception as a missing one.
    auto *variable = dynamic_cast<TIECGlobalVariable *>(controller.GlobalDB()->FindVariable(iecName));
    if (!variable)
        throw K7Exception(Format(QStringLiteral("No global variable %s."), {iecName}));
    variable->SetName(name);
    variable->Description = description;
}

void AddContent(TProject &project, TController &controller, const QString &variable)
{
    controller.AddDefaultItems();
    controller.App()->AddPOU(kinFunctionBlock, lagLadder, false);
    // From here on the variable is found by its new name; the frame, widget, OPC group, graph and
    // watch entry below all use that name, so this must come before them.
    NameVariable(controller, QStringLiteral("%MW5"), variable, QStringLiteral("Sample word"));
    NameVariable(controller, QStringLiteral("%MX3"), QStringLiteral("Running"), QStringLiteral("Sample bit"));
    controller.Recipes()->Add(QStringLiteral("%MW10"), QStringLiteral("%MW20"));

    // Without a frameset the frame is left out and no error is raised.
    if (controller.AccessPath()->Count() > 0)
        controller.AccessPath()->GetFrameset(0)->Add(false)->LocalVariable = variable;

    THMIScreen *screen = controller.HMI()->HMIScreens().Add();
    screen->AddWidget(QLatin1String(THMIWidgetText::ClassName))->SetVariable(variable);

    controller.OPC()->AddGroup()->Add(variable);

    TGraphData *graph =
        controller.Graphs()->Add(1000, 0, 50, TGraphData::DefaultBackgroundColor, TGraphData::DefaultGridColor, true);
    // Found by the name given above, not by %MW5. The pen and the watch entry share this one
    // reference.
    const TIECReference *reference = controller.GlobalDB()->FindVariable(variable);
    graph->Items().Add(QStringLiteral("Pen1"), variable, reference, 0xFF0000, true);

    controller.App()->SimulatorScripts().Add(QStringLiteral("Script1"));
    project.WatchList().AddTagInformed(&controller, reference, 1, variable, project);
}

// A node with one receive and one transmit PDO on the controller's first
// CANopen port.
void AddCanopenNode(TController &controller)
{
    // Only the first local network is looked at. The count is tested before GetNetLocal(0), and a
    // network of another type becomes null through the cast, so both cases end in the exception
    // below.
    auto *port = controller.AccessPath()->CountNetLocal() > 0
                     ? dynamic_cast<TNetLocalCanPort *>(controller.AccessPath()->GetNetLocal(0))
                     : nullptr;
    if (!port)
        throw K7Exception(QStringLiteral("The controller has no CANopen port."));
    auto node = std::make_unique<TNetRemoteCan>();
    node->Name = QStringLiteral("Drive1");
    // The free id is asked for before the node joins the port, so it is chosen against the nodes
    // already there.
    node->NodeId = port->Port().GetFreeNodeId();
    // Ownership passes to the port here and `node` is empty afterwards, so the PDOs are added
    // through the returned pointer.
    auto *added = static_cast<TNetRemoteCan *>(port->Port().Add(std::move(node)));
    TPDO *rx = added->PDOCollection()->AddPdoRec(QStringLiteral("RPDO1"), 0x1400);
    rx->Enabled = true;
    rx->AddPdoMapping(QStringLiteral("Command"), 0x6040, 16, 0)->DataType = edtWord;
    TPDO *tx = added->PDOCollection()->AddPdoSend(QStringLiteral("TPDO1"), 0x1800);
    tx->Enabled = true;
    tx->AddPdoMapping(QStringLiteral("Status"), 0x6041, 16, 0)->DataType = edtWord;
    // Comes last so that both PDOs and their mappings exist when the variables are created.
    added->CreateVariables(nullptr);
}

} // namespace

TSampleControllers BuildSampleProject(TProject &project, TGlobalHardware &hardware)
{
    // Makes this catalog the current one before the first controller is created; it is still
    // current when the function returns.
    SetGlobalHardware(&hardware);
    TSampleControllers sample;

    sample.Modular = project.AddController(Family(hardware, "K7M"));
    PlaceDevices(*sample.Modular, hardware, 202, {101, 301, 605});
    AddContent(project, *sample.Modular, QStringLiteral("Speed"));
    AddCanopenNode(*sample.Modular);

    // The second controller has its own global variables, so %MW5 can be named again there, this
    // time "Level" instead of "Speed".
    sample.Slot = project.AddController(Family(hardware, "K7S"));
    PlaceDevices(*sample.Slot, hardware, 214, {103, 301, 605});
    AddContent(project, *sample.Slot, QStringLiteral("Level"));
    AddCanopenNode(*sample.Slot);
    return sample;
}
