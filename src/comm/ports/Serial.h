#pragma once

#include "comm/interface/SerialSettings.h"
#include "comm/ports/CommPort.h"

#include <memory>

class QSerialPort;

// A serial line. The port number names a device through the machine's
// mapping of COM<n> (config.ini [serialPorts], else the n-th serial device);
// `DevicePath` names one directly.
class TSerial : public TCommPort {
public:
    TSerial();
    ~TSerial() override;

    int Port = 1; // COM port number
    TBaudRate BaudRate = br57600;
    TParity Parity = paNone;
    TStopBits StopBits = sbOne;
    TDataBits DataBits = dbEight;
    QString DevicePath;

    bool Open() override;
    bool Close() override;
    bool IsActive() const override { return FPort != nullptr; }
    bool Write(const quint8 *buffTx, int length) override;
    bool Read(quint8 *buffRx, int capacity, int &length) override;
    bool ReadPoll(quint8 *buffRx, int capacity, int &length) override;
    bool ReadSelect() override;
    void ClearCommBuffers() override;

    QString BaudRateToStr() const;
    QString ParityToStr() const;
    QString StopBitsToStr() const;
    QString DataBitsToStr() const;
    static TBaudRate StrToBaudRate(const QString &text);
    static TParity StrToParity(const QString &text);
    static TStopBits StrToStopBits(const QString &text);
    static TDataBits StrToDataBits(const QString &text);

private:
    // Reads what the driver has queued (at most the scratch buffer), waiting
    // until the deadline for the first byte; the count read, 0 for none.
    int Poll(qint64 remainingMs);
    bool ReadDelimited(quint8 *buffRx, int capacity, int &length);
    bool ReadSilence(quint8 *buffRx, int capacity, int &length);

    std::unique_ptr<QSerialPort> FPort;
    quint8 MyBuff[2049];
};
