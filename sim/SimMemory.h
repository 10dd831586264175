#pragma once

#include "SimInputImage.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <vector>

// The memories of the simulated controller, addressed as the protocol
// addresses them: system memory with the communication buffer from 0, data
// memory and the I/O simulation area, and flash (program flash, then user
// flash). Data memory and user flash share their base address: reads tell
// them apart by command.
class TSimMemory {
public:
    enum TKind { kData, kFlash };

    TSimMemory();

    // The bytes at an absolute address for a read or write of `length`
    // bytes, or nullptr when the range is not wholly inside one area. The
    // writable form counts as a change of flash when it points into it.
    quint8 *At(TKind kind, quint32 address, qint64 length);
    const quint8 *At(TKind kind, quint32 address, qint64 length) const;

    // Erases `count` units from the address, clipped to the end of its
    // flash region (program or user flash); false outside flash.
    bool Erase(quint32 address, quint32 count, quint32 unit);

    std::vector<quint8> &DataMemory() { return FData; }
    // The I/O simulation area: the workbench writes inputs into it and reads
    // the outputs the scan copies there. Its inputs belong to the input
    // image; other bytes a peer wrote are driven: the scan takes them as
    // inputs and never overwrites them.
    std::vector<quint8> &SimIO() { return FSimIO; }
    bool Driven(qint64 offset) const { return FDriven[size_t(offset)]; }
    TSimInputImage &Inputs() { return FInputs; }
    // Every write into the memories (a peer's or a script's) is told here:
    // what lands in the I/O simulation area reaches the input image.
    void NoteWrite(quint32 address, qint64 length);
    // Called before a peer's write, so that a force's traffic is told apart.
    void BeforeWrite(quint32 address, qint64 length);
    std::vector<quint8> &System() { return FSystem; }
    // User flash from its base.
    const quint8 *UserFlash() const { return FFlash.data() + UserFlashOffset; }
    quint8 *WritableUserFlash()
    {
        ++FFlashChanges;
        return FFlash.data() + UserFlashOffset;
    }
    // Counts every writable access to flash: an unchanged count means
    // unchanged flash.
    quint64 FlashChanges() const { return FFlashChanges; }
    qint64 UserFlashSize() const { return qint64(FFlash.size()) - UserFlashOffset; }

    static constexpr quint32 FlashSizeLog2 = 22; // 4 MiB of flash
    static constexpr quint32 SectorSize = 0x10000;
    static constexpr quint32 BlockSize = 0x40000;
    static constexpr qint64 UserFlashOffset = 0x100000;

private:
    std::vector<quint8> FSystem;
    std::vector<quint8> FData;
    std::vector<quint8> FSimIO;
    std::vector<bool> FDriven;
    TSimInputImage FInputs;
    std::vector<quint8> FFlash;
    quint64 FFlashChanges = 0;
};

// The data memory kept between runs in the `.sram` file: a magic, a format
// version, the size, a CRC-32 of the data, then the data.
namespace SimSram {
enum class TLoaded { Restored, Missing, Refused };
// Missing or Refused (memory untouched) when the file is not there or is
// foreign, of another size or damaged; `why` says which.
TLoaded Load(const QString &path, std::vector<quint8> &data, QString &why);
// Written to a temporary file beside it and renamed over the old one.
bool Save(const QString &path, const std::vector<quint8> &data);
// Removes the temporary a save cut short left beside the file: one
// simulator at a time keeps a memory file.
void RemoveStaleTemporaries(const QString &path);
} // namespace SimSram
