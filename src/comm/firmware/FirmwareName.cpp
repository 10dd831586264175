/*
 * Reads family, silicon version, version and date from fixed positions in a firmware file name.
 * FirmwareFilesOf passes the *.ldr names of a folder through Parse, keeps those of the wanted
 * family and sorts them by date.
 */
#include "comm/firmware/FirmwareName.h"

#include <QDir>
#include <algorithm>

namespace {

// The length of a name whose version has five characters.
constexpr int LongNameLength = 22;

bool AllDigits(const QString &text)
{
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

std::optional<TFirmwareName> TFirmwareName::Parse(const QString &fileName)
{
    const bool longName = fileName.size() == LongNameLength;
    const int versionLength = longName ? 5 : 4;
    // With a four-character version the date starts at 9, with a five-character one at 10; adding
    // eight digits and ".ldr" gives 21 or 22 characters.
    const int dateAt = 5 + versionLength;
    if (fileName.size() < dateAt + 8)
        return std::nullopt;
    TFirmwareName name;
    name.FFileName = fileName;
    name.FCpuFamily = fileName.mid(2, 2);
    const QChar silicon = fileName.at(4);
    // isDigit also accepts digits of other scripts, for which subtracting '0' would give a
    // meaningless number.
    name.FSiliconVersion = silicon.isDigit() && silicon.unicode() < 128 ? silicon.unicode() - '0' : 3;
    name.FVersion = fileName.mid(5, versionLength);
    name.FDateDigits = fileName.mid(dateAt, 8);
    if (!AllDigits(name.FDateDigits))
        return std::nullopt;
    name.FDate =
        QDate(name.FDateDigits.left(4).toInt(), name.FDateDigits.mid(4, 2).toInt(), name.FDateDigits.right(2).toInt());
    // Eight digits need not form a date: 20230231 is refused here.
    if (!name.FDate.isValid())
        return std::nullopt;
    return name;
}

QString TFirmwareName::SiliconText(int silicon)
{
    // Only the low four bits show: 10 gives "0.A", 16 gives "0.0".
    return QStringLiteral("0.") + QString::number(silicon & 0xF, 16).toUpper();
}

std::vector<TFirmwareName> FirmwareFilesOf(const QString &folder, const QString &cpuFamily)
{
    std::vector<TFirmwareName> files;
    const QStringList names =
        QDir(folder).entryList({QStringLiteral("*.ldr")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &fileName : names) {
        std::optional<TFirmwareName> name = TFirmwareName::Parse(fileName);
        if (name && name->CpuFamily() == cpuFamily)
            files.push_back(*name);
    }
    // A stable sort keeps the name order from entryList among equal dates.
    std::stable_sort(files.begin(), files.end(),
                     [](const TFirmwareName &a, const TFirmwareName &b) { return a.Date() > b.Date(); });
    return files;
}
