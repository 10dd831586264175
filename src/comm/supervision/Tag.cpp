/*
 * Keeps the bytes of one supervised value, turns them into text or an integer by the tag's data
 * type, and queues writes. Frames fill the bytes and Failed under the collection's value lock, and
 * the readers here take that same lock. The user count decides Valid, which Parse checks before
 * giving a tag a place in a frame. Writes go the other way: SetToWriteSize puts the tag in its
 * collection's write list.
 */
#include "comm/supervision/Tag.h"

#include "comm/frame/PayloadWriter.h"
#include "comm/supervision/Tags.h"
#include "model/iec/ElementaryTypes.h"
#include "model/iec/IECDataType.h"
#include "model/iec/Literals.h"
#include "model/services/TextHelpers.h"
#include "model/settings/Settings.h"
#include "platform/Cp1252.h"

#include <QDateTime>
#include <QMutexLocker>
#include <cmath>
#include <cstring>

namespace {

const QString Unknown = QStringLiteral("????");

QString Hex(quint32 value, int digits)
{
    // The digits are a minimum: 255 with 4 digits gives 16#00FF, and a longer number is not cut.
    return QStringLiteral("16#") + QString::number(value, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

QString Binary(quint32 value, int digits)
{
    return QStringLiteral("2#") + IntToBinText(value, digits);
}

// An unsigned or signed number in the view style; `defaultHex` for the bit
// strings WORD and DWORD, shown in hexadecimal unless asked otherwise.
QString Number(qint64 value, quint32 bits, int hexDigits, int width, TTagViewStyle style, bool defaultHex)
{
    // The style picks the base: a WORD of 255 shows as 16#00FF by default and as 255 in
    // tvsDecimal, while an INT of 255 shows as 255 in both.
    switch (style) {
    case tvsHexa:
        return Hex(bits, hexDigits);
    case tvsBinary:
        return Binary(bits, width);
    case tvsDefault:
        if (defaultHex)
            return Hex(bits, hexDigits);
        break;
    case tvsDecimal:
        break;
    }
    return QString::number(value);
}

QString DurationText(quint32 milliseconds)
{
    // Ordered from the largest unit down, since each step passes only its remainder on. 3661005
    // gives 1h_1m_1s_5ms; units with a zero count are left out, so 3600005 gives 1h_5ms.
    static const struct {
        quint32 unit;
        const char *name;
    } parts[] = {{86400000, "d"}, {3600000, "h"}, {60000, "m"}, {1000, "s"}};
    QString text;
    quint32 rest = milliseconds;
    for (const auto &part : parts) {
        const quint32 count = rest / part.unit;
        rest %= part.unit;
        if (count == 0)
            continue;
        if (!text.isEmpty())
            text += QLatin1Char('_');
        text += QString::number(count) + QLatin1String(part.name);
    }
    // No larger unit was used, so the milliseconds are shown even when zero: 0 gives 0ms.
    if (text.isEmpty())
        return QString::number(rest) + QStringLiteral("ms");
    if (rest != 0)
        text += QLatin1Char('_') + QString::number(rest) + QStringLiteral("ms");
    return text;
}

QString TimeOfDayText(quint32 seconds)
{
    // Anything beyond a day is held at 24:00:00; 3725 gives 01:02:05.
    if (seconds > 86400)
        seconds = 86400;
    auto two = [](quint32 v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); };
    return two(seconds / 3600) + QLatin1Char(':') + two(seconds / 60 % 60) + QLatin1Char(':') + two(seconds % 60);
}

} // namespace

// The creator counts as the first user, so a new tag starts valid. Its bytes start as zeros, but
// Failed starts true, so ToString shows the unknown text until a frame delivers.
TTag::TTag(TTags &owner, quint16 address, quint16 size, TMemoryDevice device)
    : Address(address), Size(size), MemDevice(device), FOwner(owner), FValue(size, 0)
{
}

// Put the bytes and ToWriteIndex in place before this call, because the tag stands in the write
// list from here on. Each call adds another entry, even when the tag is already waiting.
void TTag::SetToWriteSize(int size)
{
    FToWriteSize = size;
    FOwner.AddToWriteTag(this);
}

void TTag::IncrementReference()
{
    // A tag that had lost its users becomes valid again but keeps its old bytes and Failed until a
    // frame next delivers to it.
    ++FReferences;
    FValid = true;
}

void TTag::DecrementReference()
{
    if (--FReferences <= 0)
        FValid = false;
}

// Does not look at Failed: after a failed read it still gives the last byte delivered, and 0 for a
// tag of no bytes.
quint8 TTag::FirstByte() const
{
    QMutexLocker lock(&FOwner.ValueLock());
    return FValue.empty() ? 0 : FValue.front();
}

QByteArray TTag::Value() const
{
    QMutexLocker lock(&FOwner.ValueLock());
    return QByteArray(reinterpret_cast<const char *>(FValue.data()), qsizetype(FValue.size()));
}

std::optional<QByteArray> TTag::ReadValue() const
{
    // Failed is tested under the same lock as the copy, so a delivery cannot come between the two.
    QMutexLocker lock(&FOwner.ValueLock());
    if (Failed)
        return std::nullopt;
    return QByteArray(reinterpret_cast<const char *>(FValue.data()), qsizetype(FValue.size()));
}

QString TTag::ToString() const
{
    QMutexLocker lock(&FOwner.ValueLock());
    return ValueText();
}

// Runs with the value lock held by ToString. That lock is not recursive, so calling FirstByte,
// Value or ReadValue from here would deadlock.
QString TTag::ValueText() const
{
    if (Failed || !DataType)
        return Unknown;
    const TElementaryDataType type = DataType->ElementaryDataType();
    const int needed = ElementaryTypeSize(type);
    if (needed == 0 || needed > Size)
        return Unknown;
    // Only as many bytes as the type needs are read (checked above).
    const quint8 *p = FValue.data();
    const quint16 word = needed >= 2 ? LittleEndian16(p) : p[0];
    const quint32 dword = needed == 4 ? LittleEndian32(p) : word;
    switch (type) {
    case edtBool: {
        // Bit 0 is inverted, set meaning FALSE, and a clear bit 6 marks the value as forced: 0x41
        // gives FALSE, 0x40 gives TRUE and 0x00 gives TRUE(f).
        QString text = (p[0] & 1) ? QStringLiteral("FALSE") : QStringLiteral("TRUE");
        if ((p[0] & 0x40) == 0)
            text += QStringLiteral("(f)");
        if (Settings().debug.inspectForcedByte)
            text += QLatin1Char(' ') + QString::number(p[0], 16).toUpper().rightJustified(2, QLatin1Char('0'));
        return text;
    }
    case edtInt:
        return Number(qint16(word), quint32(qint32(qint16(word))), 4, 16, ViewStyle, false);
    case edtUint:
        return Number(word, word, 4, 16, ViewStyle, false);
    case edtWord:
        return Number(word, word, 4, 16, ViewStyle, true);
    case edtByte:
        return Number(p[0], p[0], 2, 8, ViewStyle, false);
    case edtDInt:
        return Number(qint32(dword), dword, 8, 32, ViewStyle, false);
    case edtUDInt:
        return Number(dword, dword, 8, 32, ViewStyle, false);
    case edtDWord:
        return Number(dword, dword, 8, 32, ViewStyle, true);
    case edtReal: {
        float value = 0;
        std::memcpy(&value, &dword, 4);
        // Infinities are shown as NAN too, as only finite values are converted.
        return std::isfinite(value) ? RealToText(double(value)) : QStringLiteral("NAN");
    }
    case edtTime:
        return DurationText(dword);
    case edtTimeOfDay:
        return TimeOfDayText(dword);
    // Seconds from 1970 in a signed number, as dates are written: the dates
    // before 1970 are the negative ones.
    case edtDate:
        // The signed cast makes the earlier dates work: 0xFFFFFFFF is -1 second and gives
        // 1969/12/31.
        return QDateTime::fromSecsSinceEpoch(qint32(dword), Qt::UTC).toString(QStringLiteral("yyyy/MM/dd"));
    case edtDateAndTime:
        return QDateTime::fromSecsSinceEpoch(qint32(dword), Qt::UTC).toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    case edtString: {
        // At most 256 characters, and never past the tag's own bytes.
        const int length = qMin(qMin(int(LittleEndian16(p + 2)), 256), int(Size) - 4);
        QByteArray bytes(reinterpret_cast<const char *>(p + 4), length);
        // The length is the 16-bit number at offset 2 and the characters start at offset 4, so a
        // tag of 20 bytes yields at most 16. A zero byte ends the text earlier.
        const int zero = bytes.indexOf('\0');
        return FromCp1252(zero < 0 ? bytes : bytes.left(zero));
    }
    default:
        return Unknown;
    }
}

// Returns 0 for a failed read, an index out of range or a type not handled below, so a caller
// cannot tell these from a real 0.
qint32 TTag::ToInt(int index) const
{
    QMutexLocker lock(&FOwner.ValueLock());
    if (Failed || !DataType || index < 0)
        return 0;
    const TElementaryDataType type = DataType->ElementaryDataType();
    // Computed in 64 bits so a large index cannot wrap past the check below. With elements of 2
    // bytes, index 3 starts at 6 and needs a tag of at least 8.
    const qint64 start = qint64(index) * DataType->Size;
    const int needed = ElementaryTypeSize(type);
    if (needed == 0 || start + needed > Size)
        return 0;
    const quint8 *p = FValue.data() + start;
    switch (type) {
    case edtBool:
        return (p[0] & 1) ? 0 : 1;
    case edtInt:
        return qint16(LittleEndian16(p));
    case edtUint:
    case edtWord:
        return LittleEndian16(p);
    case edtDInt:
    case edtUDInt:
    case edtDWord:
    case edtTime:
        // Unsigned values above 2147483647 come out negative; 0xFFFFFFFF gives -1.
        return qint32(LittleEndian32(p));
    default:
        return 0;
    }
}
