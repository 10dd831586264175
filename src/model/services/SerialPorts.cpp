/*
 * Translates between COM numbers and device paths. The functions taking devices and a mapping do
 * the work; the others feed them the machine's current ports and the settings, asking the system
 * anew on each call.
 */
#include "model/services/SerialPorts.h"

#include "model/settings/Settings.h"

#include <QSerialPortInfo>
#include <algorithm>
#include <set>

namespace {

// "COM3", "com3" and "3" all give 3; text that is no number gives 0, for which SerialPortDevice
// finds no device.
int PortNumber(const QString &portName)
{
    QString digits = portName.trimmed();
    if (digits.startsWith(QLatin1String("COM"), Qt::CaseInsensitive))
        digits = digits.mid(3);
    bool ok = false;
    const int n = digits.toInt(&ok);
    return ok ? n : 0;
}

} // namespace

QStringList MachineSerialDevices()
{
    QStringList devices;
    for (const QSerialPortInfo &port : QSerialPortInfo::availablePorts())
        devices << port.systemLocation();
    // COM numbers follow this order, which is by text: ttyS10 comes before ttyS2.
    std::sort(devices.begin(), devices.end());
    return devices;
}

QStringList SerialPortNames(const QStringList &machineDevices, const QMap<int, QString> &mapping)
{
    // The set drops duplicates and sorts by number: two devices and a mapping for 2 and 5 give
    // COM1, COM2 and COM5.
    std::set<int> numbers;
    for (int n = 1; n <= int(machineDevices.size()); ++n)
        numbers.insert(n);
    for (auto it = mapping.cbegin(); it != mapping.cend(); ++it)
        if (it.key() > 0)
            numbers.insert(it.key());
    QStringList names;
    for (int n : numbers)
        names << QStringLiteral("COM%1").arg(n);
    return names;
}

QString SerialPortDevice(int number, const QStringList &machineDevices, const QMap<int, QString> &mapping)
{
    if (number <= 0)
        return QString();
    // A number without a mapping yields an empty text, as does one mapped to nothing; both fall
    // back to the machine's own ports.
    const QString mapped = mapping.value(number);
    if (!mapped.isEmpty())
        return mapped;
    return number <= int(machineDevices.size()) ? machineDevices.at(number - 1) : QString();
}

bool GetSerialPortNames(QStringList &list)
{
    list << SerialPortNames(MachineSerialDevices(), Settings().serialPorts);
    return true;
}

QString SerialPortDevice(const QString &portName)
{
    return SerialPortDevice(PortNumber(portName), MachineSerialDevices(), Settings().serialPorts);
}
