/*
 * Builds a controller image in memory from the project name, files, globals and rack records of
 * the struct. Each section is written at a fixed offset, and the main table at the start holds the
 * addresses that lead to them. Numbers go in little-endian, low byte first.
 */
#include "support/TestImage.h"

#include "comm/frame/PayloadWriter.h"
#include "build/image/ImageLayout.h"

using namespace ImageLayout;

namespace K7Test {

namespace {

void Put16(QByteArray &bytes, int at, quint16 value)
{
    bytes[at] = char(value & 0xFF);
    bytes[at + 1] = char(value >> 8);
}

void Put32(QByteArray &bytes, int at, quint32 value)
{
    PutLittleEndian32(reinterpret_cast<quint8 *>(bytes.data()) + at, value);
}

// Section offsets of the test image.
constexpr int HardwareAt = 0x100;
// A section has to end before the next offset: the rack list has 0x200 - 0x140 = 192 bytes, its
// end mark included, and the globals have 256. Longer lists would overlap what follows.
constexpr int RackAt = 0x140;
constexpr int GlobalsAt = 0x200;
constexpr int NameAt = 0x300;
constexpr int FilesAt = 0x340;

} // namespace

QByteArray TTestImage::Bytes() const
{
    QByteArray image(FilesAt + 128, char(0xFF));
    // Every main table field starts out as absent; only the four set below point to a section.
    for (uint32_t field = 0; field < MainTableSize; field += 4)
        Put32(image, field, AbsentAddress);
    Put32(image, HardwareTableAddress, HardwareAt);
    Put32(image, FileSystemTableAddress, FilesAt);
    Put32(image, ProjectNameAddress, NameAt);
    Put32(image, GlobalsInitializationAddress, GlobalsAt);

    Put16(image, HardwareAt, 1);
    Put16(image, HardwareAt + 2, 76);
    Put32(image, HardwareAt + 4, 0);
    Put32(image, HardwareAt + HardwareRackSectionField, RackAt);
    int at = RackAt;
    for (const TImageRackRecord &record : rack) {
        const char bytes[RackRecordSize] = {char(record.type), char(record.variant), char(record.chassis),
                                            char(record.slot), 0, char(record.slot)};
        // Replaces as many bytes as it inserts, here and below, so the sections behind keep their
        // offsets.
        image.replace(at, RackRecordSize, bytes, RackRecordSize);
        at += RackRecordSize;
    }
    // Ends the rack list, directly after the last record or at its start when there are none.
    Put16(image, at, 0xFFFF);

    QByteArray records;
    for (const TImageGlobal &global : globals) {
        QByteArray record(4, 0);
        Put16(record, 0, global.address);
        Put16(record, 2, quint16(global.value.size()));
        // Odd values are padded to keep records on even offsets, while the size field keeps the
        // real length: 3 bytes store size 3 and take 4 + 3 + 1 = 8.
        records += record + global.value + (global.value.size() % 2 ? QByteArray(1, char(0xFF)) : QByteArray());
    }
    QByteArray head(GlobalsHeadSize, 0);
    // Counts the bytes after this field, which itself ends at offset 6.
    Put16(head, 4, quint16(GlobalsHeadSize + records.size() - 6));
    Put16(head, 6, 1);
    Put16(head, GlobalsCountField, quint16(globals.size()));
    image.replace(GlobalsAt, int(head.size() + records.size()), head + records);

    // Both halves are padded or cut to exactly 32 characters, so the block is 64 bytes whatever
    // the name's length.
    const QByteArray name = projectName.toLatin1().leftJustified(32, ' ', true) +
                            QByteArray("{0F3C}").leftJustified(32, ' ', true);
    image.replace(NameAt, 64, name);

    QByteArray table(FileSystemTableHeadSize, 0);
    Put16(table, 4, 0x7A);
    Put16(table, 6, 1);
    Put16(table, FileSystemCountField, quint16(files.size()));
    Put16(table, 10, 0xFFFF);
    // Entries start as 0xFF, so the bytes not set here stay that way.
    for (const TImageFile &file : files) {
        QByteArray entry(FileSystemEntrySize, char(0xFF));
        Put16(entry, 0, file.status);
        Put32(entry, 4, file.dataAddress);
        Put32(entry, 8, file.dataSize);
        Put16(entry, 16, 0);
        table += entry;
    }
    image.replace(FilesAt, int(table.size()), table);
    return image;
}

} // namespace K7Test
