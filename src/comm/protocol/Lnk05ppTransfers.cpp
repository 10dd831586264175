/*
 * Moves data of any length by cutting it into chunks of at most MaxBlockLength, one exchange each.
 * RAM is written in place, while flash is erased, the data staged in the communication buffer and
 * then recorded from there by the controller. The firmware and slave writers build on these paths
 * and leave the step that marks or starts the result until the data has arrived. A failed or
 * cancelled chunk ends a transfer with false, and what was already written stays.
 */
#include "comm/protocol/Lnk05pp.h"
#include "comm/protocol/TransferProgress.h"
#include "platform/Cp1252.h"

#include <QIODevice>
#include <QThread>
#include <vector>

namespace {

// The slave firmware travels with its header in one buffer of this size.
constexpr qint64 SlaveFirmwareBuffer = 307200;
// Size, checksum, cs, id and marker fill bytes 0 to 19; the rest of the header stays 0xFF.
constexpr int SlaveHeaderSize = 32;
// Where the controller's firmware keeps its size and checksum in flash.
constexpr quint32 FirmwareSizeWord = 0x200FFFF8;
constexpr quint32 FirmwareCrcWord = 0x200FFFFC;
// The distance from the start of flash to the size word, so the largest image ends right below it.
constexpr qint64 FirmwareLimit = FirmwareSizeWord - MemoryMap::Flash;
constexpr quint8 SlaveMarker[4] = {0x50, 0x52, 0x30, 0x47};

// Advances a progress bar chunk by chunk and asks for a repaint every
// `parts`-th of the size.
class TProgressTracker {
public:
    TProgressTracker(ITransferProgress *progress, qint64 size, bool reset, int parts)
        : FProgress(progress), FSize(size), FReset(reset), FParts(parts)
    {
        // Without reset the bar belongs to a larger job: its maximum is left alone and Advance
        // adds to its present position.
        if (FProgress && FReset) {
            FProgress->SetMaximum(size);
            FProgress->SetPosition(0);
        }
    }
    // False when the transfer was cancelled meanwhile.
    bool Advance(qint64 done, qint64 chunk)
    {
        if (!FProgress)
            return true;
        FProgress->SetPosition(FReset ? done : FProgress->Position() + chunk);
        // With 19200 bytes, 10 parts and chunks of 192, the first repaint comes at 2112, since
        // 1920 is not yet more than a tenth.
        if (done - FLastRepaint > FSize / FParts) {
            FLastRepaint = done;
            FProgress->Repaint();
        }
        return !FProgress->Cancelled();
    }
    void Finish()
    {
        if (FProgress && FReset)
            FProgress->SetPosition(FSize);
    }

private:
    ITransferProgress *FProgress;
    qint64 FSize;
    bool FReset;
    int FParts;
    qint64 FLastRepaint = 0;
};

// Sets a flag for the duration of a firmware write, also when it raises.
class TFlagGuard {
public:
    explicit TFlagGuard(bool &flag) : FFlag(flag) { FFlag = true; }
    // Clears the flag instead of restoring an earlier value, so two guards on one flag must not be
    // nested.
    ~TFlagGuard() { FFlag = false; }

private:
    bool &FFlag;
};

} // namespace

bool TLnk05pp::CheckDataIsClear(const quint8 *data, qint64 size)
{
    // At most the first 512 bytes are looked at, so the answer covers a whole chunk only up to
    // that length; MaxBlockLength starts at 192. Empty data counts as clear.
    const qint64 examined = qMin<qint64>(size, 512);
    for (qint64 i = 0; i < examined; ++i)
        if (data[i] != 0xFF)
            return false;
    return true;
}

bool TLnk05pp::ReadChunk(TMemoryDevice memoryDevice, quint32 address, int chunk)
{
    const bool flash = memoryDevice == mdFlash || memoryDevice == mdUserFlash;
    // A running controller is read with ReadBlockEx, whose reply can be checked by address. Flash
    // takes ReadBlock in either state.
    const bool read = FRunningStatus == prsRun && !flash ? ReadBlockEx(memoryDevice, address, chunk)
                                                         : ReadBlock(memoryDevice, address, chunk);
    // A chunk must carry exactly what was asked: more would overrun the
    // caller's buffer, less would leave a hole in it.
    return read && FReplyDataLength == chunk;
}

// Fills the caller's buffer, which must hold size bytes. After a failure the chunks before it are
// already copied, so the contents are partial. A size of zero succeeds without an exchange.
bool TLnk05pp::ReadMem(TMemoryDevice memoryDevice, quint8 *data, quint32 address, qint64 size)
{
    if (memoryDevice == mdSlaveFlash || memoryDevice == mdOnlineProg)
        return false;
    const quint32 start =
        memoryDevice == mdSlaveRAM ? SlaveBase() + address : GetAbsoluteAddress(memoryDevice, address);
    for (qint64 done = 0; done < size;) {
        // With chunks of 192, a size of 500 is read as 192, 192 and 116. MaxBlockLength must be
        // positive or the loop would not advance.
        const int chunk = int(qMin<qint64>(MaxBlockLength, size - done));
        if (!ReadChunk(memoryDevice, start + quint32(done), chunk))
            return false;
        std::copy(ReplyData(), ReplyData() + chunk, data + done);
        done += chunk;
    }
    return true;
}

// Chooses the path by device: RAM is written in place, flash goes through the staging buffer, and
// slave flash is refused because it has its own writers.
bool TLnk05pp::WriteMem(TMemoryDevice memoryDevice, const quint8 *data, quint32 address, qint64 size,
                        ITransferProgress *progress, bool resetProgressBar)
{
    switch (memoryDevice) {
    case mdSDRAM:
    case mdSDRAMComm:
    case mdRAM:
    case mdSimulationIO:
    case mdSlaveRAM:
        return WriteDirect(memoryDevice, data, address, size, progress, resetProgressBar);
    case mdOnlineProg: {
        // If the fill fails or is left out during a firmware write, filled is false and
        // WriteStaged sends every chunk. The address plays no part, since this data always starts
        // at the communication buffer.
        const bool filled = !FIsWritingFirmware && FillBlock(MemoryMap::CommBuffer, quint32(size), 0xFF);
        return WriteStaged(data, size, filled, progress, resetProgressBar, 10);
    }
    case mdFlash:
    case mdUserFlash:
        return WriteFlash(memoryDevice, data, address, size, progress, resetProgressBar);
    case mdSlaveFlash:
        break;
    }
    return false;
}

bool TLnk05pp::WriteDirect(TMemoryDevice memoryDevice, const quint8 *data, quint32 address, qint64 size,
                           ITransferProgress *progress, bool reset)
{
    const bool slave = memoryDevice == mdSlaveRAM;
    // Slave RAM addresses advance by two for each data byte: address 10 starts 20 above the
    // slave's base, and the chunk at offset 192 lands 384 further on.
    const quint32 start = slave ? 2 * address + SlaveBase() : GetAbsoluteAddress(memoryDevice, address);
    TProgressTracker tracker(progress, size, reset, 10);
    for (qint64 done = 0; done < size;) {
        const int chunk = int(qMin<qint64>(MaxBlockLength, size - done));
        if (!WriteBlock(data + done, start + quint32(slave ? 2 * done : done), chunk))
            return false;
        done += chunk;
        if (progress) {
            if (!tracker.Advance(done, chunk))
                return false;
            QThread::msleep(1);
        }
    }
    tracker.Finish();
    return true;
}

// Writes to the communication buffer chunk by chunk; when it was filled with
// 0xFF first, chunks that hold nothing else need not travel.
bool TLnk05pp::WriteStaged(const quint8 *data, qint64 size, bool skipClear, ITransferProgress *progress, bool reset,
                           int repaintParts)
{
    TProgressTracker tracker(progress, size, reset, repaintParts);
    for (qint64 done = 0; done < size;) {
        const int chunk = int(qMin<qint64>(MaxBlockLength, size - done));
        // Skipping relies on the earlier fill; without it, old buffer contents would remain where
        // the chunk belongs.
        const bool clear = skipClear && CheckDataIsClear(data + done, chunk);
        if (!clear && !WriteBlock(data + done, MemoryMap::CommBuffer + quint32(done), chunk))
            return false;
        done += chunk;
        if (!tracker.Advance(done, chunk))
            return false;
    }
    tracker.Finish();
    return true;
}

// The order matters: the configuration gives the unit sizes, the erase prepares the target, and
// recording comes after the whole image is staged. A cancel or failure during staging leaves the
// target erased.
bool TLnk05pp::WriteFlash(TMemoryDevice memoryDevice, const quint8 *data, quint32 address, qint64 size,
                          ITransferProgress *progress, bool reset)
{
    const quint32 target = GetAbsoluteAddress(memoryDevice, address);
    if (!GetFlashConfig())
        return false;
    // Rounds up so that a partly used unit is erased too: 10000 bytes in sectors of 4096 need 3.
    auto units = [size](qint64 unit) { return quint32(size / unit + (size % unit ? 1 : 0)); };
    // Below 131072 bytes the erase goes by sectors, from there on by the larger count of blocks or
    // whatever unit the controller reported for them.
    const bool erased = size < 0x20000 ? EraseFlashSector(target, units(FFlashSectorSize))
                                       : EraseFlashBlock(target, units(FFlashBlockSize));
    if (!erased)
        return false;
    const bool filled = !FIsWritingFirmware && FillBlock(MemoryMap::CommBuffer, quint32(size), 0xFF);
    if (!WriteStaged(data, size, filled, progress, reset, 20))
        return false;
    // Records the full size, including skipped chunks, which hold 0xFF from the fill.
    return RecordFlash(MemoryMap::CommBuffer, target, quint32(size));
}

// The staged size is a whole number of 128-byte blocks past the data; the
// bytes past the data are 0xFF, like the filled buffer under them.
bool TLnk05pp::WriteSlave(const quint8 *data, qint64 size, quint8 slaveId, quint8 varType, ITransferProgress *progress)
{
    // There is always at least one byte of padding: 300 bytes are staged as 384, and so are 256.
    // The block count travels in one byte, so 255 blocks are the limit and 32639 bytes the largest
    // data.
    const qint64 staged = (size / 128 + 1) * 128;
    if (size < 0 || staged / 128 > 255)
        return false;
    std::vector<quint8> buffer(size_t(staged), 0xFF);
    std::copy(data, data + size, buffer.begin());
    // A failed fill is no error here, since the padded buffer is then sent in full.
    const bool filled = FillBlock(MemoryMap::CommBuffer, quint32(staged), 0xFF);
    if (!WriteStaged(buffer.data(), staged, filled, progress, true, 10))
        return false;
    TPayloadWriter payload = Payload();
    payload.U32(MemoryMap::CommBuffer).U8(slaveId).U8(varType).U8(quint32(staged / 128));
    // Allows 5000 ms beyond the port's time-out and waits 20 ms before the first read.
    return Exchange({16, payload.Length(), true, 5000, 20});
}

bool TLnk05pp::WriteSlaveFirmware(QIODevice &stream, quint32 crc, quint16 cs, quint16 id, ITransferProgress *progress)
{
    TFlagGuard writing(FIsWritingFirmware);
    const qint64 size = stream.size();
    if (size + SlaveHeaderSize > SlaveFirmwareBuffer) {
        FLastError = QStringLiteral("Invalid bytes quantity");
        return false;
    }
    std::vector<quint8> buffer(size_t(size + SlaveHeaderSize), 0xFF);
    PutLittleEndian32(&buffer[0], quint32(size));
    PutLittleEndian32(&buffer[4], crc);
    PutLittleEndian32(&buffer[8], cs);
    PutLittleEndian32(&buffer[12], id);
    // Always sends the stream from its start, wherever it stood, in contrast to WriteFirmware,
    // which sends from the current position.
    stream.seek(0);
    if (stream.read(reinterpret_cast<char *>(&buffer[SlaveHeaderSize]), size) != size)
        return false;
    if (!WriteMem(mdSDRAMComm, buffer.data(), 0, size + SlaveHeaderSize, progress, true))
        return false;
    // The first pass wrote 0xFF at bytes 16 to 19. Sending the marker separately afterwards means
    // that an interrupted transfer leaves none in the buffer.
    std::copy(std::begin(SlaveMarker), std::end(SlaveMarker), &buffer[16]);
    if (!WriteMem(mdSDRAMComm, &buffer[16], 16, 4))
        return false;
    if (!TaskWriteSlave(mdSDRAMComm, 0, cs, id))
        return false;
    // The outcome is already decided by the slave task, so a missing reply to the reset does not
    // turn it into a failure.
    ForceReset();
    return true;
}

bool TLnk05pp::WriteFirmware(const QString &version, const QString &date, QIODevice &stream, quint32 size, quint32 crc,
                             ITransferProgress *progress)
{
    TFlagGuard writing(FIsWritingFirmware);
    const qint64 length = stream.size() - stream.pos();
    // The image must end before the words that hold its size and checksum.
    if (length > FirmwareLimit) {
        FLastError = QStringLiteral("Invalid bytes quantity");
        return false;
    }
    std::vector<quint8> buffer(size_t(qMax<qint64>(length, 32768)), 0xFF);
    const quint8 marker[4] = {0x14, 0x00, 0x14, 0x00};
    // The marker takes four bytes at 0x1718, and the version and date text follows directly at
    // 0x171C. Both are in place before flash is touched.
    if (!WriteMem(mdRAM, marker, 0x1718, 4))
        return false;
    const QByteArray text = ToCp1252(version + QLatin1Char(' ') + date + QLatin1Char(' '));
    if (!WriteMem(mdRAM, reinterpret_cast<const quint8 *>(text.constData()), 0x171C, text.size()))
        return false;
    if (stream.read(reinterpret_cast<char *>(buffer.data()), length) != length)
        return false;
    // The flag set above makes WriteFlash leave out the fill, so chunks of 0xFF are sent as well.
    if (!WriteMem(mdFlash, buffer.data(), 0, length, progress, true))
        return false;
    quint8 word[4];
    // Size and checksum are written after the image has been recorded, so a transfer that fails
    // earlier does not reach them. One erase serves both words, which lie four bytes apart.
    if (!EraseFlashSector(FirmwareSizeWord, 1))
        return false;
    PutLittleEndian32(word, size);
    if (!WriteDirectToFlash(word, FirmwareSizeWord, 4))
        return false;
    PutLittleEndian32(word, crc);
    return WriteDirectToFlash(word, FirmwareCrcWord, 4);
}

// Follows a pointer in SDRAM to the table, checks its header and reads the entries one by one. A
// failed read drops the entry in progress and returns those before it.
std::vector<TRemoteFileDescriptor> TLnk05pp::ReadFileSystem(bool *whole)
{
    // A table that is not there (no pointer of its kind, another version)
    // is an empty one; a read that fails is not.
    bool unasked = true;
    bool &complete = whole ? *whole : unasked;
    complete = true;
    auto read = [this, &complete](quint8 *word, quint32 address, int size) {
        // Holds the result of the latest read, which is enough for the whole because a failure
        // returns at once.
        complete = ReadMem(mdSDRAM, word, address, size);
        return complete;
    };
    std::vector<TRemoteFileDescriptor> list;
    quint8 word[4];
    if (!read(word, MemoryMap::FileTablePointer, 4))
        return list;
    const quint32 table = LittleEndian32(word);
    // A misaligned pointer or a value other than 1 at offset 6 gives an empty list with complete
    // still true; a failed read of that value gives false.
    if (table % 4 != 0 || !read(word, table + 6, 2) || LittleEndian16(word) != 1)
        return list;
    if (!read(word, table + 8, 2))
        return list;
    // Caps the count the controller reports, so at most four entries are requested.
    const int count = qMin(int(LittleEndian16(word)), 4);
    for (int i = 0; i < count; ++i) {
        // Entries of 20 bytes follow a 12-byte header: the first is at table + 12, the second at
        // table + 32. Status is at offset 0, the data address at 4 and the size at 8.
        const quint32 entry = table + 12 + 20 * quint32(i);
        TRemoteFileDescriptor descriptor;
        if (!read(word, entry, 2))
            return list;
        descriptor.status = LittleEndian16(word);
        if (!read(word, entry + 4, 4))
            return list;
        descriptor.dataAddress = LittleEndian32(word);
        if (!read(word, entry + 8, 4))
            return list;
        descriptor.dataSize = LittleEndian32(word);
        list.push_back(descriptor);
    }
    return list;
}
