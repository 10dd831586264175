/*
 * Builds the payload of each controller command, runs it through Exchange and picks the answer out
 * of FinalBuffRx. Frames have three bytes before the payload and three after it, which is where
 * the length checks and offsets come from. Block reads leave their data in the reply buffer and
 * record its place for ReplyData, valid until the next exchange. ReadInfo and GetFlashConfig also
 * refresh state that other methods depend on: the running status chooses the read command, and the
 * flash sizes set how much is erased.
 */
#include "comm/ports/CommPort.h"
#include "comm/protocol/Lnk05pp.h"
#include "comm/protocol/ProtocolCodes.h"
#include "platform/Cp1252.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

#include <QThread>

namespace {

// Milliseconds added to the port's own time-out, not a replacement for it.
constexpr int FlashTime = 5000;
constexpr int SlaveTaskTime = 10000;
// The largest change set one online-programming frame carries.
constexpr int MaxOnlineFrame = 960;

// Decides which command ReadBlock sends; a device not listed here is read with cmdReadFlash.
bool ReadsRam(TMemoryDevice device)
{
    return device == mdSDRAM || device == mdRAM || device == mdSimulationIO || device == mdSlaveRAM;
}

} // namespace


// The address must already be absolute, since the device selects the command and nothing else.
// Data starts at byte 5, after a 16-bit field, and ends three bytes before the end: a 200-byte
// reply carries 192.
bool TLnk05pp::ReadBlock(TMemoryDevice memoryDevice, quint32 address, int length)
{
    TPayloadWriter payload = Payload();
    payload.U32(address).U16(quint32(length));
    if (!Exchange({ReadsRam(memoryDevice) ? cmdReadBlock : cmdReadFlash, payload.Length()}) || LengthRx < 8)
        return false;
    FReplyDataOffset = 5;
    FReplyDataLength = LengthRx - 8;
    return true;
}

// Unlike ReadBlock's, this reply repeats the 32-bit address at byte 3, so data starts at byte 9
// and a reply needs at least 12 bytes. Flash goes through ReadBlock instead.
bool TLnk05pp::ReadBlockEx(TMemoryDevice memoryDevice, quint32 address, int length)
{
    if (memoryDevice == mdFlash || memoryDevice == mdUserFlash)
        return ReadBlock(memoryDevice, address, length);
    TPayloadWriter payload = Payload();
    payload.U32(address).U16(quint32(length));
    if (!Exchange({cmdReadBlockEx, payload.Length()}) || LengthRx < 12)
        return false;
    // ReadReply matches net id and command, which two reads of this kind share; the address tells
    // them apart.
    if (BigEndian32(FinalBuffRx.data() + 3) != address) {
        // Another request's answer, come late: whatever followed it goes
        // too, so that the line is in step again for the next request.
        FCommPort->ClearCommBuffers();
        return false;
    }
    FReplyDataOffset = 9;
    FReplyDataLength = LengthRx - 12;
    return true;
}

bool TLnk05pp::WriteBlock(const quint8 *data, quint32 address, int length)
{
    TPayloadWriter payload = Payload();
    payload.U32(address).U16(quint32(length)).Bytes(data, length);
    if (!payload.Ok()) {
        // Exchange normally sets the reason, but it is not reached here.
        FLastError = QStringLiteral("Communication failed");
        return false;
    }
    return Exchange({cmdWriteBlock, payload.Length(), true});
}

// These commands expect no status byte, so true means that a matching reply came. FRunningStatus
// is left as it was; ReadInfo brings it up to date.
bool TLnk05pp::ForcePrg() { return Exchange({cmdForcePrg, 0}); }

bool TLnk05pp::ForceRun() { return Exchange({cmdForceRun, 0}); }

bool TLnk05pp::ForceReset() { return Exchange({cmdForceReset, 0}); }

bool TLnk05pp::SavePgmOnline() { return Exchange({cmdSaveOnline, 0}); }

// The strings of the record are scanned inside the reply only: a record cut
// short fails instead of reading past what arrived.
bool TLnk05pp::ReadInfo()
{
    // Cleared before the exchange, so it stays empty when the reading fails or the firmware text
    // is too short to hold it.
    ReleaseVersion.clear();
    if (!FCommPort)
        return false;
    // Eleven fixed bytes precede the strings and three close the frame, hence 14.
    if (!Exchange({cmdReadInfo, 0}) || LengthRx < 14) {
        FRunningStatus = prsProg;
        return false;
    }
    const quint8 *reply = FinalBuffRx.data();
    const int payloadEnd = LengthRx - 3;
    const int bound = BigEndian16(reply + 3) + 1;
    int position = 11;
    // Reads one zero-terminated string and moves position past it. Bytes beyond the 64th are
    // dropped but still consumed, so the next string starts in the right place.
    auto scan = [&](QString &text) {
        QByteArray bytes;
        for (int i = 0; i < bound; ++i) {
            if (position >= payloadEnd)
                return false;
            const quint8 byte = reply[position++];
            if (byte == 0)
                break;
            if (bytes.size() < 64)
                bytes.append(char(byte));
        }
        text = FromCp1252(bytes);
        return true;
    };
    QString spi, firmware, name;
    // Three bytes must remain after the strings, one for SiliconVersion and two for
    // HardwareVersion. The other fields are set after this test, so a short record leaves their
    // earlier values alone.
    if (!scan(spi) || !scan(firmware) || !scan(name) || position + 2 >= payloadEnd) {
        FRunningStatus = prsProg;
        return false;
    }
    const quint8 status = reply[6];
    FRunningStatus = status == 0 ? prsRun : status == 2 ? prsSecurityMode : prsProg;
    ProjectChecksum = BigEndian32(reply + 7);
    SpiVersion = spi;
    CpuFamily = spi.mid(3, 2);
    FirmwareDate = firmware.size() >= 8 ? firmware.right(8) : QString();
    // The length decides how wide the release is: 19 characters put it at 5 to 9 with the date at
    // 11 to 18, while 18 characters put it at 5 to 8 with the date at 10 to 17. Trailing spaces
    // count, so trimming has to come later.
    if (firmware.size() == 19)
        ReleaseVersion = firmware.mid(5, 5);
    else if (firmware.size() > 9)
        ReleaseVersion = firmware.mid(5, 4);
    auto trimRight = [](QString text) {
        while (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        return text;
    };
    FirmwareVersion = trimRight(firmware);
    ProjectName = trimRight(name);
    SiliconVersion = reply[position];
    // Low byte first, unlike the 16-bit fields read with BigEndian16: bytes 34 12 give 0x1234.
    HardwareVersion = quint16(reply[position + 1] | (reply[position + 2] << 8));
    return true;
}

bool TLnk05pp::FlashCommand(quint8 command, quint32 a, quint32 b, quint32 c, bool three, int addedTime)
{
    // Must come before Payload(), because this exchange seals its own frame in the same
    // InitBuffTx.
    if (!GetFlashConfig())
        return false;
    TPayloadWriter payload = Payload();
    payload.U32(a).U32(b);
    if (three)
        payload.U32(c);
    return Exchange({command, payload.Length(), true, addedTime});
}

// The count is in blocks, not bytes; WriteFlash converts a size with FFlashBlockSize.
bool TLnk05pp::EraseFlashBlock(quint32 address, quint32 count)
{
    return FlashCommand(cmdEraseBlock, address, count, 0, false, 0);
}

bool TLnk05pp::EraseFlashSector(quint32 address, quint32 count)
{
    return FlashCommand(cmdEraseSector, address, count, 0, false, 0);
}

bool TLnk05pp::RecordFlash(quint32 sourceAddress, quint32 targetAddress, quint32 length)
{
    return FlashCommand(cmdRecordFlash, sourceAddress, targetAddress, length, true, FlashTime);
}

bool TLnk05pp::WriteDirectToFlash(const quint8 *data, quint32 address, int length)
{
    TPayloadWriter payload = Payload();
    payload.U32(address).U16(quint32(length)).Bytes(data, length);
    return payload.Ok() && Exchange({cmdWriteDirect, payload.Length(), true, FlashTime});
}

bool TLnk05pp::SetDateTime(const QDateTime &time)
{
    const QDate date = time.date();
    const QTime clock = time.time();
    TPayloadWriter payload = Payload();
    // The month goes out from zero: 5 March 2024 is sent as 5, 2, 2024. GetDateTime adds the one
    // back.
    payload.U8(quint32(date.day())).U8(quint32(date.month() - 1)).U16(quint32(date.year()));
    payload.U8(quint32(clock.hour())).U8(quint32(clock.minute())).U8(quint32(clock.second()));
    return Exchange({cmdSetDateTime, payload.Length()});
}

bool TLnk05pp::GetDateTime(QDateTime &dateTime)
{
    // Seven bytes of date and time plus the six of the frame. The caller's dateTime is untouched
    // unless both halves are valid.
    if (!Exchange({cmdGetDateTime, 0}) || LengthRx < 13)
        return false;
    const quint8 *reply = FinalBuffRx.data();
    const QDate date(BigEndian16(reply + 5), reply[4] + 1, reply[3]);
    const QTime clock(reply[7], reply[8], reply[9]);
    if (!date.isValid() || !clock.isValid())
        return false;
    dateTime = QDateTime(date, clock);
    return true;
}

bool TLnk05pp::GetFlashConfig()
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!Exchange({cmdFlashConfig, 0}) || LengthRx < 12)
            continue;
        const quint8 *reply = FinalBuffRx.data();
        // The size comes as a power of two and the counts as halves. An exponent of 21 gives
        // 2097152 bytes, and a sector field of 256 gives 512 sectors of 4096 bytes. The remainder
        // keeps the shift within 0 to 31, and a count of zero yields a unit size of 1 instead of a
        // division by zero.
        FFlashSize = qint64(1) << (BigEndian16(reply + 3) % 32);
        FFlashSectorCount = 2 * qint64(BigEndian16(reply + 5));
        FFlashBlockCount = 2 * qint64(BigEndian16(reply + 7));
        FFlashSectorSize = FFlashSectorCount == 0 ? 1 : FFlashSize / FFlashSectorCount;
        FFlashBlockSize = FFlashBlockCount == 0 ? 1 : FFlashSize / FFlashBlockCount;
        FHasFlashInformation = true;
        return true;
    }
    return false;
}

// Writes the frame directly instead of through Exchange, so no reply is awaited and nothing is
// logged. True means that there was a port, not that the controller obeyed.
bool TLnk05pp::ForceShutDown()
{
    if (!FCommPort)
        return false;
    const int length = FrameCodec::Seal(InitBuffTx.data(), BufferSize, quint8(NetId), cmdShutDown, 0);
    LengthTx = FrameCodec::Escape(InitBuffTx.data(), length, FinalBuffTx.data(), WireBufferSize);
    FCommPort->Write(FinalBuffTx.data(), LengthTx);
    FLogStream.close();
    return true;
}

bool TLnk05pp::FillBlock(quint32 address, quint32 length, quint8 filler)
{
    TPayloadWriter payload = Payload();
    payload.U32(address).U32(length).U8(filler);
    return Exchange({cmdFillBlock, payload.Length(), true});
}

bool TLnk05pp::TaskWriteSlave(TMemoryDevice memoryDevice, quint32 dataAddress, quint16 cs, quint16 id)
{
    TPayloadWriter payload = Payload();
    // The payload carries id before cs, the reverse of the parameter order.
    payload.U32(GetAbsoluteAddress(memoryDevice, dataAddress)).U16(id).U16(cs);
    return Exchange({cmdSlave, payload.Length(), true, SlaveTaskTime});
}

bool TLnk05pp::RunPgmOnline(quint32 length, const QByteArray &diffStream)
{
    // The 10 is counted in both here and in the first payload word, so the largest change set is
    // 950 bytes.
    if (diffStream.size() + 10 > MaxOnlineFrame)
        throw K7Exception(_("Too big frame for online programming"));
    TPayloadWriter payload = Payload();
    payload.U32(quint32(diffStream.size() + 10)).U32(MemoryMap::CommBuffer).U32(length);
    payload.Bytes(diffStream.constData(), diffStream.size());
    return payload.Ok() && Exchange({cmdRunOnline, payload.Length(), true});
}

bool TLnk05pp::CancelPgmOnline(const QByteArray &diffStream)
{
    TPayloadWriter payload = Payload();
    // The first word is 2 above the change set's size, against 10 in RunPgmOnline, whose payload
    // has two more 32-bit words.
    payload.U32(quint32(diffStream.size() + 2)).Bytes(diffStream.constData(), diffStream.size());
    return payload.Ok() && Exchange({cmdCancelOnline, payload.Length(), true});
}

bool TLnk05pp::EnableForce(bool value)
{
    TPayloadWriter payload = Payload();
    payload.U32(value ? 0xBE00AA01u : 0xBF550010u);
    if (!Exchange({cmdEnableForce, payload.Length()}))
        return false;
    // Changed after the controller has replied, so a failed request keeps the last known state.
    FForcedStatus = value;
    return true;
}

// The reply announces its slot data; what is copied never exceeds what it
// announced, what it carried, nor the 32 words of the table.
bool TLnk05pp::GetHardware(std::array<quint16, 32> &slotWords)
{
    if (!Exchange({cmdGetHardware, 0}) || LengthRx < 8)
        return false;
    const int announced = BigEndian16(FinalBuffRx.data() + 3);
    if (announced < 7)
        return false;
    // An announced 12 leaves 5 bytes, rounded up to 6 to fill whole words, then capped at 64 and
    // at what arrived.
    int count = announced - 7;
    count += count % 2;
    count = qMin(qMin(count, int(slotWords.size() * 2)), LengthRx - 8);
    quint8 bytes[64];
    // The last cap can make the count odd again; the zeros then supply the high byte of the last
    // word. Slots beyond the count keep the caller's values.
    std::fill(std::begin(bytes), std::end(bytes), quint8(0));
    std::copy(FinalBuffRx.data() + 5, FinalBuffRx.data() + 5 + count, bytes);
    for (int i = 0; i < (count + 1) / 2; ++i)
        slotWords[size_t(i)] = quint16(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return true;
}

bool TLnk05pp::ReadBoolean(quint32 sramAddress)
{
    const quint32 address = GetAbsoluteAddress(mdRAM, sramAddress);
    const bool read = FRunningStatus == prsRun ? ReadBlockEx(mdRAM, address, 1) : ReadBlock(mdRAM, address, 1);
    if (!read || FReplyDataLength < 1)
        throw K7Exception(FLastError);
    // The bit is inverted: a clear bit 0 means true, matching the 0xFE that WriteBoolean stores
    // for true and 0xFF for false.
    return (ReplyData()[0] & 1) == 0;
}

void TLnk05pp::WriteBoolean(quint32 sramAddress, bool value)
{
    const quint8 byte = value ? 0xFE : 0xFF;
    if (!WriteBlock(&byte, GetAbsoluteAddress(mdRAM, sramAddress), 1))
        throw K7Exception(FLastError);
}
