#pragma once

#include "build/accesspath/AccessPathPort.h"
#include "build/accesspath/FrameChecks.h"
#include "build/hardware/TableBuffer.h"

#include <QByteArray>

class TAccessPathFrame;
class TAccessPathFrameLnk05;
class TAccessPathFrameModbus;
class TController;
class TDevice;

// The fixed memory image of a two-port module that speaks one protocol:
// the controller protocol ("7130.15R", 4112 bytes) or Modbus ("7130.15M",
// 4128 bytes). Per port a table of frames as the module sends them (table
// A) and as it maps them into controller memory (table B); the frames'
// data share one area of both ports. 16-bit fields are big-endian.
class TModuleImage {
public:
    enum TProtocol { Lnk05Image, ModbusImage };
    static constexpr int Lnk05ImageSize = 4112;
    static constexpr int ModbusImageSize = 4128;

    TModuleImage(TController &controller, const TDevice &device, TProtocol protocol);

    // Raises K7Exception at the first check that fails.
    QByteArray Build();

    // The parity byte of a Modbus port: Even 0xFC, Odd 0xFE, others 0xFF,
    // bit 2 cleared with two stop bits.
    static uint8_t ParityByte(const TAccessPathPort &port);

private:
    void CheckPorts(const std::vector<TAccessPathPort> &ports) const;
    void WriteSettings(const std::vector<TAccessPathPort> &ports);
    void WriteFrames(const TAccessPathPort &port, int index);
    // Checks the frame and writes its records at the table positions,
    // which move past them.
    void WriteFrame(const TFramePlace &place, const TAccessPathFrame *frame, int &tableA, int &tableB);
    TModbusFrameCheck CheckLnk05(const TFramePlace &place, const TAccessPathFrameLnk05 &frame) const;
    TModbusFrameCheck CheckModbus(const TFramePlace &place, const TAccessPathFrameModbus &frame) const;
    // Makes room for the frame's bytes in the shared data area.
    void Reserve(const TFramePlace &place, int bytes);
    void Advance(int bytes);

    TController &FController;
    const TDevice &FDevice;
    TProtocol FProtocol;
    TTableBuffer FImage;
    // The data offset and the exchange offset, shared by both ports.
    int FData = 0;
    int FExchange = 0;
};
