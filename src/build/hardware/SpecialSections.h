#pragma once

#include <QString>
#include <cstdint>
#include <vector>

class IIOVariableSet;
class TDevice;
class THardwareRules;
class TIO;
struct TTaskList;

// The temperature, speed-counter and multiplex sections of the hardware
// table. Each writer returns the bytes it wrote, 0 for an empty section.
class TSpecialSections {
public:
    explicit TSpecialSections(THardwareRules &rules) : FRules(rules) {}

    int Temperature(int offset, const TTaskList &list);
    int SpeedCounters(int offset, const TTaskList &list);
    int Multiplex(int offset);

    static constexpr int TemperatureBlockSize = 1024;
    static constexpr int SubBlockSize = 128;
    static constexpr int RecordSize = 16;

private:
    int Temperature1(int offset, const TTaskList &list);
    int Temperature2(int offset);
    void PlatinumRecord(int at, const TDevice &device, const IIOVariableSet *set, int k, int type);
    void ThermocoupleRecord(int at, const TDevice &device, int group, const TIO &io, int k, int type,
                            const std::vector<int> &enabled);
    int TemperatureGroup2(int at, const TDevice &device, int group, const TIO &io);

    THardwareRules &FRules;
};

// The code of a multiplex module's LED or key count: 8, 16, 24 give 0, 1,
// 2; any other count 3.
uint8_t MultiplexCountCode(int count);
