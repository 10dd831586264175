#include "comm/firmware/IntelHex2Bin.h"

#include "comm/protocol/TransferProgress.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

namespace {

enum TRecordType {
    rtData = 0x00,
    rtEndOfFile = 0x01,
    rtExtendedSegmentAddress = 0x02,
    rtStartSegmentAddress = 0x03,
    rtExtendedLinearAddress = 0x04,
    rtStartLinearAddress = 0x05,
};

// A segment's offsets wrap at 64 KiB.
constexpr quint32 SegmentSize = 0x10000;

// Colon, byte count, offset, record type and checksum around the data.
constexpr int RecordOverhead = 11;

[[noreturn]] void Invalid(const QString &reason, int line)
{
    throw K7Exception(Format(_("Invalid File. %s (line %d)"), {reason, line}));
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The value of `digits` hexadecimal characters at `at` of the record on
// `line`; the text is known to hold them.
quint32 HexField(const QByteArray &text, qsizetype at, int digits, int line)
{
    quint32 value = 0;
    for (int i = 0; i < digits; ++i) {
        const int digit = HexDigit(text[at + i]);
        if (digit < 0)
            Invalid(Format(_("'%s' is not a valid integer value"),
                           {QLatin1Char('$') + QString::fromLatin1(text.mid(at, digits))}),
                    line);
        value = value << 4 | quint32(digit);
    }
    return value;
}

// The data bytes a record of this type holds; -1 for any count.
int CountOfType(int type)
{
    switch (type) {
    case rtEndOfFile:
        return 0;
    case rtExtendedSegmentAddress:
    case rtExtendedLinearAddress:
        return 2;
    case rtStartSegmentAddress:
    case rtStartLinearAddress:
        return 4;
    default:
        return -1;
    }
}

// The longest record: 255 data bytes.
constexpr qsizetype LongestRecord = RecordOverhead + 2 * 255;

// The characters from `at` to the end of its line, as far as a record can
// reach: a record never spans lines.
qsizetype LineLength(const QByteArray &text, qsizetype at)
{
    qsizetype end = at;
    while (end < text.size() && end - at < LongestRecord && text[end] != '\n' && text[end] != '\r')
        ++end;
    return end - at;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Whether the character at `at` ends a line: LF, CR LF or a lone CR.
bool IsLineBreak(const QByteArray &text, qsizetype at)
{
    return text[at] == '\n' || (text[at] == '\r' && (at + 1 == text.size() || text[at + 1] != '\n'));
}

// The start of the text at `at`, up to its line's end, for a message.
QString Excerpt(const QByteArray &text, qsizetype at)
{
    constexpr qsizetype Shown = 20;
    const QByteArray rest = text.mid(at, LineLength(text, at));
    return QLatin1Char('\'') + QString::fromLatin1(rest.left(Shown)) +
           (rest.size() > Shown ? QStringLiteral("...'") : QStringLiteral("'"));
}

} // namespace

TIntelHex2Bin::TIntelHex2Bin(const QString &intelFileName, ITransferProgress *progress)
    : FIntelFileName(intelFileName), FProgressBar(progress)
{
    FHexStream.setBuffer(&FImage);
}

QBuffer &TIntelHex2Bin::Stream()
{
    if (!FHexStream.isOpen())
        FHexStream.open(QIODevice::ReadOnly);
    FHexStream.seek(0);
    return FHexStream;
}

void TIntelHex2Bin::Execute()
{
    FHexStream.close();
    FImage.clear();
    QFile file(FIntelFileName);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        throw K7Exception(_("Source file was not found"));
    ExecuteText(file.readAll());
}

void TIntelHex2Bin::ExecuteText(const QByteArray &text)
{
    FHexStream.close();
    FImage.clear();
    FWritten.clear();
    FBaseAddress = 0;
    FSegmented = false;
    if (FProgressBar) {
        FProgressBar->SetMaximum(text.size());
        FProgressBar->SetPosition(0);
    }
    int line = 1;
    for (qsizetype at = 0; at < text.size();) {
        if (FProgressBar)
            QCoreApplication::processEvents();
        if (text[at] == ':') {
            if (ConvertRecord(text, at, line) == rtEndOfFile) {
                CheckAfterEnd(text, at, line);
                if (FProgressBar)
                    FProgressBar->SetPosition(0);
                return;
            }
            continue;
        }
        // Blank lines and blanks around records; anything else would be a
        // record that lost its colon, or part of one, dropped in silence.
        if (!IsBlank(text[at]))
            Invalid(Format(_("Text outside a record: %s"), {Excerpt(text, at)}), line);
        if (IsLineBreak(text, at))
            ++line;
        ++at;
        Advance(1);
    }
    throw K7Exception(_("Invalid File. No END_OF_FILE_RECORD found."));
}

// The end record is the file's last: a record after it would be dropped.
// Blanks and the padding some tools leave at the end (NUL, Ctrl-Z) may
// follow.
void TIntelHex2Bin::CheckAfterEnd(const QByteArray &text, qsizetype at, int line) const
{
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c == ':')
            Invalid(_("A record follows the end-of-file record."), line);
        if (!IsBlank(c) && c != '\0' && c != '\x1A')
            Invalid(Format(_("Text outside a record: %s"), {Excerpt(text, at)}), line);
        if (IsLineBreak(text, at))
            ++line;
    }
}

// One record from its colon at `at`; `at` moves past it. Returns the
// record's type.
int TIntelHex2Bin::ConvertRecord(const QByteArray &text, qsizetype &at, int line)
{
    const qsizetype room = LineLength(text, at);
    if (room < RecordOverhead)
        Invalid(_("The record is too short."), line);
    const int count = int(HexField(text, at + 1, 2, line));
    const quint32 offset = HexField(text, at + 3, 4, line);
    const int type = int(HexField(text, at + 7, 2, line));
    const qsizetype length = RecordOverhead + 2 * count;
    if (room < length)
        Invalid(_("The record is too short."), line);
    QByteArray data(count, 0);
    quint32 sum = quint32(count) + (offset >> 8) + (offset & 0xFF) + quint32(type);
    for (int i = 0; i < count; ++i) {
        data[i] = char(HexField(text, at + 9 + 2 * i, 2, line));
        sum += quint8(data[i]);
    }
    sum += HexField(text, at + 9 + 2 * count, 2, line);
    if ((sum & 0xFF) != 0)
        Invalid(_("The record's checksum is wrong."), line);
    ApplyRecord(type, offset, data, line);
    at += length;
    Advance(length);
    return type;
}

// What a record whose fields are read means for the image. A record that
// cannot be placed for certain is refused: a skipped one would fold its
// data onto other addresses of an image that then reads as good.
void TIntelHex2Bin::ApplyRecord(int type, quint32 offset, const QByteArray &data, int line)
{
    const int expected = CountOfType(type);
    if (type != rtData && expected < 0)
        Invalid(Format(_("The record type %2.2X is not an Intel HEX record type."), {type}), line);
    if (expected >= 0 && data.size() != expected)
        Invalid(Format(_("A record of type %2.2X must hold %d data bytes."), {type, expected}), line);
    const quint32 value = data.size() >= 2 ? quint32(quint8(data[0])) << 8 | quint8(data[1]) : 0;
    switch (type) {
    case rtData:
        // Within a segment an offset wraps at 64 KiB, which readers do not
        // agree on: a record that would wrap has no one place.
        if (FSegmented && offset + quint32(data.size()) > SegmentSize)
            Invalid(Format(_("The record's data run past the end of segment 0x%4.4X."), {FBaseAddress >> 4}), line);
        PlaceData(qint64(FBaseAddress) + offset, data, line);
        break;
    case rtExtendedSegmentAddress:
        FBaseAddress = value << 4;
        FSegmented = true;
        break;
    case rtExtendedLinearAddress:
        FBaseAddress = value << 16;
        FSegmented = false;
        break;
    default:
        // End of file, and the start addresses, which a flash image has no
        // place for.
        break;
    }
}

void TIntelHex2Bin::PlaceData(qint64 address, const QByteArray &data, int line)
{
    const qint64 end = address + data.size();
    // Checked before the image grows: a far address must not allocate.
    if (end > ProgramFlashSize)
        Invalid(Format(_("Data at 0x%8.8X lies beyond the program flash."), {address}), line);
    if (end > FImage.size()) {
        FImage.append(end - FImage.size(), char(0xFF));
        FWritten.resize(end);
    }
    // Records that give one byte two values leave no one image: which
    // wins is up to the reader.
    for (qint64 i = 0; i < data.size(); ++i)
        if (FWritten.testBit(address + i) && FImage[address + i] != data[i])
            Invalid(Format(_("The byte at 0x%8.8X is given twice, as %2.2X and as %2.2X."),
                           {address + i, quint8(FImage[address + i]), quint8(data[i])}),
                    line);
    FImage.replace(address, data.size(), data);
    FWritten.fill(true, address, end);
}

void TIntelHex2Bin::Advance(qint64 characters)
{
    if (FProgressBar)
        FProgressBar->SetPosition(FProgressBar->Position() + characters);
}

void TIntelHex2Bin::SaveToFile(const QString &fileName) const
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(FImage) != FImage.size() || !file.commit())
        throw K7Exception(Format(_("Cannot write the file %s: %s"), {fileName, file.errorString()}));
}
