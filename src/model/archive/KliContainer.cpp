/*
 * Moves a single document in and out of a ZIP container through TZipFile. Extraction goes through
 * ReadFirstEntry, so both pick the same entry and both return false when none is found.
 */
#include "model/archive/KliContainer.h"

#include "model/archive/ZipFile.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

constexpr int kDefaultLevel = 6;

} // namespace

bool TKliContainer::ReadFirstEntry(const QString &containerPath, QByteArray &data)
{
    TZipFile zip;
    zip.Open(containerPath);
    for (qint64 i = 0, n = zip.Count(); i < n; ++i) {
        // Entries with an empty name do not count: of "" and "a", the second is read.
        if (zip.Name(i).isEmpty())
            continue;
        if (!zip.Read(i, QByteArray(), data))
            throw K7Exception(
                Format(_("Archive error in %s, entry %s: %s"),
                       {QDir::toNativeSeparators(containerPath), zip.Name(i), _("the entry is encrypted")}));
        return true;
    }
    data.clear();
    return false;
}

void TKliContainer::Create(const QString &containerPath, const QString &filePath)
{
    // Opened before the container is created, so an unreadable source leaves an existing container
    // alone.
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        throw K7Exception(
            Format(_("Cannot read the file %s: %s"), {QDir::toNativeSeparators(filePath), file.errorString()}));
    TZipFile zip;
    zip.Create(containerPath);
    zip.Write(QFileInfo(filePath).fileName(), file.readAll(), QByteArray(), kDefaultLevel);
    zip.Close();
}

bool TKliContainer::ExtractFirstEntry(const QString &containerPath, const QString &filePath)
{
    QByteArray data;
    if (!ReadFirstEntry(containerPath, data))
        return false;
    // QSaveFile replaces the target only at commit(), so a short write leaves the old file as it
    // was.
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        throw K7Exception(
            Format(_("Cannot write the file %s: %s"), {QDir::toNativeSeparators(filePath), file.errorString()}));
    return true;
}
