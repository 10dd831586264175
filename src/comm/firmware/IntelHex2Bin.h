#pragma once

#include <QBitArray>
#include <QBuffer>
#include <QByteArray>
#include <QString>

class ITransferProgress;

// Converts an Intel HEX firmware file into the flat image that is written
// into the controller's program flash: every data byte at its absolute
// address, gaps filled with 0xFF. Every Intel HEX record type is
// understood: data (00), end of file (01), extended segment (02) and linear
// (04) addresses, the start addresses (03, 05), which the image has no
// place for. A record shorter than its byte count says, a record whose
// checksum does not add up, a bad hexadecimal digit, an unknown record
// type, data that wrap within their segment or lie beyond the program
// flash, text outside the records (a record that lost its colon), a record
// after the end record and two values for one byte make the file invalid:
// the conversion stops with a K7Exception that names the line, and the
// image keeps what was converted before.
class TIntelHex2Bin {
public:
    // The largest image: the program flash, which ends where user flash
    // begins.
    static constexpr qint64 ProgramFlashSize = 0x100000;

    // `progress` (may be none) is advanced by the characters consumed.
    explicit TIntelHex2Bin(const QString &intelFileName, ITransferProgress *progress = nullptr);
    TIntelHex2Bin(const TIntelHex2Bin &) = delete;
    TIntelHex2Bin &operator=(const TIntelHex2Bin &) = delete;

    const QString &IntelFileName() const { return FIntelFileName; }
    void SetIntelFileName(const QString &name) { FIntelFileName = name; }

    // Reads the file and converts it; the image is emptied first.
    void Execute();
    // Converts HEX text that is already in memory.
    void ExecuteText(const QByteArray &text);
    // The converted image, positioned at 0.
    QBuffer &Stream();
    const QByteArray &Image() const { return FImage; }
    // Writes the image to a file (whole or not at all).
    void SaveToFile(const QString &fileName) const;

private:
    void CheckAfterEnd(const QByteArray &text, qsizetype at, int line) const;
    int ConvertRecord(const QByteArray &text, qsizetype &at, int line);
    void ApplyRecord(int type, quint32 offset, const QByteArray &data, int line);
    void PlaceData(qint64 address, const QByteArray &data, int line);
    void Advance(qint64 characters);

    QString FIntelFileName;
    QByteArray FImage;
    // The image's bytes that a record gave, apart from the gaps' filling.
    QBitArray FWritten;
    QBuffer FHexStream;
    ITransferProgress *FProgressBar = nullptr;
    // Where the offsets of data records count from, set by the last
    // extended segment or linear address record.
    quint32 FBaseAddress = 0;
    bool FSegmented = false;
};
