/*
 * Turns an IEC direct address into the protocol address and value kind of a simulator variable.
 * Resolve chooses by the text's form: memory variables go to ResolveUser, which sums the lengths
 * of the family's groups up to the right one, and I/O points go to ResolvePoint, which needs only
 * slot and point numbers. The user-area walk starts from an information block that is located and
 * checked in flash again at each call. UserArea and ResolveUser must walk the groups alike, or
 * their addresses drift apart.
 */
#include "scripts/SimAddresses.h"

#include "SimFamily.h"
#include "SimMemory.h"
#include "build/image/ImageLayout.h"
#include "comm/frame/PayloadWriter.h"
#include "comm/protocol/MemoryDevice.h"
#include "model/checksum/Crc32.h"

#include <QRegularExpression>

namespace {

constexpr quint32 SlotImageSize = 32;
constexpr int SlotsPerChassis = 16;

// Where the user-area information keeps each group's variable count.
struct TCountField {
    const char *Prefix;
    int Offset;
};
constexpr TCountField CountFields[] = {{"%MX", 10}, {"%MW", 14}, {"%MD", 16}, {"%MT", 18}, {"%MR", 20}, {"%MA", 22}};

// The booted image's user-area information (24 bytes), or nullptr when the
// image has none or it is damaged.
const quint8 *UserAreaInfo(TSimMemory &memory)
{
    using namespace ImageLayout;
    const quint8 *flash = memory.UserFlash();
    const quint32 length = LittleEndian32(flash);
    // The lower bound comes before the main table is read below; the 64-bit comparison keeps a
    // huge length from wrapping.
    if (length < MainTableSize || qint64(length) > memory.UserFlashSize() - ImageFileHeaderSize)
        return nullptr;
    const quint8 *image = flash + ImageFileHeaderSize;
    const quint32 offset = LittleEndian32(image + UserAreaInfoAddress);
    // Widened before the sum: in 32 bits an offset of 0xFFFFFFF0 plus 24 would wrap to 8 and pass.
    if (offset == AbsentAddress || qint64(offset) + UserAreaInfoSize > qint64(length))
        return nullptr;
    const quint8 *info = image + offset;
    // The first four bytes hold the CRC of the other twenty.
    return BufferCRC32(info + 4, UserAreaInfoSize - 4) == LittleEndian32(info) ? info : nullptr;
}

// The group's length in bytes: its count in the image's information when
// it is listed there, else the family's length.
qint64 GroupLength(const TSimUserSet &set, const quint8 *info)
{
    // A %MW count of 100 with two-byte variables gives 200 bytes; a prefix missing from the table,
    // such as %MB, takes the family's length.
    for (const TCountField &field : CountFields)
        if (set.Prefix == QLatin1String(field.Prefix))
            return qint64(LittleEndian16(info + field.Offset)) * set.VarLength;
    return set.Length;
}

TSimValueKind KindOf(const TSimUserSet &set)
{
    if (set.VarLength == 1)
        return set.FirstType == QLatin1String("BOOL") && set.Prefix == QLatin1String("%MX") ? svkBool : svkByte;
    if (set.VarLength == 2)
        return svkInt;
    return set.FirstType == QLatin1String("REAL") ? svkReal : svkDint;
}

bool Fail(QString &error, const QString &text)
{
    error = text;
    return false;
}

} // namespace

// The family is kept by reference and must outlive this object. A build_config that is not a
// number becomes 0, which matches neither numbering, so ResolvePoint then refuses its points.
TSimAddresses::TSimAddresses(const TSimFamily &family)
    : FFamily(family), FBuildConfig(family.Property(QStringLiteral("build_config"), QStringLiteral("1")).toInt()),
      FInputs(family.InputsAddress()), FOutputs(family.OutputsAddress())
{
}

bool TSimAddresses::Resolve(const QString &iec, TSimMemory &memory, TSimVariable &variable, QString &error) const
{
    static const QRegularExpression memoryForm(QStringLiteral("^(%M[A-Z])([0-9]+)$"));
    static const QRegularExpression pointForm(QStringLiteral("^%([IQ])X?([0-9A-F.]+)$"));
    const QString text = iec.trimmed().toUpper();
    if (const QRegularExpressionMatch match = memoryForm.match(text); match.hasMatch())
        return ResolveUser(match.captured(1), match.captured(2), memory, variable, error);
    if (const QRegularExpressionMatch match = pointForm.match(text); match.hasMatch())
        return ResolvePoint(match.captured(1), match.captured(2), variable, error);
    return Fail(error,
                QStringLiteral("%1 is not a memory variable (%MX, %MW, %MD...) nor a digital I/O point").arg(iec));
}

// The start and the half-open ranges are offsets without MemoryMap::SRAM, which ResolveUser adds
// to its own result. Ranges are appended to whatever the vector already holds.
bool TSimAddresses::UserArea(TSimMemory &memory, qint64 &first, std::vector<std::pair<qint64, qint64>> &booleans) const
{
    const quint8 *info = UserAreaInfo(memory);
    if (!info)
        return false;
    first = LittleEndian16(info + 8);
    qint64 address = first;
    for (const TSimUserSet &set : FFamily.UserSets()) {
        const qint64 length = GroupLength(set, info);
        if (KindOf(set) == svkBool)
            booleans.emplace_back(address, address + length);
        address += length;
    }
    return true;
}

bool TSimAddresses::ResolveUser(const QString &prefix, const QString &number, TSimMemory &memory,
                                TSimVariable &variable, QString &error) const
{
    const quint8 *info = UserAreaInfo(memory);
    if (!info)
        return Fail(error, QStringLiteral("The booted image has no user-area information"));
    qint64 address = LittleEndian16(info + 8);
    for (const TSimUserSet &set : FFamily.UserSets()) {
        const qint64 length = GroupLength(set, info);
        if (set.Prefix == prefix) {
            bool ok = false;
            const qint64 index = number.toLongLong(&ok);
            if (!ok || index < 1)
                return Fail(error, QStringLiteral("%1%2 does not exist: the first is %1%3").arg(prefix, number).arg(1));
            if (index > length / set.VarLength)
                return Fail(error, QStringLiteral("%1%2 is past the end of its group").arg(prefix, number));
            // With a 64-byte group before it, %MW3 lies at the area's start plus 64 plus (3 - 1) *
            // 2, that is 68 bytes in.
            variable.Address = MemoryMap::SRAM + quint32(address + (index - 1) * set.VarLength);
            variable.Kind = KindOf(set);
            return true;
        }
        address += length;
    }
    return Fail(error, QStringLiteral("The user area has no group %1").arg(prefix));
}

bool TSimAddresses::ResolvePoint(const QString &prefix, const QString &place, TSimVariable &variable,
                                 QString &error) const
{
    const QStringList parts = place.split(QLatin1Char('.'));
    // The flags start false, so a place with the wrong number of parts for the build configuration
    // fails the common check below.
    bool ok[3] = {false, false, false};
    qint64 slot = -1, point = -1;
    if (FBuildConfig == 1 && parts.size() == 2) {
        slot = parts[0].toLongLong(ok, 10);
        // For %I2.1F the slot is 2 and the point 31, so the byte is 2 * 32 + 31 = 95 past the
        // input base.
        point = parts[1].toLongLong(ok + 1, 16);
        ok[2] = true;
    } else if (FBuildConfig == 2 && parts.size() == 3) {
        const qint64 chassis = parts[0].toLongLong(ok, 10);
        // For %Q2.3.5 the slot index is 16 + 3 - 1 = 18 and the point 4, so the byte is 18 * 32 +
        // 4 = 580 past the output base.
        slot = (chassis - 1) * SlotsPerChassis + parts[1].toLongLong(ok + 1, 10) - 1;
        point = parts[2].toLongLong(ok + 2, 10) - 1;
        // Checked apart from the combined index: slot 0 of chassis 2 would give 15, a valid index
        // that belongs to chassis 1.
        ok[0] = ok[0] && chassis >= 1 && parts[1].toLongLong() >= 1;
    }
    if (!ok[0] || !ok[1] || !ok[2] || slot < 0 || slot >= 2 * SlotsPerChassis || point < 0 || point >= SlotImageSize)
        return Fail(error, QStringLiteral("%%1%2 is not a digital point of this controller").arg(prefix, place));
    const quint32 base = prefix == QLatin1String("I") ? FInputs : FOutputs;
    variable.Address = MemoryMap::SimulationIO + base + quint32(slot) * SlotImageSize + quint32(point);
    variable.Kind = svkBool;
    return true;
}
