#include "comm/firmware/IntelHex2Bin.h"

#include "comm/protocol/TransferProgress.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

namespace {

enum TRecordType { rtData = 0x00, rtEndOfFile = 0x01, rtExtendedLinearAddress = 0x04 };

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

// The value of `digits` hexadecimal characters at `at`; the text is known
// to hold them.
quint32 HexField(const QByteArray &text, qsizetype at, int digits)
{
    quint32 value = 0;
    for (int i = 0; i < digits; ++i) {
        const int digit = HexDigit(text[at + i]);
        if (digit < 0)
            throw K7Exception(Format(_("'%s' is not a valid integer value"),
                                     {QLatin1Char('$') + QString::fromLatin1(text.mid(at, digits))}));
        value = value << 4 | quint32(digit);
    }
    return value;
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
    FUpperLinearAddress = 0;
    if (FProgressBar) {
        FProgressBar->SetMaximum(text.size());
        FProgressBar->SetPosition(0);
    }
    int line = 1;
    for (qsizetype at = 0; at < text.size();) {
        if (FProgressBar)
            QCoreApplication::processEvents();
        if (text[at] != ':') {
            // Line breaks and any other stray characters between records.
            if (text[at] == '\n')
                ++line;
            ++at;
            Advance(1);
            continue;
        }
        if (ConvertRecord(text, at, line) == rtEndOfFile) {
            if (FProgressBar)
                FProgressBar->SetPosition(0);
            return;
        }
    }
    throw K7Exception(_("Invalid File. No END_OF_FILE_RECORD found."));
}

// One record from its colon at `at`; `at` moves past it. Returns the
// record's type.
int TIntelHex2Bin::ConvertRecord(const QByteArray &text, qsizetype &at, int line)
{
    const qsizetype room = LineLength(text, at);
    if (room < RecordOverhead)
        Invalid(_("The record is too short."), line);
    const int count = int(HexField(text, at + 1, 2));
    const quint32 offset = HexField(text, at + 3, 4);
    const int type = int(HexField(text, at + 7, 2));
    const qsizetype length = RecordOverhead + 2 * count;
    if (room < length)
        Invalid(_("The record is too short."), line);
    QByteArray data(count, 0);
    quint32 sum = quint32(count) + (offset >> 8) + (offset & 0xFF) + quint32(type);
    for (int i = 0; i < count; ++i) {
        data[i] = char(HexField(text, at + 9 + 2 * i, 2));
        sum += quint8(data[i]);
    }
    sum += HexField(text, at + 9 + 2 * count, 2);
    if ((sum & 0xFF) != 0)
        Invalid(_("The record's checksum is wrong."), line);
    if (type == rtData) {
        PlaceData(qint64(FUpperLinearAddress) + offset, data, line);
    } else if (type == rtExtendedLinearAddress) {
        if (count < 2)
            Invalid(_("The record is too short."), line);
        FUpperLinearAddress = (quint32(quint8(data[0])) << 8 | quint8(data[1])) << 16;
    }
    at += length;
    Advance(length);
    return type;
}

void TIntelHex2Bin::PlaceData(qint64 address, const QByteArray &data, int line)
{
    const qint64 end = address + data.size();
    // Checked before the image grows: a far address must not allocate.
    if (end > ProgramFlashSize)
        Invalid(Format(_("Data at 0x%8.8X lies beyond the program flash."), {address}), line);
    if (end > FImage.size())
        FImage.append(end - FImage.size(), char(0xFF));
    FImage.replace(address, data.size(), data);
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
