#pragma once

#include "build/accesspath/AccessPathPort.h"
#include "build/accesspath/SectionedFile.h"

#include <QByteArray>
#include <QList>
#include <vector>

class TAccessPathFrame;
class TController;
class TDevice;
class TIECReference;
struct TFramePlace;

// The sectioned file of the two-port serial module: each port speaks the
// controller protocol or Modbus, as master with its alarm, refresh and
// frame records, or as slave. Raises K7Exception at the first check that
// fails.
class TSerialModuleFile {
public:
    TSerialModuleFile(TController &controller, const TDevice &device);

    QByteArray Build();

private:
    void WritePortRecord(const TAccessPathPort &port);
    void WritePortRecords(const TAccessPathPort &port, TSectionedFile::THeaderField field);
    // The alarm and refresh records; the refresh sequence for the frames.
    void WriteAlarmAndRefresh(const TAccessPathPort &port);
    void WriteLnk05Frame(const TAccessPathPort &port, const TFramePlace &place, const TAccessPathFrame *frame);
    // The bytes the frame exchanges.
    int WriteModbusFrame(const TAccessPathPort &port, const TFramePlace &place, const TAccessPathFrame *frame);
    // Checks the frame's refresh variable against the port's refresh
    // sequence; its position there, 0xFFFF without one.
    uint16_t RefreshIndex(const TAccessPathPort &port, const TFramePlace &place, const TAccessPathFrame &frame) const;

    TController &FController;
    const TDevice &FDevice;
    TSectionedFile FFile;
    QList<TIECReference *> FRefreshSequence;
};
