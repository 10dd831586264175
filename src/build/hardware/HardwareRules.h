#pragma once

#include "model/task/TaskType.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class IIOVariableSet;
class TBuildResult;
class TController;
class TDevice;
class TIO;
class TTableBuffer;

// A task list of the hardware table: the scan ("Scan", not preemptive) or
// one preemptive task.
struct TTaskList {
    QString Name;
    TTaskType Type = ttNonPreemptive;

    // The value of an enable setting that is not stored: the scan serves
    // everything, a preemptive task nothing.
    QString EnableDefault() const;
    // "enable" + the task's name + suffix: the name of its enable setting.
    QString EnableSetting(const QString &suffix = QString()) const;
};

// The rules every section of the hardware table follows: how a module is
// enabled for a task list, how it is addressed on the bus, where its values
// lie, how its settings are read, and how errors are told. One object
// serves one table file.
class THardwareRules {
public:
    THardwareRules(TController &controller, TTableBuffer &buffer, TBuildResult &result, QString fileName);

    TController &Controller() const { return FController; }
    TTableBuffer &Buffer() const { return FBuffer; }
    TBuildResult &Result() const { return FResult; }
    // The table's file, whose byte i is byte i of the buffer.
    const QString &FileName() const { return FFileName; }
    // The image address of the table's first byte.
    uint32_t InitialAddress() const { return FInitialAddress; }
    void SetInitialAddress(uint32_t address) { FInitialAddress = address; }

    // Visits every I/O group of every device with a profile, in device
    // order and then profile order, with the group's index.
    void ForEachGroup(const std::function<void(const TDevice &, int, const TIO &)> &visit) const;
    // Closes a section that wrote records with that many words 0xFFFF; an
    // empty section stays empty. The section's size.
    int EndSection(int offset, int written, int words = 1) const;

    // Only the exact text "true" enables.
    static bool IsTrue(const QString &text) { return text == QLatin1String("true"); }
    // The device key "enable" + task name.
    bool DeviceEnabled(const TDevice &device, const TTaskList &list) const;
    // The channel setting <group><number>.enable<task><suffix>.
    bool ChannelEnabled(const TDevice &device, const QString &group, int number, const TTaskList &list,
                        const QString &suffix = QString()) const;

    // The jumper address of a module of the jumper-addressed line.
    uint16_t JumperAddress(const TDevice &device) const;
    // The chip-select address of the device's chassis and that slot.
    static uint16_t ChipSelect(const TDevice &device, int slot);
    // The module word of a digital module or CPU of the chassis line: a
    // CPU with panel's own key, or, in a one-slot chassis, 0xF800 with a
    // deferred patch of `file` at `fileOffset`, or the chip-select address.
    uint16_t ModuleWord(const TDevice &device, const QString &class11Key, const QString &file, int fileOffset) const;
    // The address of the global variable the device key names; 0xFFFF for
    // an empty key or an unknown variable, which the translated `unknown`
    // (when given; filled with the variable's name and the device's slot)
    // reports as an error.
    uint16_t BoardWord(const TDevice &device, const QString &key, const QString &unknown = QString()) const;

    // The device's variable set of that index; nullptr when none.
    static IIOVariableSet *VariableSet(const TDevice &device, int index);
    static uint16_t SetAddress(const IIOVariableSet *set);
    // Channel n counted from 1.
    static uint16_t ChannelAddress(const IIOVariableSet *set, int n);
    // The data type of channel n's own variable; "UINT" when it has none.
    static QString ChannelType(const IIOVariableSet *set, int n);

    // A setting read as a decimal integer; text that is no number raises
    // K7Exception naming the setting and the module.
    static int Integer(const TDevice &device, const QString &key, const QString &text);
    // A value of a fixed table, or 0xFFFF with an error naming the module
    // when the table has no such entry.
    uint16_t TableWord(const TDevice &device, std::optional<uint16_t> word, const QString &what) const;

    // Logs a build error of the controller.
    void Error(const QString &message) const;
    static QString ModuleName(const TDevice &device);

private:
    TController &FController;
    TTableBuffer &FBuffer;
    TBuildResult &FResult;
    QString FFileName;
    uint32_t FInitialAddress = 0;
};

// The code of a baud rate in a port record: the rate's first two decimal
// digits read as hexadecimal digits; 0x57 for a rate the modules lack.
uint8_t BaudRateCode(int baudRate);
