/*
 * Carries one request to the controller and brings its reply back, on top of a port that moves raw
 * bytes. A command writes its payload into InitBuffTx and calls Exchange, which has SendRequest
 * seal and escape the frame and ReadReply read and decode until a matching answer arrives. The
 * reply stays in FinalBuffRx with its length in LengthRx, so a caller must take what it needs
 * before the next exchange. SetCommPort comes first, then Load, which opens the port and the log;
 * Unload closes both.
 */
#include "comm/protocol/Lnk05pp.h"

#include "comm/ports/CommPort.h"
#include "comm/protocol/ProtocolCodes.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

#include <QDeadlineTimer>
#include <QThread>
#include <cstring>
#include <limits>

namespace {

// Restores a port's time-out when an exchange that raised it ends.
class TTimeoutGuard {
public:
    explicit TTimeoutGuard(TCommPort &port) : FPort(port), FSaved(port.Timeout()) {}
    ~TTimeoutGuard() { FPort.SetTimeout(FSaved); }
    int Saved() const { return FSaved; }

private:
    TCommPort &FPort;
    int FSaved;
};

QByteArray HexLine(const quint8 *bytes, int count)
{
    QByteArray line;
    // Three characters a byte and two for the line end: bytes 0x0A and 0xFF become "0A FF " plus
    // the line end, 8 characters.
    line.reserve(count * 3 + 2);
    for (int i = 0; i < count; ++i)
        line += QByteArray::number(bytes[i], 16).rightJustified(2, '0').toUpper() + ' ';
    return line + "\r\n";
}

} // namespace

QString StatusText(int code)
{
    switch (code) {
    case psInvalidAddress:
        return QStringLiteral("Invalid address");
    case psInvalidQuantity:
        return QStringLiteral("Invalid bytes quantity");
    case psFlashWriting:
        return QStringLiteral("Flash writing error");
    case psFlashErasing:
        return QStringLiteral("Flash erasing error");
    case psSlaveNotFound:
        return QStringLiteral("Slave not found");
    case psSlaveFlashWriting:
        return QStringLiteral("Slave flash writing error");
    case psSlaveSectorSize:
        return QStringLiteral("Slave invalid sectors size");
    default:
        return QStringLiteral("Communication failed");
    }
}

TLnk05pp::TLnk05pp() = default;

TLnk05pp::~TLnk05pp() = default;

void TLnk05pp::SetCommPort(TCommPort *port)
{
    FCommPort = port;
    if (FCommPort)
        FCommPort->ResponseStyle = rsDelimiters;
}

bool TLnk05pp::Load()
{
    if (!FCommPort)
        return false;
    const bool opened = FCommPort->Open();
    FCommPort->ResponseStyle = rsDelimiters;
    if (opened && EnableLog) {
        // Truncate starts the log afresh at each Load, and closing first lets the file take a
        // changed name.
        FLogStream.close();
        FLogStream.setFileName(LogFileName);
        if (!FLogStream.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw K7Exception(_("Cannot create file %1").arg(LogFileName));
    }
    QThread::msleep(200);
    // ReadInfo's result is not passed on: a silent controller leaves the status at prsProg. A
    // simulation is taken as running without being asked, which also steers ReadChunk to
    // cmdReadBlockEx.
    if (!IsSimulating || ForceReadInfo)
        ReadInfo();
    else
        FRunningStatus = prsRun;
    return opened;
}

bool TLnk05pp::Unload()
{
    if (!FCommPort)
        return false;
    const bool closed = FCommPort->Close();
    FLogStream.close();
    return closed;
}

// Slave 0 starts at one FirstSlave, slave 1 at two, so the space below the first multiple belongs
// to no slave.
quint32 TLnk05pp::SlaveBase() const { return quint32(SlaveNumber + 1) * MemoryMap::FirstSlave; }

quint32 TLnk05pp::GetAbsoluteAddress(TMemoryDevice memoryDevice, quint32 address) const
{
    switch (memoryDevice) {
    case mdSDRAM:
        return MemoryMap::SDRAM + address;
    case mdSDRAMComm:
        return MemoryMap::CommBuffer + address;
    case mdFlash:
        return MemoryMap::Flash + address;
    case mdUserFlash:
        return MemoryMap::UserFlash + address;
    case mdRAM:
        return MemoryMap::SRAM + address;
    case mdSimulationIO:
        return MemoryMap::SimulationIO + address;
    // Slave memory and mdOnlineProg have no fixed base here. ReadMem and WriteDirect work out
    // slave RAM from SlaveBase before they would come to this.
    default:
        return 0;
    }
}

bool TLnk05pp::SendRequest(const TRequest &request)
{
    const int length = FrameCodec::Seal(InitBuffTx.data(), BufferSize, quint8(NetId), request.command,
                                        request.payloadLength);
    if (length < 0)
        return false;
    FSentCrc = FrameCodec::StoredChecksum(InitBuffTx.data(), length);
    LengthTx = FrameCodec::Escape(InitBuffTx.data(), length, FinalBuffTx.data(), WireBufferSize);
    if (LengthTx < 0) {
        // A length of zero keeps Log from writing the negative length as a count.
        LengthTx = 0;
        return false;
    }
    return FCommPort->Write(FinalBuffTx.data(), LengthTx);
}

// Reads until a reply to this request arrives or the time is up. An echo of
// the request and frames of another net id or command (a late reply to an
// earlier request) are passed over, never taken for the answer.
bool TLnk05pp::ReadReply(const TRequest &request)
{
    // The deadline is set before the reply delay and spans all frames read, so passed-over frames
    // and the delay use up the same time instead of extending it.
    const QDeadlineTimer deadline(FCommPort->Timeout());
    if (request.replyDelay > 0)
        QThread::msleep(request.replyDelay);
    for (int frames = 0; frames < 64 && !deadline.hasExpired(); ++frames) {
        // Each read gets what is left of the whole time, at least 1 ms, so the port is not handed
        // zero or less.
        FCommPort->SetTimeout(int(qMax<qint64>(1, deadline.remainingTime())));
        int raw = 0;
        if (!FCommPort->Read(InitBuffRx.data(), BufferSize, raw))
            return false;
        // The echo is compared in its escaped form, before decoding, because FinalBuffTx holds the
        // bytes as they went out.
        if (raw == LengthTx && std::memcmp(InitBuffRx.data(), FinalBuffTx.data(), size_t(raw)) == 0)
            continue;
        LengthRx = FrameCodec::Decode(InitBuffRx.data(), raw, FinalBuffRx.data(), BufferSize);
        if (LengthRx < 0 || !FrameCodec::IsValid(FinalBuffRx.data(), LengthRx)) {
            LengthRx = qMax(LengthRx, 0);
            return false;
        }
        if (FinalBuffRx[1] != quint8(NetId) || FinalBuffRx[2] != request.command)
            continue;
        // Byte 3 is the status, so a frame without one byte beyond the overhead has none to test.
        if (request.hasStatus && LengthRx < FrameCodec::Overhead + 1)
            return false;
        // The answer, refused or not: the port learns the line is in step.
        FCommPort->ReplyAccepted();
        if (request.hasStatus && FinalBuffRx[3] != 0) {
            FLastError = StatusText(FinalBuffRx[3]);
            return false;
        }
        return true;
    }
    return false;
}

bool TLnk05pp::Exchange(const TRequest &request)
{
    if (!FCommPort)
        return false;
    // Set ahead so that a failure without a status code still has a reason. It stays after a
    // success too, so LastError means something only after a false result.
    FLastError = QStringLiteral("Communication failed");
    LengthRx = 0;
    TTimeoutGuard guard(*FCommPort);
    // Any positive time-out is the user's to choose; the added time must not
    // carry the longest past what an int holds, into a negative time-out.
    FCommPort->SetTimeout(
        int(qMin<qint64>(std::numeric_limits<int>::max(), qint64(guard.Saved()) + request.addedTime)));
    bool ok = SendRequest(request);
    if (ok)
        ok = ReadReply(request);
    // Logged after failures as well; LengthRx was zeroed above, so a request without a reply gives
    // an empty second line.
    Log();
    return ok;
}

void TLnk05pp::Log()
{
    if (!EnableLog || !FLogStream.isOpen())
        return;
    FLogStream.write(HexLine(FinalBuffTx.data(), LengthTx));
    FLogStream.write(HexLine(FinalBuffRx.data(), LengthRx));
    FLogStream.write("\r\n");
    FLogStream.flush();
}
