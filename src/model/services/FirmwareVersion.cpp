/*
 * Scans one folder for .ldr files and keeps the greatest version text found for a model code; the
 * one-argument form only supplies the folder.
 */
#include "model/services/FirmwareVersion.h"

#include "platform/Paths.h"

#include <QDir>

QString LatestFirmwareVersion(const QString &firmwareFolder, const QString &modelCode)
{
    QString latest = QStringLiteral("00000000");
    QDir folder(firmwareFolder);
    folder.setNameFilters({QStringLiteral("*.ldr")});
    folder.setFilter(QDir::Files);
    for (const QFileInfo &file : folder.entryInfoList()) {
        // The base name without the last ".ldr" (letter case ignored).
        const QString base = file.fileName().left(file.fileName().size() - 4);
        if (base.size() <= 7 || base.mid(2, 2) != modelCode)
            continue;
        // The size check above guarantees eight characters here, so comparing as text orders digit
        // versions like numbers: "00000120" beats "00000099".
        const QString version = base.right(8);
        if (version > latest)
            latest = version;
    }
    return latest;
}

QString LatestFirmwareVersion(const QString &modelCode)
{
    return LatestFirmwareVersion(ProgramFolder() + QStringLiteral("/firmware"), modelCode);
}
