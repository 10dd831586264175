#pragma once

#include <QString>
#include <cstdint>
#include <vector>

class TComm;
class TDevice;
class THardwareRules;
struct TTaskList;

// The slave-module section of the hardware table: the communication
// modules a task list serves, with their port settings and roles (jumper
// line) or their whole configuration (chassis line). Returns the bytes
// written, 0 for an empty section.
class TSlaveSections {
public:
    explicit TSlaveSections(THardwareRules &rules) : FRules(rules) {}

    int Slaves(int offset, const TTaskList &list);
    int SlavesBuildConfig1(int offset, const TTaskList &list);
    int SlavesBuildConfig2(int offset, const TTaskList &list);

    // The size and checksum of a module's configuration copied into the
    // table at `offset`: 0 and 0 when the module has none.
    struct TBufferInfo {
        int Size = 0;
        uint32_t Checksum = 0;
    };
    TBufferInfo MountSlave2CommBuffer(const TDevice &device, int offset);

    static constexpr int Record1Size = 14;
    static constexpr int Record2Size = 18;

private:
    std::vector<const TDevice *> Members(const TTaskList &list) const;
    void Record1(int at, const TDevice &device);
    void GenericPart(int at, const TDevice &device);
    void StandardPart(int at, const TDevice &device, const TComm *port0, const TComm *port1);
    uint16_t GenericVariable(const TDevice &device, const char *key, bool flag);

    THardwareRules &FRules;
};
