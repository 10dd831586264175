#pragma once

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

// What a firmware file's name tells about it; the contents are never read
// for this. "BF" + family code (2) + silicon digit (1) + version (5 when
// the whole name is 22 characters long, else 4) + date digits yyyymmdd +
// ".ldr".
class TFirmwareName {
public:
    // The parts of a file name (without folder); none when the family, the
    // date digits or the date itself cannot be read.
    static std::optional<TFirmwareName> Parse(const QString &fileName);

    const QString &FileName() const { return FFileName; }
    const QString &CpuFamily() const { return FCpuFamily; }
    // A non-digit at its place reads as 3.
    int SiliconVersion() const { return FSiliconVersion; }
    const QString &Version() const { return FVersion; }
    // The eight date digits as they stand in the name.
    const QString &DateDigits() const { return FDateDigits; }
    const QDate &Date() const { return FDate; }
    // The first ten characters of the name, whatever its length.
    QString SelectedVersion() const { return FFileName.left(10); }

    // "0." and the silicon version as one hexadecimal digit.
    static QString SiliconText(int silicon);

private:
    QString FFileName;
    QString FCpuFamily;
    int FSiliconVersion = 3;
    QString FVersion;
    QString FDateDigits;
    QDate FDate;
};

// The `*.ldr` files of a folder whose names fit the convention and whose
// family code is `cpuFamily` exactly, newest date first (names in order
// where the dates are equal).
std::vector<TFirmwareName> FirmwareFilesOf(const QString &folder, const QString &cpuFamily);
