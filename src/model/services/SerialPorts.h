#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// Projects name serial ports COM1, COM2...; on this machine COM<n> is the
// device config.ini's [serialPorts] maps it to, else the n-th serial port
// of the machine sorted by device name.

// Appends the port names the machine offers (COM1 ... in number order).
bool GetSerialPortNames(QStringList &list);
// The device of a port name ("COM3" or "3"); empty when there is none.
QString SerialPortDevice(const QString &portName);

// The same over given devices and mapping, for callers that have them.
QStringList SerialPortNames(const QStringList &machineDevices, const QMap<int, QString> &mapping);
QString SerialPortDevice(int number, const QStringList &machineDevices, const QMap<int, QString> &mapping);
// The machine's serial devices ("/dev/ttyS0" ...), sorted by name.
QStringList MachineSerialDevices();
