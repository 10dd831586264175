#pragma once

#include <QString>

// The naming and addressing rules of device I/O variables, free of any
// model object so that each rule can be checked on its own.
namespace IONaming {

// The name of one point: in build configuration 1 the prefix, the virtual
// slot, "." and the point in hexadecimal (%I3.A); otherwise the prefix, the
// slot position ("chassis.slot") , "." and the point in decimal (%I1.2.5).
QString PointName(const QString &prefix, bool cfg1, int virtualSlot, const QString &slotPosition, int point);

// The point number of point n before continuation: 0-based in build
// configuration 1 (except non-BOOL points of analog-like classes), else
// 1-based.
int PointNumber(int deviceClass, int deviceSubClass, bool isBool, bool cfg1, int n);

// Continues the numbering of an earlier set with the same prefix in the same
// slot, given the name of that set's last variable (empty without one).
int NextValidIOPoint(const QString &lastName, const QString &prefix, int virtualSlot, int point);

// What the Modbus base of a set depends on.
struct TModbusBaseInput {
    int DeviceClass = 0;
    int DeviceSubClass = 0;
    int IOClass = 0;
    bool Input = true;
    int VirtualSlot = 0;
    int ChassisOffset = 0; // 16 for chassis 2 in build configuration 2, else 0
    int InitialAddress = 0;
    int SlotIn = 0;
    int SlotOut = 0;
    QString Prefix;
    int SetSlot = 0;
    bool AddressTerm = true; // false: class 11 analog bases without the address term
};

// The Modbus address of a set's first point; -1 when the table has none.
int ModbusBase(const TModbusBaseInput &in);

} // namespace IONaming
