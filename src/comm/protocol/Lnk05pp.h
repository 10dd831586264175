#pragma once

#include "comm/frame/FrameCodec.h"
#include "comm/frame/PayloadWriter.h"
#include "comm/protocol/MemoryDevice.h"
#include "comm/protocol/RemoteFileDescriptor.h"

#include <QDateTime>
#include <QFile>
#include <QString>
#include <array>
#include <memory>
#include <vector>

class ITransferProgress;
class QIODevice;
class TCommPort;

// The protocol of the maker's controllers over one port: one request frame,
// one reply frame. Every operation returns false on failure and leaves the
// reason in LastError; it does not raise unless said so. One thread at a
// time uses an object; the frame buffers are fixed arrays inside it.
class TLnk05pp {
public:
    TLnk05pp();
    TLnk05pp(const TLnk05pp &) = delete;
    TLnk05pp &operator=(const TLnk05pp &) = delete;
    ~TLnk05pp();

    TCommPort *CommPort() const { return FCommPort; }
    void SetCommPort(TCommPort *port);

    // Opens the port (and the frame log) and reads the controller's
    // information; the result is whether the port opened.
    bool Load();
    bool Unload();

    // --- commands ---
    bool ReadBlock(TMemoryDevice memoryDevice, quint32 address, int length);
    bool ReadBlockEx(TMemoryDevice memoryDevice, quint32 address, int length);
    bool WriteBlock(const quint8 *data, quint32 address, int length);
    bool ForcePrg();
    bool ForceRun();
    bool ReadInfo();
    bool EraseFlashBlock(quint32 address, quint32 count);
    bool EraseFlashSector(quint32 address, quint32 count);
    bool RecordFlash(quint32 sourceAddress, quint32 targetAddress, quint32 length);
    bool WriteDirectToFlash(const quint8 *data, quint32 address, int length);
    bool SetDateTime(const QDateTime &time);
    bool GetFlashConfig();
    bool ForceReset();
    bool ForceShutDown();
    bool FillBlock(quint32 address, quint32 length, quint8 filler);
    bool GetDateTime(QDateTime &dateTime);
    bool TaskWriteSlave(TMemoryDevice memoryDevice, quint32 dataAddress, quint16 cs, quint16 id);
    // Raises K7Exception when the change set is too big for one frame.
    bool RunPgmOnline(quint32 length, const QByteArray &diffStream);
    bool SavePgmOnline();
    bool CancelPgmOnline(const QByteArray &diffStream);
    bool EnableForce(bool value);
    // The 32 slot words of the controller's racks.
    bool GetHardware(std::array<quint16, 32> &slotWords);
    // Raise K7Exception with LastError on failure.
    bool ReadBoolean(quint32 sramAddress);
    void WriteBoolean(quint32 sramAddress, bool value);

    // --- transfers of any length ---
    bool ReadMem(TMemoryDevice memoryDevice, quint8 *data, quint32 address, qint64 size);
    bool WriteMem(TMemoryDevice memoryDevice, const quint8 *data, quint32 address, qint64 size,
                  ITransferProgress *progress = nullptr, bool resetProgressBar = true);
    static bool CheckDataIsClear(const quint8 *data, qint64 size);
    bool WriteSlave(const quint8 *data, qint64 size, quint8 slaveId, quint8 varType,
                    ITransferProgress *progress = nullptr);
    bool WriteSlaveFirmware(QIODevice &stream, quint32 crc, quint16 cs, quint16 id,
                            ITransferProgress *progress = nullptr);
    bool WriteFirmware(const QString &version, const QString &date, QIODevice &stream, quint32 size, quint32 crc,
                       ITransferProgress *progress = nullptr);
    // The controller's file table; `whole` (when given) tells whether every
    // read succeeded, since a failed read ends the list where it stands.
    std::vector<TRemoteFileDescriptor> ReadFileSystem(bool *whole = nullptr);

    quint32 GetAbsoluteAddress(TMemoryDevice memoryDevice, quint32 address) const;

    // The data a read left in the reply buffer.
    const quint8 *ReplyData() const { return FinalBuffRx.data() + FReplyDataOffset; }
    int ReplyDataLength() const { return FReplyDataLength; }

    // --- settings and state ---
    int NetId = 1;
    int MaxBlockLength = 192;
    int SlaveNumber = 0;
    bool IsSimulating = false;
    bool ForceReadInfo = false;
    QString LogFileName;
    bool EnableLog = false;

    const QString &LastError() const { return FLastError; }
    TPlcRunningStatus RunningStatus() const { return FRunningStatus; }
    void SetRunningStatus(TPlcRunningStatus status) { FRunningStatus = status; }
    bool ForcedStatus() const { return FForcedStatus; }

    QString SpiVersion, FirmwareVersion, FirmwareDate, ProjectName, CpuFamily, ReleaseVersion;
    quint32 ProjectChecksum = 0;
    quint8 SiliconVersion = 0;
    quint16 HardwareVersion = 0;

    bool HasFlashInformation() const { return FHasFlashInformation; }
    qint64 FlashSize() const { return FFlashSize; }
    qint64 FlashSectorCount() const { return FFlashSectorCount; }
    qint64 FlashBlockCount() const { return FFlashBlockCount; }
    qint64 FlashSectorSize() const { return FFlashSectorSize; }
    qint64 FlashBlockSize() const { return FFlashBlockSize; }

    // Transmit and receive buffers: the request as built and as sent, the
    // reply as read and decoded. The sent form holds an escaped online
    // change (every byte may double).
    static constexpr int BufferSize = FrameCodec::BufferSize;
    static constexpr int WireBufferSize = 2 * BufferSize;

private:
    // What a command needs of the one exchange they all share.
    struct TRequest {
        quint8 command = 0;
        int payloadLength = 0; // written into InitBuffTx from byte 3
        bool hasStatus = false;
        int addedTime = 0;  // milliseconds on top of the port's Timeout
        int replyDelay = 0; // pause between writing and reading
    };
    // Writes a request's payload into the transmit buffer after the command.
    TPayloadWriter Payload() { return TPayloadWriter(InitBuffTx.data() + 3, BufferSize - FrameCodec::Overhead); }
    bool Exchange(const TRequest &request);
    bool ReadReply(const TRequest &request);
    bool SendRequest(const TRequest &request);
    void Log();
    bool FlashCommand(quint8 command, quint32 a, quint32 b, quint32 c, bool three, int addedTime);
    bool ReadChunk(TMemoryDevice memoryDevice, quint32 address, int chunk);
    bool WriteStaged(const quint8 *data, qint64 size, bool skipClear, ITransferProgress *progress, bool reset,
                     int repaintParts);
    bool WriteDirect(TMemoryDevice memoryDevice, const quint8 *data, quint32 address, qint64 size,
                     ITransferProgress *progress, bool reset);
    bool WriteFlash(TMemoryDevice memoryDevice, const quint8 *data, quint32 address, qint64 size,
                    ITransferProgress *progress, bool reset);
    quint32 SlaveBase() const;

    TCommPort *FCommPort = nullptr;
    std::array<quint8, BufferSize> InitBuffTx{};
    std::array<quint8, WireBufferSize> FinalBuffTx{};
    int LengthTx = 0;
    std::array<quint8, BufferSize> InitBuffRx{};
    std::array<quint8, BufferSize> FinalBuffRx{};
    int LengthRx = 0;
    int FReplyDataOffset = 0;
    int FReplyDataLength = 0;
    quint16 FSentCrc = 0;
    QString FLastError;
    QFile FLogStream;
    bool FIsWritingFirmware = false;
    bool FHasFlashInformation = false;
    bool FForcedStatus = false;
    TPlcRunningStatus FRunningStatus = prsProg;
    qint64 FFlashSize = 0, FFlashSectorCount = 0, FFlashBlockCount = 0, FFlashSectorSize = 1, FFlashBlockSize = 1;
};

// The text of a controller's status code ("Communication failed" when the
// code has none).
QString StatusText(int code);
