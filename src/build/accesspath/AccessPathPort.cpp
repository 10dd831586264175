/*
 * Joins a device's port, its frameset and its stored settings for the writers of access-path
 * files. A port may lack a frameset, and the accessors then answer as for an unused port, while
 * FramedPorts insists on one for each port it returns. Failed checks end in Refuse, which throws
 * and so abandons the file being built.
 */
#include "build/accesspath/AccessPathPort.h"

#include "hardware/accesspath/AccessPath.h"
#include "hardware/accesspath/FramesetContainer.h"
#include "hardware/catalog/Comm.h"
#include "hardware/catalog/DeviceProfile.h"
#include "hardware/devices/Device.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/services/StoredTexts.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"

// The controller, device and port are held by reference and must outlive this object. The frameset
// is looked up once, here, and is null when the controller has no access path.
TAccessPathPort::TAccessPathPort(TController &controller, const TDevice &device, const TComm &comm)
    : FController(controller), FDevice(device), FComm(comm),
      FFrameset(controller.AccessPath() ? controller.AccessPath()->Find(device.Id, comm.Name) : nullptr)
{
}

QString TAccessPathPort::Model() const
{
    return FDevice.Profile ? FDevice.Profile->Model : QString();
}

const QString &TAccessPathPort::Name() const
{
    return FComm.Name;
}

bool TAccessPathPort::IsMaster() const
{
    return FFrameset && FFrameset->ActivityCommMode == acmMaster;
}

bool TAccessPathPort::IsActiveMaster() const
{
    // IsMaster goes first because it also rules out a null frameset.
    return IsMaster() && FFrameset->Enabled;
}

TAccessPathProtocol TAccessPathPort::Protocol() const
{
    return FFrameset ? FFrameset->ActiveProtocol() : appNone;
}

int TAccessPathPort::FrameCount() const
{
    return FFrameset ? FFrameset->Count() : 0;
}

QString TAccessPathPort::Setting(const char *suffix, const QString &defaultValue) const
{
    // A port named COM1 with the suffix ".parity" reads the property "COM1.parity".
    return FDevice.GetProperty(FComm.Name + QLatin1String(suffix), defaultValue);
}

int TAccessPathPort::SettingInteger(const char *suffix, int defaultValue) const
{
    return FDevice.GetPropertyInteger(FComm.Name + QLatin1String(suffix), defaultValue);
}

QString TAccessPathPort::Parity() const
{
    return NormalizeParityText(Setting(".parity", QStringLiteral("None")));
}

TIECReference *TAccessPathPort::Variable(const QString &name) const
{
    return name.isEmpty() ? nullptr : FController.GlobalDB()->FindVariable(name);
}

// The device must have a profile, which is used here without a test.
std::vector<TAccessPathPort> FramedPorts(TController &controller, const TDevice &device, int count)
{
    std::vector<TAccessPathPort> ports;
    const auto &comms = device.Profile->Comms;
    for (int i = 0; i < count; ++i) {
        // Tested inside the loop, so an earlier port without a frameset is reported first. There
        // is no port name to show here, hence the number counted from 1.
        if (i >= int(comms.size()))
            Refuse("Couldn't find frames for slave %s port %s", {device.Profile->Model, QString::number(i + 1)});
        ports.emplace_back(controller, device, *comms[size_t(i)]);
        if (!ports.back().Frameset())
            Refuse("Couldn't find frames for slave %s port %s", {ports.back().Model(), ports.back().Name()});
    }
    return ports;
}

void Refuse(const char *text, std::initializer_list<QVariant> args)
{
    // The text is translated before the arguments go in, so callers pass the fixed pattern and not
    // a finished sentence.
    throw K7Exception(Format(_(text), args));
}
