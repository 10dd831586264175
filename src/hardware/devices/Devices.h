#pragma once

#include "hardware/devices/Device.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <memory>
#include <vector>

class IDeviceHost;
class ISavedIOArea;
class TControllerFamily;
class TDeviceProfile;
class TDevicesProfiles;
class TIO;
struct TDeviceRecord;

// What reading a hardware document needs besides the document.
struct THardwareReadContext {
    QString ControllerName;
    // The build number of the workbench that wrote the project.
    int BuildVersion = 300;
    const TDevicesProfiles *Profiles = nullptr;
    // The I/O variables saved with the project; nullptr when none.
    ISavedIOArea *SavedArea = nullptr;
};

// The devices composed into one controller, in document order.
class TDevices {
public:
    explicit TDevices(IDeviceHost *host);
    ~TDevices();

    IDeviceHost *Host() const { return FHost; }
    const TControllerFamily *Family() const;
    QString FamilyProperty(const QString &key, const QString &defaultValue) const;
    bool BuildConfig1() const;

    // Collection.
    TDevice *Add();
    TDevice *Add(TDeviceProfile *profile);
    int Count() const { return int(FItems.size()); }
    TDevice *GetItem(int index) const { return FItems.at(size_t(index)).get(); }
    TDevice *operator[](int index) const { return GetItem(index); }
    int IndexOf(const TDevice *device) const;
    void Delete(TDevice *device);
    void Clear() { FItems.clear(); }
    int GenerateDeviceId() const;
    bool Modified() const { return FModified; }
    void SetModified(bool value);
    QStringList ChangeList; // pending renames, one old=new line each

    // Lookups.
    TDevice *GetFirst(int deviceClass) const;
    TDevice *GetNext(const TDevice *device) const;
    TDevice *GetChassis(int chassisNumber) const;
    TDevice *GetFirstFreeSlot(const TDevice *chassis) const;
    TDevice *GetSlotDevice(const TDevice *chassis, int slot) const;
    TDevice *GetDeviceBySlot(int slot) const;
    TDevice *Find(int id) const;
    TDevice *Find(int group, int sel) const;
    TDevice *Find(int group, int sel, int qty) const;
    TDevice *FindByPosition(int chassisNumber, int slot) const;
    TDevice *GetDevice(const IIOVariableSet *set) const;
    int GetTotalPassiveModules() const;
    // False when the global variables mapped to the device's group (through
    // its "outputVariable" setting) are also mapped to another device's
    // group without variables of its own.
    bool CheckCoincidentVariables(const TDevice *device, const TIO *io) const;
    void ArrangeDevicesParents();

    // CAN ports.
    static QString GetCanPortName(const TDevice *device);
    static void FillCanPortNames(QStringList &list);
    int GetCanNetworkIndex(const QString &portName) const;
    int GetNextCanopenFreeNetwork() const;
    static int GetNextCanopenFreeNetwork(const TDevices &devices);

    // Renames.
    void ReplaceVariable(const QString &origin, const QString &target);
    // Applies the change list project-wide. The nodes of a CANopen master
    // carry the module's slot in their names: those of the moved devices
    // follow them, renamed together with the change list, since two modules
    // that traded places trade their names too.
    void ChangeVariables(std::initializer_list<const TDevice *> moved = {});

    // I/O variables.
    void CreateDeviceVariables(TDevice *device, bool create);
    void AdjustModbusAddress(TDevice *device);
    int GetNextValidIOPoint(const TDevice *device, const IIOVariableSet *set, int slotIndex, int point) const;
    static void refreshModbusAddress(IIOVariableSet *set);

    // Power budget.
    int GetAnalogVoltage() const;
    bool GetPowerStatus(QStringList *lines) const;

    // Placement.
    int GetMaxDeviceClass(const TDeviceProfile *profile) const;
    int GetDeviceQty(const TDeviceProfile *profile) const;
    // Places a chassis, panel or CPU with panel (slot nullptr) or a module
    // into a slot device. The placed or changed device, or nullptr.
    TDevice *Add(TDevice *slot, TDevice *parent, TDeviceProfile *profile, int physicalSlot);
    bool FillDeviceProperties(TDevice *device, int physicalSlot);
    bool FillDeviceProperties(TDevice *device, int physicalSlot, QString &message, const TControllerFamily *family);
    bool CheckForChassisExpansible(const TDeviceProfile *profile) const;
    static bool AreEquivalent(const TDeviceProfile *a, const TDeviceProfile *b);
    // Empties a device in place: variables freed, metadata cleared, jumpers
    // and virtual slot 0, no profile.
    void EmptyDevice(TDevice *device);

    // Hardware document. Writing tells whether the archive entry must be
    // rewritten (changes, or every document is saved) and then gives its
    // text; Modified is false after.
    bool GetAsXmlStream(QByteArray &text, bool saveEverything);
    // Rebuilds the composition. A document of another kind puts "<controller>
    // hardware data corrupted." into the message window and reads nothing;
    // text that is not XML or a value that is not a number throws
    // K7Exception (the devices read so far stay). In every case Modified is
    // false after and the saved I/O variables are freed.
    void SetFromXmlStream(const QByteArray &xml, const THardwareReadContext &context);
    // Gives a device's fresh variables their saved attributes.
    void SearchProjectVariableNames(TDevice *device, const ISavedIOArea &area);
    // Profile codes that projects of builds below 300 stored.
    static int MapOldProfileCode(int code, int buildVersion);

    // Replacement and exchange.
    void Replace(TDevice *device, TDeviceProfile *profile);
    void Exchange(TDevice *a, TDevice *b);

private:
    // The shared Yes/No confirmation; true on Yes.
    static bool ConfirmYesNo(const QString &question);
    // The most devices of the profile's kind that a family's DEVICE_PROFILE
    // value allows.
    static int MaxDeviceClass(const TDeviceProfile *profile, const QString &column);
    bool FillAddress(TDevice *device, int physicalSlot, QString &message, const TControllerFamily *family,
                     bool createVariables);
    bool VirtualSlotTaken(int v) const;
    TDevice *AddChassis(TDevice *parent, TDeviceProfile *profile, int qty);
    TDevice *PlaceInSlot(TDevice *slot, TDevice *parent, TDeviceProfile *profile, int physicalSlot);
    TDevice *ReplaceAtLimit(TDevice *slot, TDeviceProfile *profile, int max);
    bool ConfirmRowsShrink(const TDeviceProfile *oldProfile, const TDeviceProfile *newProfile, const char *question);
    void RenameDeviceVariables(TDevice *device);
    void ReadDevice(const TDeviceRecord &record, const THardwareReadContext &context);
    void ReadProfile(TDevice *device, const TDeviceRecord &record, const THardwareReadContext &context);

    IDeviceHost *FHost;
    std::vector<std::unique_ptr<TDevice>> FItems;
    bool FModified = true;
};
