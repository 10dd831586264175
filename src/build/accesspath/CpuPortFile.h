#pragma once

#include <QByteArray>
#include <cstdint>
#include <optional>

class TAccessPathFrame;
class TAccessPathPort;
class TBinWriter;
class TController;
class TDevice;
struct TFramePlace;

// The compact file of one of the CPU's serial ports when it is an enabled
// master: a header with its alarms and time-out, then one 12-byte record
// per frame. The build places the first port's file in the image as
// master A and the second's as master B.
class TCpuPortFile {
public:
    TCpuPortFile(TController &controller, const TDevice &cpu) : FController(controller), FCpu(cpu) {}

    // The file of the CPU profile's port of that index (0 or 1); none for a
    // port that the profile lacks, that has no frameset or that is no
    // enabled master. Raises K7Exception at the first check that fails.
    std::optional<QByteArray> Build(int portIndex);

private:
    void WriteHeader(TBinWriter &out, const TAccessPathPort &port) const;
    void WriteLnk05Frame(TBinWriter &out, const TFramePlace &place, const TAccessPathFrame *frame) const;
    void WriteModbusFrame(TBinWriter &out, const TFramePlace &place, const TAccessPathFrame *frame) const;
    // The address of the frame's refresh variable, 0xFFFF without one.
    uint16_t RefreshAddress(const TFramePlace &place, const TAccessPathFrame &frame) const;

    TController &FController;
    const TDevice &FCpu;
};
