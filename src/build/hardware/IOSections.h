#pragma once

#include <QString>
#include <cstdint>
#include <vector>

class IIOVariableSet;
class TDevice;
class THardwareRules;
class TIO;
struct TTaskList;

// The digital and analog sections of the hardware table: per task list,
// the module groups or channels it serves, where their values lie, how the
// module is addressed and how its analog values are scaled; and, once for
// the table, the analog output channels the firmware switches off. Each
// writer returns the bytes it wrote, 0 for an empty section.
class TIOSections {
public:
    explicit TIOSections(THardwareRules &rules) : FRules(rules) {}

    int DigitalInputs(int offset, const TTaskList &list);
    int DigitalOutputs(int offset, const TTaskList &list);
    int AnalogInputs(int offset, const TTaskList &list);
    int AnalogOutputs(int offset, const TTaskList &list);
    int TurnOff(int offset);

    // How many of the first `count` channels of the set some task enables
    // and whose own variable has that data type.
    int GetEnabledOutputsQty(const TDevice &device, const IIOVariableSet *set, const QString &dataType,
                             int count) const;

private:
    std::vector<int> EnabledOutputs(const TDevice &device, const IIOVariableSet *set, const QString &dataType,
                                    int count) const;
    enum class TKind { Input, Output };

    int Digital(int offset, const TTaskList &list, TKind kind);
    bool SkipsDigital(const TDevice &device, TKind kind) const;
    int DigitalRecord1(int at, const TDevice &device, const TIO &io, const IIOVariableSet *set, TKind kind);
    int DigitalRecord2(int at, const TDevice &device, const TIO &io, const IIOVariableSet *set, TKind kind);
    uint16_t OutputDataAddress(const TDevice &device, const TIO &io, const IIOVariableSet *set);

    int Analog(int offset, const TTaskList &list, TKind kind);
    int AnalogChannel1(int at, const TDevice &device, const IIOVariableSet *set, int n, TKind kind);
    int AnalogGroup2(int at, const TDevice &device, const TIO &io, const IIOVariableSet *set, TKind kind);
    uint16_t FilterWord(const TDevice &device, const IIOVariableSet *set, int n, TKind kind) const;
    int AnalogType(const TDevice &device, const QString &dataType, TKind kind) const;

    THardwareRules &FRules;
};

// Bit n - 1 set for every channel n of the group whose "hotswapValue"
// setting keeps the last value; more than 16 channels are an error.
uint16_t HotSwapKeepMask(const THardwareRules &rules, const TDevice &device, const QString &group, int quantity);
