#pragma once

#include "hardware/accesspath/AccessPathTypes.h"

#include <QString>
#include <QVariant>
#include <initializer_list>
#include <vector>

class TComm;
class TController;
class TDevice;
class TFramesetContainer;
class TIECReference;

// One serial port of a device as its access-path file sees it: the
// profile's port, its frameset and the settings stored on the device.
class TAccessPathPort {
public:
    TAccessPathPort(TController &controller, const TDevice &device, const TComm &comm);

    TController &Controller() const { return FController; }
    const TDevice &Device() const { return FDevice; }
    TFramesetContainer *Frameset() const { return FFrameset; }
    // The device's model and the port's name, as the messages name them.
    QString Model() const;
    const QString &Name() const;

    // Set to master (whether enabled or not); master and enabled.
    bool IsMaster() const;
    bool IsActiveMaster() const;
    TAccessPathProtocol Protocol() const;
    int FrameCount() const;

    // A device setting named after the port ("<port><suffix>").
    QString Setting(const char *suffix, const QString &defaultValue) const;
    int SettingInteger(const char *suffix, int defaultValue) const;
    // The parity setting in its English form; "None" when not stored,
    // whatever language the workbench shows.
    QString Parity() const;

    // The global variable of that name; nullptr for an empty name or none.
    TIECReference *Variable(const QString &name) const;

private:
    TController &FController;
    const TDevice &FDevice;
    const TComm &FComm;
    TFramesetContainer *FFrameset;
};

// The first `count` ports of the device's profile, each with its frameset.
// A port without one, or a profile with fewer ports, stops the build: the
// file formats reserve a place for each.
std::vector<TAccessPathPort> FramedPorts(TController &controller, const TDevice &device, int count);

// Raises K7Exception with the translated text filled with the arguments.
[[noreturn]] void Refuse(const char *text, std::initializer_list<QVariant> args);
