#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class IDeviceHost;
class TDeviceProfile;
class TDevices;
class TIO;
class IIOVariableSet;

// A user name and description of an I/O variable, carried across a
// re-creation of the device's variables.
struct TVariableProperties {
    QString iecName;
    QString name;
    QString description;
};

// A device placed in a controller: one slot of a chassis, the chassis
// itself, the CPU, a panel... An empty slot has no profile.
class TDevice {
public:
    explicit TDevice(TDevices *collection) : FCollection(collection) {}
    ~TDevice();
    TDevice(const TDevice &) = delete;
    TDevice &operator=(const TDevice &) = delete;

    TDevice *Parent = nullptr;
    int ParentId = 0;
    int Id = 0;
    int SlotsQty = 1;
    TDeviceProfile *Profile = nullptr;
    // The profile code read from a project when the catalog has no such
    // profile: the device stays an empty slot, but keeps what the project
    // said of it and writes it back unchanged. 0 otherwise.
    int UnknownProfileCode = 0;
    // The I/O variable groups such a device had, by id.
    std::vector<int> UnknownVariableIds;
    QStringList Metadata;
    uint8_t GroupJumper = 0;
    uint8_t SelJumper = 0;
    uint8_t VirtualSlot = 0;
    uint8_t PhysicalSlot = 0;
    // The device's I/O variable sets; the sets belong to the I/O area.
    std::vector<IIOVariableSet *> Variables;

    TDevices *Collection() const { return FCollection; }
    // The host of the device's collection; nullptr when none.
    IDeviceHost *Host() const;
    bool Modified() const { return FModified; }
    void SetModified(bool value);

    int DeviceClass() const; // 0 without profile
    QString GetProperty(const QString &key, const QString &defaultValue) const;
    QString GetProperty(const QString &group, int number, const QString &defaultValue, const QString &setting) const;
    int GetPropertyInteger(const QString &key, int defaultValue) const;

    int GetParentChassisNumber() const;
    QChar GetParentChassisLetter() const;
    QString GetSlotDescription() const;
    QString GetRackName() const;
    QString GetSlotString() const;
    QString GetSlotPosition() const;
    QString GetSlotPosition(const TIO &group) const;
    QString ToString() const;

    // The I/O variable of that name (IEC name when it begins with "%").
    IIOVariableSet *FindVariable(const QString &name, int *index = nullptr) const;
    std::vector<TVariableProperties> GetVariableProperties() const;
    void SetVariableProperties(const std::vector<TVariableProperties> &list);
    // Takes the user names, descriptions and initial values of the device
    // it stands in for, position by position, and the controller's uses of
    // the source's direct addresses move to this device's.
    void CloneVariables(const TDevice &source);
    // Removes the device's sets from the I/O area.
    void FreeVariables();
    // Re-addresses the device from its physical slot and renames its
    // variables project-wide.
    void ChangeSlotVariablesTo(int physicalSlot);

private:
    TDevices *FCollection;
    bool FModified = false;
};
