/*
 * Plays the controller behind the protocol: it boots an image from user flash and answers request
 * frames. Handle picks the command out of a frame and passes the larger ones to Write, Slave,
 * Online or Reset, which return the status byte it replies with. StartMemory settles whether the
 * start is cold, and the next successful Boot acts on that and clears it. An online change runs
 * from FOnlineImage, beside the image in user flash, until it is cancelled or the next Boot drops
 * it; Image tells which of the two counts.
 */
#include "SimController.h"

#include "build/image/ImageLayout.h"
#include "comm/frame/FrameCodec.h"
#include "comm/frame/PayloadWriter.h"
#include "comm/protocol/MemoryDevice.h"
#include "comm/protocol/ProtocolCodes.h"
#include "model/checksum/Crc32.h"
#include "platform/Cp1252.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <utility>

using namespace ImageLayout;

namespace {

// Where the booted image's file table is copied in system memory.
constexpr quint32 FileTableCopy = 0x1000;
// The same word ends the rack records, so a slot read from an image never holds it.
constexpr quint16 EmptySlot = 0xFFFF;
// ReadInfo announces this limit to the peer and cuts the project name to it.
constexpr int MaxStringLength = 64;

// The word that switches forcing on (anything else switches it off).
constexpr quint32 ForcingOn = 0xBE00AA01;

// A section of `size` bytes at the offset the main table gives lies inside
// the image.
bool Section(const quint8 *image, quint32 length, int field, qint64 size, quint32 &offset)
{
    // The offset is stored even when the test fails, so callers may use it only after true. The
    // sum is taken in 64 bits: 0xFFFFFFF0 plus 0x20 would wrap to 0x10 in 32 bits and pass.
    offset = LittleEndian32(image + field);
    return offset != AbsentAddress && qint64(offset) + size <= qint64(length);
}

} // namespace

TSimController::TSimController(TSimIdentity identity, QString sramPath, TOutput output)
    : FIdentity(std::move(identity)), FSramPath(std::move(sramPath)), FOutput(std::move(output))
{
    // Slave takes any other word, zero included, for a module that is present.
    FSlots.fill(EmptySlot);
}

bool TSimController::LoadImageFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        FOutput(QStringLiteral("Cannot read image %1").arg(path));
        return false;
    }
    // The read stops at the flash size, so a file that is not at its end afterwards is too long.
    // LoadImage then also asks for room for the header.
    const QByteArray image = file.read(FMemory.UserFlashSize());
    if (!file.atEnd() || !LoadImage(image)) {
        FOutput(QStringLiteral("Image %1 does not fit user flash").arg(path));
        return false;
    }
    return true;
}

bool TSimController::LoadImage(const QByteArray &image)
{
    if (image.size() + ImageFileHeaderSize > FMemory.UserFlashSize())
        return false;
    // In flash the image's length comes first, its checksum at 4, and the image itself after the
    // header. VerifyImage expects just this layout, and the checksum covers the image without the
    // header.
    quint8 *flash = FMemory.WritableUserFlash();
    PutLittleEndian32(flash, quint32(image.size()));
    PutLittleEndian32(flash + 4, BufferCRC32(image.constData(), image.size()));
    std::copy(image.begin(), image.end(), flash + ImageFileHeaderSize);
    return true;
}

// Puts the file's bytes into user flash as they are, at an address counted from the start of user
// flash. Unlike LoadImage it adds no header, so a file placed at 0 must bring its own to be
// bootable.
bool TSimController::LoadUserFlashFile(const QString &path, quint32 address)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        FOutput(QStringLiteral("Cannot read file %1").arg(path));
        return false;
    }
    const QByteArray bytes = file.read(FMemory.UserFlashSize());
    if (!file.atEnd() || qint64(address) + bytes.size() > FMemory.UserFlashSize()) {
        FOutput(QStringLiteral("File %1 does not fit user flash at %2").arg(path).arg(address, 0, 16));
        return false;
    }
    std::copy(bytes.begin(), bytes.end(), FMemory.WritableUserFlash() + address);
    return true;
}

bool TSimController::LoadProjectSource(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        FOutput(QStringLiteral("Cannot read the project source %1").arg(path));
        return false;
    }
    // The source is only kept here; ServeProjectSource places it when a file table is taken. A
    // longer file is cut at the flash size and is then never placed, since the source would start
    // past the image's header.
    FProjectSource = file.read(FMemory.UserFlashSize());
    return true;
}

// Adds the project source as one more file after the image, and lists it in the system memory's
// copy of the file table. The pointer must be set before the call, for it tells whether the copy
// holds the image's own table. The image and its checksummed bytes are not touched, so it still
// verifies.
void TSimController::ServeProjectSource(quint32 imageLength)
{
    if (FProjectSource.isEmpty())
        return;
    std::vector<quint8> &system = FMemory.System();
    quint8 *pointer = system.data() + MemoryMap::FileTablePointer;
    quint8 *table = system.data() + FileTableCopy;
    if (LittleEndian32(pointer) != FileTableCopy) {
        // The image lists no file at all: a table of none.
        std::fill_n(table, FileSystemTableHeadSize, quint8(0));
        PutLittleEndian16(table + 4, 122);
        PutLittleEndian16(table + 6, 1);
        PutLittleEndian16(table + 10, 0xFFFF);
        PutLittleEndian32(pointer, FileTableCopy);
    }
    const int count = LittleEndian16(table + FileSystemCountField);
    // Past the image and every file it lists, at a 4096-byte boundary.
    qint64 end = qint64(ImageFileHeaderSize) + imageLength;
    for (int i = 0; i < count; ++i) {
        const quint8 *entry = table + FileSystemTableHeadSize + FileSystemEntrySize * i;
        if (LittleEndian16(entry) == 0) // the image's own source
            return;
        // The files need not be listed in the order of their addresses, so the furthest end
        // counts.
        end = std::max(end, qint64(LittleEndian32(entry + 4)) + LittleEndian32(entry + 8));
    }
    // An end of 10000 gives 14095 / 4096 = 3, so address 12288; an end of 8192 is on a boundary
    // already and stays.
    const qint64 address = (end + 4095) / 4096 * 4096;
    // The table is measured with the entry about to be added, which is why it is count + 1.
    const qint64 tableEnd = qint64(FileTableCopy) + FileSystemTableHeadSize + FileSystemEntrySize * (count + 1);
    // The controller protocol reads four files of a table.
    if (count >= 4 || tableEnd > qint64(system.size()) || address + FProjectSource.size() > FMemory.UserFlashSize()) {
        FOutput(QStringLiteral("No room for the project source beside the image"));
        return;
    }
    std::copy(FProjectSource.begin(), FProjectSource.end(), FMemory.WritableUserFlash() + address);
    quint8 *entry = table + FileSystemTableHeadSize + FileSystemEntrySize * count;
    // The loop above reads these same fields: the 0 that marks a source, the address at 4 and the
    // size at 8. A later TakeFileTable copies the image's table afresh or has a new one built, so
    // entries do not pile up over the boots.
    PutLittleEndian16(entry, 0);
    PutLittleEndian16(entry + 2, 0xFFFF);
    PutLittleEndian32(entry + 4, quint32(address));
    PutLittleEndian32(entry + 8, quint32(FProjectSource.size()));
    PutLittleEndian32(entry + 12, 0xFFFFFFFF);
    PutLittleEndian16(entry + 16, 0);
    PutLittleEndian16(entry + 18, 0xFFFF);
    PutLittleEndian16(table + FileSystemCountField, quint16(count + 1));
}

void TSimController::StartMemory()
{
    SimSram::RemoveStaleTemporaries(FSramPath);
    QString why;
    const SimSram::TLoaded loaded = SimSram::Load(FSramPath, FMemory.DataMemory(), why);
    // Whatever Load left in memory after a failure is overwritten by the defaults. FCold stays
    // set, because the image's list of BOOLs is read only in Boot, which then fills the defaults
    // again with that list at hand.
    FCold = loaded != SimSram::TLoaded::Restored;
    if (FCold)
        FillDefaults(0, qint64(FMemory.DataMemory().size()));
    if (loaded == SimSram::TLoaded::Refused)
        KeepRefusedSram(why);
    else
        FOutput(FCold ? QStringLiteral("Cold start") : QStringLiteral("Memory restored from %1").arg(FSramPath));
}

// The refused file is moved aside, so that the memory saved at the end
// does not replace what the user may still want (a newer simulator's, a
// file to mend).
void TSimController::KeepRefusedSram(const QString &why)
{
    const QString kept = FSramPath + QStringLiteral(".damaged");
    // QFile::rename does not replace an existing file, so a file kept earlier has to go first.
    QFile::remove(kept);
    const QString told = QStringLiteral("Memory file %1 not restored (%2): cold start").arg(FSramPath, why);
    if (QFile::rename(FSramPath, kept))
        FOutput(told + QStringLiteral("; the file is kept as %1").arg(kept));
    else
        FOutput(told + QStringLiteral("; it could not be kept aside"));
}

// A type's default in this controller's encoding: zero for numbers, times,
// dates and string lengths, but FALSE is 0xFF, so every BOOL byte the image
// and the family know of gets that. The devices' and the system's areas keep
// 0xFF: a digital point is FALSE there, whatever else lies beside it.
void TSimController::FillDefaults(qint64 first, qint64 end)
{
    // The range runs from first up to but not including end, and is cut to the size of data
    // memory. An empty range changes nothing.
    std::vector<quint8> &data = FMemory.DataMemory();
    end = std::min<qint64>(end, qint64(data.size()));
    if (first >= end)
        return;
    TDataLayout layout;
    // Without a layout the typed part starts at the end of memory, so every byte of the range gets
    // 0xFF.
    layout.TypedFrom = qint64(data.size());
    if (FLayout)
        layout = FLayout();
    for (qint64 i = first; i < end; ++i)
        data[size_t(i)] = i < layout.TypedFrom ? 0xFF : 0x00;
    // Only the part of a BOOL range inside the fill range is written: BOOLs from 100 to 110 and a
    // fill from 105 to 200 touch 105 to 109. This must follow the loop above, which has just
    // zeroed the typed bytes.
    for (const auto &[from, to] : layout.Booleans)
        for (qint64 i = std::max(from, first); i < std::min(to, end); ++i)
            data[size_t(i)] = 0xFF;
    for (const quint16 address : FUsedBooleans)
        if (address >= first && address < end)
            data[address] = 0xFF;
}

bool TSimController::SaveSram()
{
    // With no path there is nothing to keep, and that counts as success.
    if (FSramPath.isEmpty())
        return true;
    const bool saved = SimSram::Save(FSramPath, FMemory.DataMemory());
    FOutput(saved ? QStringLiteral("Memory saved to %1").arg(FSramPath)
                  : QStringLiteral("Cannot save memory to %1").arg(FSramPath));
    return saved;
}

// An image of megabytes takes a while to checksum, and a reset or a RUN
// request of an unchanged flash would do it each time: the verdict is kept
// until flash changes.
bool TSimController::CheckImage(quint32 &length)
{
    if (FCheckedFlash != FMemory.FlashChanges()) {
        FCheckedFlash = FMemory.FlashChanges();
        FImageSound = VerifyImage(FImageLength);
    }
    // The length is handed out with a bad verdict too, and means nothing then.
    length = FImageLength;
    return FImageSound;
}

bool TSimController::VerifyImage(quint32 &length) const
{
    // The length is tested before the checksum reads that many bytes. It must cover at least the
    // main table, so that after a good verdict the table's fields can be read without another
    // test.
    const quint8 *flash = FMemory.UserFlash();
    length = LittleEndian32(flash);
    if (length < quint32(MainTableSize) || qint64(length) > FMemory.UserFlashSize() - ImageFileHeaderSize)
        return false;
    return BufferCRC32(flash + ImageFileHeaderSize, length) == LittleEndian32(flash + 4);
}

// Starts the image in user flash. The running state is dropped first, so that both early returns
// leave the controller in PROG with no modules. FCold and FBoots change only once the image has
// passed its checks, so a failed attempt neither uses up the cold start nor counts as the first
// boot.
void TSimController::Boot()
{
    FOnlineImage.clear();
    FRunning = false;
    FSecurityMode = false;
    // ReadRack sets only the slots it finds and appends the module ids, so what the last image
    // left must be cleared here.
    FSlots.fill(EmptySlot);
    FModuleIds.clear();
    quint32 length = 0;
    if (!CheckImage(length)) {
        FOutput(QStringLiteral("No valid image in user flash: waiting in PROG"));
        return;
    }
    const quint8 *image = FMemory.UserFlash() + ImageFileHeaderSize;
    quint32 offset = 0;
    // All four are tested before anything is taken from the image. The last one reaches 4 bytes
    // past its field, because ReadRack reads the 32-bit rack offset there without a test of its
    // own.
    if (!Section(image, length, ProjectNameAddress, ProjectNameTextSize, offset) ||
        !Section(image, length, FileSystemTableAddress, FileSystemTableHeadSize, offset) ||
        !Section(image, length, GlobalsInitializationAddress, GlobalsHeadSize, offset) ||
        !Section(image, length, HardwareTableAddress, HardwareRackSectionField + 4, offset)) {
        FOutput(QStringLiteral("The image's main table points outside the image: waiting in PROG"));
        return;
    }
    TakeIdentity(FMemory.UserFlash());
    TakeFileTable(image, length);

    // A cold start gives every variable its type's default; a warm one keeps
    // what the memory file restored. Either way the inputs are the plant's,
    // not memory: at the first boot they start at their defaults too. Then
    // every variable the image initialises (all but the retained ones)
    // takes its value.
    ReadUsedBooleans(image, length);
    // Read before FBoots is raised below. On a warm first boot only the range of the inputs is
    // filled, and the restored rest is left alone.
    const bool first = FBoots == 0;
    if (FCold)
        FillDefaults(0, qint64(FMemory.DataMemory().size()));
    else if (first)
        FillDefaults(FMemory.Inputs().First(), FMemory.Inputs().End());
    FCold = false;
    // The checks above left the hardware table's offset in here, so the place of the globals is
    // looked up again. The records go in after the defaults, which would otherwise overwrite them.
    Section(image, length, GlobalsInitializationAddress, GlobalsHeadSize, offset);
    ApplyRecords(image + offset + GlobalsHeadSize, qint64(length) - offset - GlobalsHeadSize,
                 LittleEndian16(image + offset + GlobalsCountField), true);
    ReadRack(image, length, FSlots, FModuleIds);
    // A later boot (a reset, a download, an online change) keeps the
    // plant's inputs as they are.
    FMemory.Inputs().SetForcible(FUsedBooleans);
    if (first)
        FMemory.Inputs().Reset();
    else
        FMemory.Inputs().ToProgram();
    ++FBoots;
    // With the key in PROG the boot is complete but for running: a run request can start the
    // program once the key is turned.
    FRunning = !FKeyInProg;
    FOutput(QStringLiteral("Booted \"%1\", checksum %2: %3")
                .arg(FProjectName)
                .arg(FChecksum, 8, 16, QLatin1Char('0'))
                .arg(FRunning ? QStringLiteral("RUN") : QStringLiteral("PROG (key)")));
}

// Copies the image's file table to system memory and points to it, or marks the table absent. The
// image is passed without its file header.
void TSimController::TakeFileTable(const quint8 *image, quint32 length)
{
    quint32 offset = 0;
    quint8 *pointer = FMemory.System().data() + MemoryMap::FileTablePointer;
    // Boot has tested this already, but an online change being saved has only had its length and
    // checksum checked.
    if (!Section(image, length, FileSystemTableAddress, FileSystemTableHeadSize, offset)) {
        PutLittleEndian32(pointer, AbsentAddress);
        return;
    }
    // The table's size depends on its own count, so it needs a second test once the head is known
    // to lie inside the image.
    const qint64 tableSize =
        FileSystemTableHeadSize + qint64(FileSystemEntrySize) * LittleEndian16(image + offset + FileSystemCountField);
    if (qint64(offset) + tableSize <= qint64(length)) {
        std::copy(image + offset, image + offset + tableSize, FMemory.System().data() + FileTableCopy);
        PutLittleEndian32(pointer, FileTableCopy);
    } else {
        PutLittleEndian32(pointer, AbsentAddress);
    }
    // Also called when the table runs past the image's end: the absent pointer then makes it build
    // a table of its own.
    ServeProjectSource(length);
}

// Takes over the version and date of a firmware recorded in flash before the reset. Two words
// after it give its size and checksum, and a text in data memory gives marker, version and date.
// If one of them does not fit, the identity stays as it was.
void TSimController::AdoptFirmware()
{
    constexpr quint32 FirmwareWords = MemoryMap::Flash + 0xFFFF8; // size, then checksum
    constexpr quint32 FirmwareText = MemoryMap::SRAM + 0x1718;    // marker, then "version date "
    constexpr int TextRoom = 32;
    const TSimMemory &memory = FMemory;
    const quint8 *words = memory.At(TSimMemory::kFlash, FirmwareWords, 8);
    const quint8 *text = memory.At(TSimMemory::kData, FirmwareText, 4 + TextRoom);
    if (!words || !text || LittleEndian32(text) != 0x00140014)
        return;
    const quint32 size = LittleEndian32(words);
    // The largest size allowed ends just where the size and checksum words begin, so the checksum
    // never covers itself.
    const quint8 *firmware =
        size > 0 && size <= 0xFFFF8 ? memory.At(TSimMemory::kFlash, MemoryMap::Flash, size) : nullptr;
    if (!firmware || BufferCRC32(firmware, size) != LittleEndian32(words + 4))
        return;
    const QStringList parts =
        QString::fromLatin1(reinterpret_cast<const char *>(text + 4), TextRoom).split(QLatin1Char(' '));
    if (parts.size() < 2 || parts[1].size() != 8)
        return;
    // The tools send the first ten characters of the file's name: "BF", the
    // CPU code, the silicon digit and the release.
    const QString release = parts[0].size() > 5 ? parts[0].mid(5, 5) : parts[0];
    // The release is characters 6 to 10 of the first part: "ABCDE12345" gives "12345", while a
    // part of five characters or fewer is used whole. Padded to five, the text is 5 + 5 + 1 + 8 =
    // 19 characters long.
    const QString firmwareText =
        QStringLiteral("K7SIM") + release.leftJustified(5, QLatin1Char(' ')) + QLatin1Char(' ') + parts[1];
    FIdentity.Firmware = firmwareText;
    // Taken once: the next reset boots it without recording it again.
    std::fill_n(FMemory.At(TSimMemory::kData, FirmwareText, 4), 4, quint8(0xFF));
    FOutput(QStringLiteral("Firmware %1 of %2 recorded, %3 bytes").arg(release, parts[1]).arg(size));
}

// Takes the image with its file header, unlike TakeFileTable. The checksum comes from the header
// and is not computed here, and the project name stays as it was when the image's name section
// lies outside the image.
void TSimController::TakeIdentity(const quint8 *imageFile)
{
    const quint8 *image = imageFile + ImageFileHeaderSize;
    quint32 offset = 0;
    if (Section(image, LittleEndian32(imageFile), ProjectNameAddress, ProjectNameTextSize, offset))
        FProjectName =
            FromCp1252(QByteArray(reinterpret_cast<const char *>(image + offset), ProjectNameTextSize)).trimmed();
    FChecksum = LittleEndian32(imageFile + 4);
}

// Firmware is taken over whatever the key's position. With the key in PROG nothing is booted, and
// security mode then makes cmdForceRun leave the program stopped; Boot ends that mode.
void TSimController::Reset()
{
    AdoptFirmware();
    if (!FKeyInProg) {
        Boot();
        return;
    }
    FRunning = false;
    FSecurityMode = true;
    FOutput(QStringLiteral("Reset with the key in PROG: security mode"));
}

// Only the running state changes: memory and the loaded program stay, so a run request can start
// it again without a boot.
void TSimController::Stop(const QString &reason)
{
    FRunning = false;
    FOutput(QStringLiteral("Program stopped: %1: PROG").arg(reason));
}

// The image the controller works from, without its header, or null when user flash holds no sound
// one. An online change goes first. The length is the one in the header, since the vector may also
// hold files after the image. The pointer is good only until that image is replaced or cleared.
const quint8 *TSimController::Image(quint32 &length)
{
    if (!FOnlineImage.empty()) {
        length = LittleEndian32(FOnlineImage.data());
        return FOnlineImage.data() + ImageFileHeaderSize;
    }
    if (!CheckImage(length))
        return nullptr;
    return FMemory.UserFlash() + ImageFileHeaderSize;
}

void TSimController::ReadRack(const quint8 *image, quint32 length, std::array<quint16, 32> &slotWords,
                              std::vector<quint8> &moduleIds)
{
    // Both callers have tested that the hardware table lies inside the image up to and including
    // this field. The rack offset read from it is tested anew for each record instead, and the
    // walk ends at the 0xFFFF word, at the image's end or after 64 records.
    const quint32 hardware = LittleEndian32(image + HardwareTableAddress);
    quint32 rack = LittleEndian32(image + hardware + HardwareRackSectionField);
    for (int records = 0; records < 64 && qint64(rack) + RackRecordSize <= qint64(length); ++records) {
        if (LittleEndian16(image + rack) == 0xFFFF)
            break;
        const quint8 *record = image + rack;
        const int chassis = record[2];
        const int slot = record[3];
        // Each chassis has 16 places: chassis 2, slot 3 goes to index 16 + 3 = 19. A record
        // outside this range fills no slot, but its module id is still taken.
        if (chassis >= 1 && chassis <= 2 && slot <= 15)
            slotWords[size_t((chassis - 1) * 16 + slot)] = quint16(record[0] | record[1] << 8);
        moduleIds.push_back(record[5]);
        rack += RackRecordSize;
    }
}

bool TSimController::HasModule(quint8 id)
{
    // A module set as absent is missing even when the racks list it, so this test comes first.
    if (FAbsentModules.contains(id))
        return false;
    if (std::find(FModuleIds.begin(), FModuleIds.end(), id) != FModuleIds.end())
        return true;
    // A download sends the modules their configurations before its image
    // boots: the racks of the image user flash holds now are the
    // controller's too, even on a first download.
    quint32 length = 0;
    quint32 offset = 0;
    if (!CheckImage(length))
        return false;
    const quint8 *image = FMemory.UserFlash() + ImageFileHeaderSize;
    if (!Section(image, length, HardwareTableAddress, HardwareRackSectionField + 4, offset))
        return false;
    // Read into locals, so that asking for a module does not change the racks of the booted image.
    std::array<quint16, 32> slotWords{};
    std::vector<quint8> ids;
    ReadRack(image, length, slotWords, ids);
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void TSimController::ReadUsedBooleans(const quint8 *image, quint32 length)
{
    // Cleared before the tests, so an image without a list leaves no address of the previous one.
    FUsedBooleans.clear();
    const quint32 used = LittleEndian32(image + UsedBooleanAddress);
    if (used == AbsentAddress || quint64(used) + 4 > length)
        return;
    const int count = LittleEndian16(image + used + 2);
    // Entry i ends at 6 + 2 * i from the list's start: the first takes bytes 4 and 5. A count
    // larger than the image can hold stops at the last whole entry.
    for (int i = 0; i < count && quint64(used) + 6 + 2 * quint64(i) <= length; ++i)
        FUsedBooleans.insert(LittleEndian16(image + used + 4 + 2 * i));
}

// Follows a change of the running program outside Boot, so that the inputs know the BOOLs of the
// program that runs now. When no sound image is found, the previous set is passed on again.
void TSimController::ReadRunningBooleans()
{
    quint32 length = 0;
    if (const quint8 *image = Image(length))
        ReadUsedBooleans(image, length);
    FMemory.Inputs().SetForcible(FUsedBooleans);
}

// Initial-value records: address and count (16 bits each), the bytes, and in
// the image a pad byte after an odd count. Records that do not lie wholly
// inside what was given or inside data memory are skipped.
void TSimController::ApplyRecords(const quint8 *records, qint64 available, int count, bool padded)
{
    std::vector<quint8> &data = FMemory.DataMemory();
    qint64 position = 0;
    for (int i = 0; i < count && position + 4 <= available; ++i) {
        const quint16 address = LittleEndian16(records + position);
        const quint16 size = LittleEndian16(records + position + 2);
        position += 4;
        // The walk ends here, because the next record cannot be found past one that is cut off. A
        // record that merely falls outside data memory is passed over, and the following ones
        // still apply.
        if (position + size > available)
            return;
        if (qint64(address) + size <= qint64(data.size()))
            std::copy(records + position, records + position + size, data.begin() + address);
        // A record with 3 bytes takes 4 + 3 + 1 = 8 bytes in the image and 7 in an online change,
        // which has no padding.
        position += size + (padded && size % 2 ? 1 : 0);
    }
}

void TSimController::ReadInfo(TPayloadWriter &reply) const
{
    const QByteArray spi = QByteArray("SPI") + FIdentity.SpiId.toLatin1() + " K7SIM";
    const QByteArray firmware = FIdentity.Firmware.toLatin1();
    const QByteArray name = ToCp1252(FProjectName).left(MaxStringLength);
    // The mode is 0 while running, 2 in security mode and 1 in plain PROG.
    reply.U16(MaxStringLength).U16(FRunning ? 0 : FSecurityMode ? 2 : 1).U32(FChecksum);
    // The texts vary in length, so each ends with a zero byte that tells the peer where the next
    // begins.
    for (const QByteArray &text : {spi, firmware, name})
        reply.Bytes(text.constData(), text.size()).U8(0);
    const quint8 versions[3] = {1, 1, 0}; // silicon 1, hardware 1 (least significant first)
    reply.Bytes(versions, 3);
}

// Carries out the commands that change memory or flash and returns the status byte. In each case
// the place is looked up before anything is written, so a refused request changes nothing.
quint8 TSimController::Write(quint8 command, const quint8 *p, int n)
{
    // The two commands with data read their length at p + 4 before they can test n, so six bytes
    // must be there.
    if (n < 6)
        return psInvalidQuantity;
    switch (command) {
    case cmdWriteBlock: {
        const quint16 length = BigEndian16(p + 4);
        // Four bytes of data make a payload of 4 + 2 + 4 = 10; a request with more or fewer bytes
        // than it announces is refused.
        if (n != 6 + length)
            return psInvalidQuantity;
        quint8 *target = FMemory.At(TSimMemory::kData, BigEndian32(p), length);
        if (!target)
            return psInvalidAddress;
        // The two calls enclose the copy and come after the address test, so they are not made for
        // a write that is refused.
        FMemory.BeforeWrite(BigEndian32(p), length);
        std::copy(p + 6, p + 6 + length, target);
        FMemory.NoteWrite(BigEndian32(p), length);
        return psDone;
    }
    case cmdEraseBlock:
    case cmdEraseSector:
        if (n != 8)
            return psInvalidQuantity;
        return FMemory.Erase(BigEndian32(p), BigEndian32(p + 4),
                             command == cmdEraseBlock ? TSimMemory::BlockSize : TSimMemory::SectorSize)
                   ? psDone
                   : psFlashErasing;
    case cmdRecordFlash: { // the communication buffer into flash
        if (n != 12)
            return psInvalidQuantity;
        // The payload is source, target and length, 4 bytes each. Both ends are looked up for the
        // full length before the first byte is copied.
        const quint32 length = BigEndian32(p + 8);
        const quint8 *source = FMemory.At(TSimMemory::kData, BigEndian32(p), length);
        const quint32 target = BigEndian32(p + 4);
        quint8 *flash = target >= MemoryMap::Flash ? FMemory.At(TSimMemory::kFlash, target, length) : nullptr;
        if (!source || !flash)
            return psFlashWriting;
        std::copy(source, source + length, flash);
        return psDone;
    }
    // Like cmdRecordFlash, but the bytes come in the request itself and data memory is not
    // involved.
    case cmdWriteDirect: {
        const quint16 length = BigEndian16(p + 4);
        if (n != 6 + length)
            return psInvalidQuantity;
        const quint32 target = BigEndian32(p);
        quint8 *flash = target >= MemoryMap::Flash ? FMemory.At(TSimMemory::kFlash, target, length) : nullptr;
        if (!flash)
            return psFlashWriting;
        std::copy(p + 6, p + 6 + length, flash);
        return psDone;
    }
    case cmdFillBlock: {
        if (n != 9)
            return psInvalidQuantity;
        // The length has 32 bits here, for the request carries a single value and not the data: 4
        // + 4 + 1 = 9 bytes.
        const quint32 length = BigEndian32(p + 4);
        quint8 *target = FMemory.At(TSimMemory::kData, BigEndian32(p), length);
        if (!target)
            return psInvalidAddress;
        FMemory.BeforeWrite(BigEndian32(p), length);
        std::fill(target, target + length, p[8]);
        FMemory.NoteWrite(BigEndian32(p), length);
        return psDone;
    }
    }
    return psInvalidAddress;
}

quint8 TSimController::ConfigureModule(const quint8 *p)
{
    const quint8 id = p[4];
    if (!HasModule(id))
        return psSlaveNotFound;
    // The size comes in units of 128 bytes: 3 means 384, and the largest, 255, means 32640. The
    // bytes must already lie in data memory, written there by earlier requests.
    const quint32 length = quint32(p[6]) * 128;
    const quint8 *staged = FMemory.At(TSimMemory::kData, BigEndian32(p), length);
    if (!staged)
        return psInvalidAddress;
    FOutput(QStringLiteral("Module %1 took its configuration: %2 bytes").arg(id).arg(length));
    // Without a folder the configuration is accepted but not kept.
    if (FModulesFolder.isEmpty())
        return psDone;
    // QSaveFile replaces the old file only on commit, so a failed write leaves the earlier
    // configuration whole. The failure is told in the output only; the peer still gets psDone.
    QSaveFile file(FModulesFolder + QStringLiteral("/module%1.bin").arg(id));
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char *>(staged), length) != qint64(length) || !file.commit())
        FOutput(QStringLiteral("Cannot keep the configuration of module %1 in %2").arg(id).arg(FModulesFolder));
    return psDone;
}

// The payload's length tells the two requests apart: 7 bytes bring a configuration, 8 bytes ask
// for a slave by its address.
quint8 TSimController::Slave(const quint8 *p, int n)
{
    if (n == 7) // a configuration for the module of that selection jumper
        return ConfigureModule(p);
    if (n != 8)
        return psInvalidQuantity;
    // Firmware: the slave is its chip-select address.
    const quint16 cs = BigEndian16(p + 6);
    // The address is the slot's index times 0x800: chassis 2, slot 3 has index 19 and so 0x9800.
    // The last index, 31, gives 0xF800, which still fits the 16 bits.
    bool present = false;
    for (size_t i = 0; i < FSlots.size(); ++i)
        present = present || (FSlots[i] != EmptySlot && quint32(i) * 0x800 == cs);
    return present ? psDone : psSlaveNotFound;
}

// An online change runs at once, over the memory as it is and with the
// states of the blocks it keeps; saving writes it into user flash, which
// it then runs from at the next boot; cancelling runs the user flash's
// program again, also over the memory as it is.
quint8 TSimController::Online(quint8 command, const quint8 *p, int n)
{
    if (command == cmdRunOnline)
        return RunOnline(p, n);
    // With no online change there is nothing to save or cancel, and either request is answered as
    // done.
    if (FOnlineImage.empty())
        return psDone;
    if (command == cmdSaveOnline) {
        if (qint64(FOnlineImage.size()) > FMemory.UserFlashSize())
            return psFlashWriting;
        // The vector starts with the header, so it is copied to the start of user flash as it
        // stands. It is not cleared: Image goes on giving it until the next boot or a cancel.
        std::copy(FOnlineImage.begin(), FOnlineImage.end(), FMemory.WritableUserFlash());
        // The image kept now lists the files it placed after itself.
        TakeFileTable(FOnlineImage.data() + ImageFileHeaderSize, LittleEndian32(FOnlineImage.data()));
        FOutput(QStringLiteral("Online change saved to user flash"));
        return psDone;
    }
    // Must come before ReadRunningBooleans, which would otherwise still find the online image.
    // FOnlineChanges rises here as in RunOnline, but not on saving, where the running program
    // stays the same.
    FOnlineImage.clear();
    ++FOnlineChanges;
    TakeIdentity(FMemory.UserFlash());
    ReadRunningBooleans();
    FOutput(QStringLiteral("Online change cancelled: the program in user flash runs again"));
    return psDone;
}

// The changed image (length, checksum, image) waits in the communication
// buffer; the request carries its length and the new variables' values.
quint8 TSimController::RunOnline(const quint8 *p, int n)
{
    // The first word counts the payload without 2 of its bytes: a request with no values has 12
    // bytes and must say 10.
    if (n < 12 || qint64(BigEndian32(p)) != n - 2)
        return psInvalidQuantity;
    const quint32 length = BigEndian32(p + 8);
    const quint8 *staged = FMemory.At(TSimMemory::kData, BigEndian32(p + 4), length);
    // The header must be there before its length and checksum are read from it.
    if (!staged || length < quint32(ImageFileHeaderSize))
        return psInvalidAddress;
    const quint32 imageLength = LittleEndian32(staged);
    // The order matters: the image must be known to fit the staged bytes before the checksum reads
    // them. The staged length may be larger, since files can follow the image.
    if (imageLength < quint32(MainTableSize) || quint64(imageLength) + ImageFileHeaderSize > length ||
        BufferCRC32(staged + ImageFileHeaderSize, imageLength) != LittleEndian32(staged + 4))
        return psInvalidQuantity;
    // A copy is needed, as later requests may write over the buffer. Every check lies above this
    // line, so a refused change leaves the running program as it was.
    FOnlineImage.assign(staged, staged + length);
    TakeIdentity(FOnlineImage.data());
    const quint8 *stream = p + 12;
    const int streamLength = n - 12;
    // The count of the records stands at 2 and the first record at 4; a shorter stream carries no
    // values.
    if (streamLength >= 4)
        ApplyRecords(stream + 4, streamLength - 4, LittleEndian16(stream + 2), false);
    ++FOnlineChanges;
    ReadRunningBooleans();
    FOutput(QStringLiteral("Online change running, checksum %1").arg(FChecksum, 8, 16, QLatin1Char('0')));
    return psDone;
}

// Answers one frame, with the command at 2 and the payload from 3 on; n is the payload's length. A
// read of the wrong size and an unknown command get no reply at all, while the other commands
// report trouble, if at all, in the reply.
TSimController::TOutcome TSimController::Handle(const quint8 *frame, int length, TPayloadWriter &reply)
{
    const quint8 command = frame[2];
    const quint8 *p = frame + 3;
    const int n = length - FrameCodec::Overhead;
    switch (command) {
    case cmdReadBlock:
    case cmdReadFlash:
    case cmdReadBlockEx: {
        if (n != 6)
            return oNoReply;
        const quint32 address = BigEndian32(p);
        const quint16 count = BigEndian16(p + 4);
        const quint8 *source =
            std::as_const(FMemory).At(command == cmdReadFlash ? TSimMemory::kFlash : TSimMemory::kData, address, count);
        // The address is repeated ahead of the count, in a refused read too, so the reply keeps
        // its form.
        if (command == cmdReadBlockEx)
            reply.U32(address);
        // A read outside memory or of more than 512 bytes is answered with a count of 0 and no
        // data.
        if (!source || count > 512) {
            reply.U16(0);
            return oReply;
        }
        reply.U16(count).Bytes(source, count);
        return oReply;
    }
    case cmdWriteBlock:
    case cmdEraseBlock:
    case cmdEraseSector:
    case cmdRecordFlash:
    case cmdWriteDirect:
    case cmdFillBlock:
        reply.U8(Write(command, p, n));
        return oReply;
    case cmdForcePrg:
        FRunning = false;
        reply.U8(psDone);
        return oReply;
    case cmdForceRun: {
        quint32 imageLength = 0;
        // Run needs the key out of PROG, no security mode and a sound image in user flash. The
        // reply is psDone in any case; the mode that results shows in ReadInfo.
        FRunning = !FKeyInProg && !FSecurityMode && CheckImage(imageLength);
        reply.U8(psDone);
        return oReply;
    }
    case cmdReadInfo:
        ReadInfo(reply);
        return oReply;
    case cmdSetDateTime: {
        if (n == 7) {
            // Months count from 0 in the protocol and from 1 in QDate: day 5, month 0, year 2024
            // is 5 January 2024. Only the offset from the host's clock is kept, and an invalid
            // date leaves it alone.
            const QDateTime target(QDate(BigEndian16(p + 2), p[1] + 1, p[0]), QTime(p[4], p[5], p[6]));
            if (target.isValid())
                FClockOffset = QDateTime::currentDateTime().secsTo(target);
        }
        reply.U8(psDone);
        return oReply;
    }
    case cmdFlashConfig:
        reply.U16(TSimMemory::FlashSizeLog2);
        reply.U16((1u << TSimMemory::FlashSizeLog2) / TSimMemory::SectorSize / 2);
        reply.U16((1u << TSimMemory::FlashSizeLog2) / TSimMemory::BlockSize / 2);
        return oReply;
    case cmdForceReset:
        Reset();
        reply.U8(psDone);
        return oReply;
    case cmdShutDown:
        // Memory is saved before the caller learns of the shutdown, and no reply is written.
        SaveSram();
        return oShutDown;
    case cmdGetDateTime: {
        // The offset is added to the host's clock at each request, so the time that was set keeps
        // running.
        const QDateTime now = QDateTime::currentDateTime().addSecs(FClockOffset);
        reply.U8(quint32(now.date().day())).U8(quint32(now.date().month() - 1)).U16(quint32(now.date().year()));
        reply.U8(quint32(now.time().hour())).U8(quint32(now.time().minute())).U8(quint32(now.time().second()));
        return oReply;
    }
    case cmdSlave:
        reply.U8(Slave(p, n));
        return oReply;
    case cmdRunOnline:
    case cmdSaveOnline:
    case cmdCancelOnline:
        reply.U8(Online(command, p, n));
        return oReply;
    case cmdEnableForce:
        // A payload of another length leaves forcing as it was, and is still answered as done.
        if (n == 4)
            FForcing = BigEndian32(p) == ForcingOn;
        FMemory.Inputs().SetForcing(FForcing);
        reply.U8(psDone);
        return oReply;
    case cmdGetHardware:
        // For 32 slots this is 7 + 64 = 71.
        reply.U16(7 + 2 * quint32(FSlots.size()));
        // Plugged racks, when set, are reported in place of those the booted image describes. Each
        // word goes low byte first, and an empty slot goes as two bytes of 0xFF.
        for (quint16 word : FPluggedRacks ? *FPluggedRacks : FSlots)
            reply.U8(word & 0xFF).U8(word >> 8);
        return oReply;
    }
    return oNoReply;
}
