#pragma once

#include "hardware/catalog/Comm.h"
#include "hardware/catalog/IO.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TControllerFamily;

// Device classes with a role of their own (the others are catalog data).
enum TDeviceClassCode : uint8_t {
    DC_CPU = 1,
    DC_CHASSIS = 2,
    DC_COMM = 6,
    DC_HMI = 8,
    DC_POWER = 9,
    DC_COMBO = 11,
};

// A device type of the catalog.
class TDeviceProfile {
public:
    int Code = 0;
    QString Name; // translated
    uint8_t DeviceClass = 0;
    uint8_t DeviceSubClass = 0;
    QString Model;
    QString Features; // translated
    uint8_t TypeByte = 0;
    uint8_t VarByte = 0;
    QStringList Metadata;
    std::vector<std::unique_ptr<TIO>> IOs;
    std::vector<std::unique_ptr<TComm>> Comms;
    std::vector<int> FamilyIds;
    int ImageIndex = -1;
    int Current33V = 0, Current5V = 0, Current15V = 0, Current12V = 0, CurrentM12V = 0, Current24V = 0;
    int Supply33V = 0, Supply5V = 0, Supply15V = 0, Supply12V = 0, SupplyM12V = 0, Supply24V = 0;

    QString GetProperty(const QString &key, const QString &defaultValue) const;
    // The value as an integer; the default when missing or not a number.
    int GetPropertyInteger(const QString &key, int defaultValue) const;
    TIO *AddIO(int direction, int ioClass, const QString &metadata, const QString &labels, const QString &descriptions,
               const QString &dataTypes, const QString &prefix, int quantity);
    TComm *AddComm(int commClass, const QString &name, const QString &metadata);
    bool HasAnalogIO() const;
    int GetIOPointsQty(uint8_t ioClass, TIODirection direction) const;
    bool InFamily(int familyCode) const;
    // A CANopen master module: class 6 whose fieldbus is "canopen".
    bool IsCanopenMaster() const;
    // Model and name, as lists show them.
    QString ToString() const;
};

class TDevicesProfiles {
public:
    TDeviceProfile *Add();
    void Clear() { FItems.clear(); }
    int Count() const { return int(FItems.size()); }
    TDeviceProfile *GetItem(int index) const { return FItems.at(size_t(index)).get(); }
    TDeviceProfile *operator[](int index) const { return GetItem(index); }

    TDeviceProfile *FindProfile(int code) const;
    TDeviceProfile *FindProfile(uint8_t typeByte, uint8_t varByte) const;
    TDeviceProfile *FindProfile(uint8_t typeByte, uint8_t varByte, const TControllerFamily *family) const;
    // The best-fitting rack: exactly that many slots, else the smallest
    // larger one (surplus below 99); nullptr when none.
    TDeviceProfile *FindChassis(int slotCount, const TControllerFamily *family) const;
    TDeviceProfile *FindChassis(int slotCount) const;

private:
    TDeviceProfile *FindChassis(int slotCount, const TControllerFamily *family, bool anyFamily) const;
    std::vector<std::unique_ptr<TDeviceProfile>> FItems;
};
