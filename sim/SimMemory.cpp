/*
 * Holds the simulated controller's memories as byte vectors, finds bytes by absolute address and
 * keeps data memory in a file between runs. At turns an address range into a pointer, while
 * BeforeWrite and NoteWrite turn it into an offset within its area for the input image, before and
 * after the bytes change. Writable access to flash and Erase raise one change counter.
 * SimSram::Save and Load share one file layout, so a change to one needs the other changed too.
 */
#include "SimMemory.h"

#include "comm/frame/PayloadWriter.h"
#include "comm/protocol/MemoryDevice.h"
#include "model/checksum/Crc32.h"

#include <QFile>
#include <cstdio>
#include <unistd.h>
#include <utility>

namespace {

constexpr qint64 SystemSize = 0x00600000; // system memory and a 4 MiB communication buffer
constexpr qint64 DataSize = 0x40000;      // 256 KiB, the 1024 blocks of a memory dump
constexpr qint64 SimIOSize = 0x1000;
constexpr quint32 ProgramFlashEnd = MemoryMap::UserFlash;

// The offset is 64 bits wide, so a range near the top of the address space does not wrap. In an
// area of 0x1000 bytes, offset 0xFFC takes a length of 4 but not 5; length 0 at the very end gives
// a pointer past the last byte.
template <typename TArea>
auto Inside(TArea &area, quint32 base, quint32 address, qint64 length) -> decltype(area.data())
{
    if (address < base || length < 0)
        return nullptr;
    const qint64 offset = qint64(address) - base;
    if (offset + length > qint64(area.size()))
        return nullptr;
    return area.data() + offset;
}

const char SramMagic[8] = {'K', '7', 'S', 'R', 'A', 'M', 0, 0};
constexpr quint32 SramVersion = 1;

} // namespace

// FInputs is built from FSimIO and FData, so it must stay declared after them.
TSimMemory::TSimMemory()
    : FSystem(size_t(SystemSize), 0xFF), FData(size_t(DataSize), 0xFF), FSimIO(size_t(SimIOSize), 0xFF),
      FDriven(size_t(SimIOSize), false), FInputs(FSimIO, FData), FFlash(size_t(1) << FlashSizeLog2, 0xFF)
{
}

quint8 *TSimMemory::At(TKind kind, quint32 address, qint64 length)
{
    // The const overload is picked on purpose: a plain call would come back here without end. The
    // count rises when the pointer is handed out, before anything is written.
    const quint8 *bytes = std::as_const(*this).At(kind, address, length);
    if (bytes && kind == kFlash)
        ++FFlashChanges;
    // The areas are this object's own, so a writable access may drop the
    // const the shared look-up adds.
    return const_cast<quint8 *>(bytes);
}

const quint8 *TSimMemory::At(TKind kind, quint32 address, qint64 length) const
{
    // Both kinds can reach system memory, but kData never reaches flash and kFlash never reaches
    // data memory.
    if (kind == kFlash) {
        if (const quint8 *p = Inside(FFlash, MemoryMap::Flash, address, length))
            return p;
        return Inside(FSystem, MemoryMap::SDRAM, address, length);
    }
    if (const quint8 *p = Inside(FSystem, MemoryMap::SDRAM, address, length))
        return p;
    if (const quint8 *p = Inside(FData, MemoryMap::SRAM, address, length))
        return p;
    return Inside(FSimIO, MemoryMap::SimulationIO, address, length);
}

void TSimMemory::BeforeWrite(quint32 address, qint64 length)
{
    if (address >= MemoryMap::SRAM && address < MemoryMap::SimulationIO)
        FInputs.BeforeDataWrite(qint64(address) - MemoryMap::SRAM, length);
}

void TSimMemory::NoteWrite(quint32 address, qint64 length)
{
    if (length <= 0)
        return;
    if (address >= MemoryMap::SRAM && address < MemoryMap::SimulationIO) {
        FInputs.DataWritten(qint64(address) - MemoryMap::SRAM, length);
        return;
    }
    if (address < MemoryMap::SimulationIO)
        return;
    const qint64 offset = qint64(address) - MemoryMap::SimulationIO;
    // A write running past the area marks only the bytes inside it. Bytes that are inputs are
    // unmarked, since those belong to the input image.
    for (qint64 i = offset; i < offset + length && i < qint64(FDriven.size()); ++i)
        FDriven[size_t(i)] = !FInputs.IsInput(i);
    FInputs.Written(offset, length);
}

bool TSimMemory::Erase(quint32 address, quint32 count, quint32 unit)
{
    const quint64 flashEnd = quint64(MemoryMap::Flash) + FFlash.size();
    if (address < MemoryMap::Flash || address >= flashEnd)
        return false;
    // From 0x10000 below the end of program flash, 3 units of 0x10000 ask for 0x30000 bytes but
    // only 0x10000 are erased. The 64-bit product cannot wrap.
    const quint64 regionEnd = address < ProgramFlashEnd ? ProgramFlashEnd : flashEnd;
    const quint64 end = qMin(regionEnd, quint64(address) + quint64(count) * unit);
    ++FFlashChanges;
    std::fill(FFlash.begin() + (address - MemoryMap::Flash), FFlash.begin() + qint64(end - MemoryMap::Flash),
              quint8(0xFF));
    return true;
}

SimSram::TLoaded SimSram::Load(const QString &path, std::vector<quint8> &data, QString &why)
{
    QFile file(path);
    if (path.isEmpty() || !file.exists())
        return TLoaded::Missing;
    if (!file.open(QIODevice::ReadOnly)) {
        why = file.errorString();
        return TLoaded::Refused;
    }
    // A valid file is 20 bytes longer than the data; reading up to 64 more shows that a file is
    // too long without loading all of it.
    const QByteArray bytes = file.read(qint64(data.size()) + 64);
    const auto *p = reinterpret_cast<const quint8 *>(bytes.constData());
    const qint64 header = sizeof SramMagic + 12;
    if (bytes.size() < header || !bytes.startsWith(QByteArray(SramMagic, sizeof SramMagic))) {
        why = QStringLiteral("not a memory file");
        return TLoaded::Refused;
    }
    const quint32 version = LittleEndian32(p + 8);
    const quint32 size = LittleEndian32(p + 12);
    const quint32 crc = LittleEndian32(p + 16);
    // The size is compared before the checksum, which would otherwise read past the bytes that
    // were loaded.
    if (version != SramVersion)
        why = QStringLiteral("format %1, this simulator reads %2").arg(version).arg(SramVersion);
    else if (size != data.size())
        why = QStringLiteral("holds %1 bytes, this controller %2").arg(size).arg(data.size());
    else if (bytes.size() != header + qint64(size))
        why = bytes.size() < header + qint64(size) ? QStringLiteral("truncated") : QStringLiteral("too long");
    else if (BufferCRC32(p + header, size) != crc)
        why = QStringLiteral("its checksum does not match");
    // `why` doubles as the verdict, so the caller must pass it in empty or a good file is refused.
    if (!why.isEmpty())
        return TLoaded::Refused;
    std::copy(p + header, p + header + size, data.begin());
    return TLoaded::Restored;
}

namespace {

// Where a save writes before it renames: one name, so that what a save cut
// short left is found again (a temporary of random name could not be told
// from a file of the user's).
QString SavingName(const QString &path)
{
    return path + QStringLiteral(".saving");
}

} // namespace

bool SimSram::Save(const QString &path, const std::vector<quint8> &data)
{
    if (path.isEmpty())
        return false;
    const QString saving = SavingName(path);
    QFile file(saving);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    quint8 header[12];
    PutLittleEndian32(header, SramVersion);
    PutLittleEndian32(header + 4, quint32(data.size()));
    PutLittleEndian32(header + 8, BufferCRC32(data.data(), qint64(data.size())));
    file.write(SramMagic, sizeof SramMagic);
    file.write(reinterpret_cast<const char *>(header), sizeof header);
    file.write(reinterpret_cast<const char *>(data.data()), qint64(data.size()));
    // The data must be on disk before the rename, or a crash could leave the final name on
    // incomplete contents.
    bool saved = file.flush() && ::fsync(file.handle()) == 0;
    file.close();
    saved = saved && file.error() == QFileDevice::NoError &&
            std::rename(QFile::encodeName(saving).constData(), QFile::encodeName(path).constData()) == 0;
    if (!saved)
        QFile::remove(saving);
    return saved;
}

void SimSram::RemoveStaleTemporaries(const QString &path)
{
    if (!path.isEmpty())
        QFile::remove(SavingName(path));
}
