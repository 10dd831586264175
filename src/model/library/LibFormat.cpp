/*
 * Finds and reads library documents stored as XML or as .kli containers, and converts whole folder
 * trees between the two. Reading goes through FindEntry, which makes names match whatever their
 * letter case, and prefers the XML file to the container. Converting walks the folders recursively
 * and hands each matching file to PackFile or UnpackFile, which compare the bytes they wrote
 * before removing the source. Failures to read or convert are raised as K7Exception.
 */
#include "model/library/LibFormat.h"

#include "model/archive/KliContainer.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const QString XmlExtension = QStringLiteral(".xml");
const QString KliExtension = QStringLiteral(".kli");

QStringList SortedEntries(const QString &folder, QDir::Filters filters)
{
    return QDir(folder).entryList(filters | QDir::NoDotAndDotDot, QDir::Name);
}

bool HasExtension(const QString &name, const QString &extension)
{
    // A file named just ".xml" has no base name and does not count.
    return name.endsWith(extension, Qt::CaseInsensitive) && name.size() > extension.size();
}

QString WithoutExtension(const QString &path)
{
    // Both extensions are four characters long, dot included; another length would cut the name
    // wrongly.
    return path.left(path.size() - 4);
}

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw K7Exception(
            Format(_("Cannot read the file %s: %s"), {QDir::toNativeSeparators(path), file.errorString()}));
    return file.readAll();
}

void FailConversion(const QString &path)
{
    throw K7Exception(Format(_("The library document %s could not be converted; it was kept as it was."),
                             {QDir::toNativeSeparators(path)}));
}

void PackFile(const QString &xmlPath)
{
    const QString container = WithoutExtension(xmlPath) + KliExtension;
    const QByteArray original = ReadFile(xmlPath);
    TKliContainer::Create(container, xmlPath);
    QByteArray packed;
    // The container is read back and compared with the original bytes before the XML file may go.
    // On a mismatch the exception leaves the XML file in place.
    if (!TKliContainer::ReadFirstEntry(container, packed) || packed != original)
        FailConversion(xmlPath);
    if (!QFile::remove(xmlPath))
        FailConversion(xmlPath);
}

void UnpackFile(const QString &containerPath)
{
    const QString xmlPath = WithoutExtension(containerPath) + XmlExtension;
    // An existing XML twin wins: it is not overwritten, and the container is simply removed.
    if (!QFileInfo::exists(xmlPath)) {
        QByteArray data;
        if (TKliContainer::ReadFirstEntry(containerPath, data)) {
            // QSaveFile writes to a temporary file and puts it in place on commit, so a failed
            // write leaves no half-written document under the final name.
            QSaveFile file(xmlPath);
            if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
                FailConversion(containerPath);
            if (ReadFile(xmlPath) != data)
                FailConversion(containerPath);
        }
    }
    if (!QFile::remove(containerPath))
        FailConversion(containerPath);
}

// Each folder's file names are collected before the action runs, so files the action creates or
// removes do not disturb the loop. The extension is compared case-sensitively here, unlike in
// HasExtension.
void ForEachFileOf(const QString &folder, const QString &extension, void (*action)(const QString &))
{
    for (const QString &name : SortedEntries(folder, QDir::Files))
        if (name.endsWith(extension) && name.size() > extension.size())
            action(folder + QLatin1Char('/') + name);
    for (const QString &name : SortedEntries(folder, QDir::Dirs))
        ForEachFileOf(folder + QLatin1Char('/') + name, extension, action);
}

} // namespace

QString TLibFormat::FindEntry(const QString &folder, const QString &name)
{
    if (folder.isEmpty() || name.isEmpty())
        return {};
    // The exact name is tried first, which saves listing the folder and settles the choice when
    // several entries differ only in letter case.
    const QString exact = folder + QLatin1Char('/') + name;
    if (QFileInfo::exists(exact))
        return exact;
    for (const QString &entry : SortedEntries(folder, QDir::Files | QDir::Dirs))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return folder + QLatin1Char('/') + entry;
    return {};
}

std::optional<QByteArray> TLibFormat::GetLibStream(const QString &path)
{
    const QFileInfo info(path);
    const QString folder = info.path();
    // The extension is appended to the full file name, so a dot in the name is kept: "v1.2" looks
    // for "v1.2.xml".
    const QString xml = FindEntry(folder, info.fileName() + XmlExtension);
    if (!xml.isEmpty() && QFileInfo(xml).isFile())
        return ReadFile(xml);
    const QString kli = FindEntry(folder, info.fileName() + KliExtension);
    if (kli.isEmpty() || !QFileInfo(kli).isFile())
        return std::nullopt;
    QByteArray data;
    if (!TKliContainer::ReadFirstEntry(kli, data))
        return std::nullopt;
    return data;
}

QStringList TLibFormat::GetLibsFileName(const QString &folder)
{
    QStringList paths;
    // Lower-case names of the XML documents, used to drop their containers: "Timers.xml" beside
    // "timers.kli" yields Timers once.
    QStringList bases;
    const QStringList files = SortedEntries(folder, QDir::Files);
    for (const QString &name : files)
        if (HasExtension(name, XmlExtension)) {
            bases << WithoutExtension(name).toLower();
            paths << folder + QLatin1Char('/') + WithoutExtension(name);
        }
    for (const QString &name : files)
        if (HasExtension(name, KliExtension) && !bases.contains(WithoutExtension(name).toLower()))
            paths << folder + QLatin1Char('/') + WithoutExtension(name);
    return paths;
}

void TLibFormat::CriptLibs(const QString &folder, const QString &extension)
{
    ForEachFileOf(folder, extension, PackFile);
}

void TLibFormat::DecriptLibs(const QString &folder, const QString &extension)
{
    ForEachFileOf(folder, extension, UnpackFile);
}
