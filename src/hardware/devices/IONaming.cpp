/*
 * Computes the names, point numbers and Modbus start addresses of I/O variables from plain values,
 * without keeping any state. Names come in two forms, slot.number with a hexadecimal number and
 * chassis.slot.number in decimal, and the continuation rule tells them apart by their count of
 * parts. The address rule is a table by device class and I/O class, in which outputs lie 3000
 * above inputs.
 */
#include "hardware/devices/IONaming.h"

#include <QStringList>

namespace IONaming {

QString PointName(const QString &prefix, bool cfg1, int virtualSlot, const QString &slotPosition, int point)
{
    if (cfg1)
        return prefix + QString::number(virtualSlot) + QLatin1Char('.') + QString::number(point, 16).toUpper();
    return prefix + slotPosition + QLatin1Char('.') + QString::number(point);
}

int PointNumber(int deviceClass, int deviceSubClass, bool isBool, bool cfg1, int n)
{
    const bool analogLike =
        deviceClass == 4 || deviceClass == 5 || deviceClass == 10 || (deviceClass == 12 && deviceSubClass == 20);
    // In configuration 1 the first point (n = 0) of a class 4 device is 0 for BOOL and 1 for other
    // types.
    if (analogLike)
        return isBool && cfg1 ? n : n + 1;
    return cfg1 ? n : n + 1;
}

namespace {

int ToInt(const QString &text, int base, int fallback)
{
    bool ok = false;
    const int v = text.toInt(&ok, base);
    return ok ? v : fallback;
}

} // namespace

int NextValidIOPoint(const QString &lastName, const QString &prefix, int virtualSlot, int point)
{
    // The prefix is cut off by length alone, so lastName must begin with the given prefix.
    const QStringList parts = lastName.mid(prefix.size()).split(QLatin1Char('.'));
    if (lastName.isEmpty() || parts.size() < 2)
        return point;
    if (parts.size() == 3) {
        // chassis.slot.number, decimal, slot counted from 1: the point
        // numbers of such names start at 1, so adding continues the count.
        if (ToInt(parts[1], 10, -1) - 1 != virtualSlot)
            return point;
        // With prefix %I, virtual slot 2 and point 1, the name %I1.3.8 matches (3 - 1 = 2) and
        // gives 8 + 1 = 9.
        const int last = ToInt(parts[2], 10, -1);
        return last < 0 ? point : last + point;
    }
    if (parts.size() == 2) {
        // slot.number with the number in hexadecimal, counted from 0: the
        // next point is one past the last.
        if (ToInt(parts[0], 10, -1) != virtualSlot)
            return point;
        // %I3.F in virtual slot 3 with point 0 gives 15 + 1 + 0 = 16, which PointName writes as
        // 10.
        const int last = ToInt(parts[1], 16, -1);
        return last < 0 ? point : last + 1 + point;
    }
    return point;
}

namespace {

int Class10Base(const QString &prefix, int setSlot)
{
    // Slot 14 has its own bases; each other slot shares the second value. Another prefix gives -1.
    const bool slot14 = setSlot == 14;
    int base = -1;
    if (prefix == QLatin1String("%I"))
        base = slot14 ? 465 : 497;
    else if (prefix == QLatin1String("%Q"))
        base = slot14 ? 3465 : 3497;
    else if (prefix == QLatin1String("%ID"))
        base = slot14 ? 225 : 241;
    else if (prefix == QLatin1String("%QD"))
        base = slot14 ? 3225 : 3241;
    return base;
}

} // namespace

int ModbusBase(const TModbusBaseInput &in)
{
    const int out = in.Input ? 0 : 3000;
    const int vs = in.VirtualSlot;
    // The offset moves chassis 2 past the 16 slots of the first: virtual slot 2 becomes 18, so a
    // class 1 input set with I/O class 1 starts at 18 * 32 + 1 = 577.
    const int dvs = in.ChassisOffset + vs;
    // Half the distance from the slot's first address to the set's: 12 against 8 adds 2.
    const int term = in.Input ? (in.InitialAddress - in.SlotIn) / 2 : (in.InitialAddress - in.SlotOut) / 2;
    switch (in.DeviceClass) {
    case 1:
    case 3:
        if (in.IOClass == 1)
            return dvs * 32 + 1 + out;
        // Uses the virtual slot without the chassis offset: slot 3 with a term of 2 gives 51 for
        // inputs and 3051 for outputs.
        if (in.IOClass == 6)
            return vs * 16 + 1 + out + term;
        return -1;
    case 4:
        return dvs * 16 + 1 + out;
    case 5:
        if (in.IOClass == 1)
            return dvs * 32 + 17 + out;
        if (in.IOClass == 2 || in.IOClass == 3)
            return dvs * 16 + 1 + out;
        return -1;
    case 10:
        return Class10Base(in.Prefix, in.SetSlot);
    case 11:
        if (in.IOClass == 1)
            return vs * 32 + 1 + out;
        if (in.IOClass == 2 || in.IOClass == 6)
            return vs * 16 + 1 + out + (in.AddressTerm ? term : 0);
        return -1;
    case 12:
        if (in.DeviceSubClass == 19 || in.DeviceSubClass == 20)
            return dvs * 16 + 1 + out;
        return -1;
    default:
        return -1;
    }
}

} // namespace IONaming
