#include "model/archive/Archive.h"

#include "model/archive/CorruptedProject.h"
#include "model/archive/DamagedEntries.h"
#include "model/archive/EntryProgress.h"
#include "model/archive/FileMask.h"
#include "model/archive/TemporaryFiles.h"
#include "model/services/NameChecks.h"
#include "platform/Cp1252.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// One more entry read or written, for the window that shows how far a long
// open or save went.
void StepProgress()
{
    if (TEntryProgress *progress = EntryProgress())
        progress->Step();
}

// The entries the file holds as the end of that count.
void CountEntries(const TZipFile &zip)
{
    if (TEntryProgress *progress = EntryProgress())
        progress->SetTotal(int(zip.Count()));
}

constexpr int kFastestLevel = 1;

// An entry of the controller: the literal prefix "<name>.", letter case
// ignored; a controller's name is no mask, and "A." must not reach the
// entries of controller "AB".
bool IsControllerEntry(const QString &entry, const QString &controllerName)
{
    return !controllerName.isEmpty() && entry.startsWith(controllerName + QLatin1Char('.'), Qt::CaseInsensitive);
}

QString ProjectEntry()
{
    return QStringLiteral("project.xml");
}

// Entries are stored flat: only the file name part of what is given.
QString FlatName(const QString &name)
{
    const qsizetype slash = qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    return name.mid(slash + 1);
}

bool AskPassword(QString &typed)
{
    typed.clear();
    return Dialogs().InputPassword(
        _("Password"), _("This project is password protected. Type the password below to unblock it. "), typed);
}

// A name without "*" or "?" matches the names equal to it, letter case
// ignored: the archive's index finds them without a look at every entry.
bool IsMask(const QString &name)
{
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

} // namespace

TArchive::TArchive(TArchiveSecurity *security) : FSecurity(security ? security : &FOwnSecurity)
{
}

TArchive::~TArchive() = default;

void TArchive::RemoveLitter(const QString &fileName)
{
    // Taking the lock creates a lock file: not for nothing at every open. A lock file alone (its writer killed before
    // it wrote) is litter too: taking it over removes it.
    if (!MayHaveStaleTemporaries(fileName) && !QFileInfo::exists(fileName + QStringLiteral(".lock")))
        return;
    try {
        if (std::unique_ptr<TArchiveLock> lock = TArchiveLock::Take(fileName))
            RemoveStaleTemporaries(fileName);
    } catch (const TArchiveInUse &) {
        // Its writer is at work: nothing of it is litter.
    }
}

void TArchive::Open(bool create)
{
    if (Active())
        CloseArchive();
    std::unique_ptr<TArchiveLock> lock = TArchiveLock::Take(FFileName);
    // Nobody else writes the file now: what a killed write left is litter.
    if (lock)
        RemoveStaleTemporaries(FFileName);
    if (create)
        FZip.Create(FFileName);
    else
        FZip.Open(FFileName);
    FLock = std::move(lock);
    CountEntries(FZip);
    FPreloaded.clear();
    FLoaded.clear();
    FModified = false;
    FFound = -1;
}

void TArchive::OpenArchive()
{
    Open(false);
}

void TArchive::OpenArchiveFromBytes(const QByteArray &bytes)
{
    if (Active())
        CloseArchive();
    FZip.OpenBytes(bytes, FFileName);
    CountEntries(FZip);
    FPreloaded.clear();
    FLoaded.clear();
    FModified = false;
    FFound = -1;
}

void TArchive::CreateArchive()
{
    Open(true);
}

void TArchive::CloseArchive()
{
    FStream.clear();
    FPreloaded.clear();
    FFound = -1;
    struct TUnlock {
        std::unique_ptr<TArchiveLock> &Lock;
        ~TUnlock() { Lock.reset(); }
    } unlock{FLock};
    FZip.Close();
}

void TArchive::RequireOpen() const
{
    if (!Active())
        throw K7Exception(Format(_("The archive %s is not open."), {QDir::toNativeSeparators(FFileName)}));
}

qint64 TArchive::FindEntry(const QString &entryName) const
{
    RequireOpen();
    const qint64 index = FZip.Locate(entryName);
    if (index < 0)
        throw K7Exception(
            Format(_("The archive %s has no entry %s."), {QDir::toNativeSeparators(FFileName), entryName}));
    return index;
}

void TArchive::Write(const QString &entryName, const QByteArray &data)
{
    RequireOpen();
    FPreloaded.clear();
    // Data the entry holds already leave the archive as it was.
    if (FZip.Write(FlatName(entryName), data, ToCp1252(FPassword), kFastestLevel))
        FModified = true;
    StepProgress();
}

void TArchive::SaveXml(const QByteArray &text, const QString &entryName)
{
    FStream = text;
    Write(entryName, FStream);
    FStream.clear();
}

void TArchive::SaveXml(const QByteArray &text, const QString &entryName, const QString &oldEntryName)
{
    RequireOpen();
    const qint64 old = FZip.Locate(oldEntryName);
    if (old >= 0) {
        FZip.Delete(old);
        FModified = true;
    }
    SaveXml(text, entryName);
}

QList<QByteArray> TArchive::Preload(const QStringList &entryNames)
{
    TPreloading preloading = StartPreload(entryNames);
    return Preload(preloading);
}

TArchive::TPreloading TArchive::StartPreload(const QStringList &entryNames)
{
    RequireOpen();
    TPreloading preloading;
    for (const QString &name : entryNames)
        if (const qint64 index = FZip.Locate(name); index >= 0) {
            preloading.Names << name;
            preloading.Indexes << index;
        }
    preloading.Ahead = FZip.StartReadAhead(preloading.Indexes, ToCp1252(FPassword));
    return preloading;
}

QList<QByteArray> TArchive::Preload(TPreloading &preloading)
{
    RequireOpen();
    if (!preloading.Ahead)
        return {};
    // Whatever does not read at once is left to LoadXml, which reports it
    // or asks for a password as it always does.
    QList<QByteArray> data;
    const QList<bool> read = FZip.FinishReadAhead(*preloading.Ahead, preloading.Indexes, ToCp1252(FPassword), data);
    preloading.Ahead.reset();
    QList<QByteArray> texts;
    for (qsizetype i = 0; i < preloading.Names.size(); ++i)
        if (read[i]) {
            texts << data[i];
            FPreloaded.insert(FoldedName(preloading.Names[i]), data[i]);
        }
    return texts;
}

void TArchive::DropPreloaded(const QStringList &entryNames)
{
    for (const QString &name : entryNames)
        FPreloaded.remove(FoldedName(name));
}

QStringList TArchive::EntryNames()
{
    QStringList names;
    QString name;
    for (bool found = FindFirst(name); found; found = FindNext(name))
        names << name;
    return names;
}

int TArchive::EntryCount() const
{
    RequireOpen();
    int count = 0;
    for (qint64 i = 0; i < FZip.Count(); ++i)
        if (!FZip.Name(i).isEmpty())
            ++count;
    return count;
}

qint64 TArchive::ExpandedSize() const
{
    RequireOpen();
    return FZip.ExpandedSize();
}

bool TArchive::TryLoad(const QString &entryName, const QStringList &passwords, QByteArray &data)
{
    const qint64 index = FindEntry(entryName);
    for (const QString &password : passwords) {
        try {
            if (FZip.ReadEntry(index, ToCp1252(password), data) == TZipFile::TRead::Read)
                return true;
        } catch (const K7Exception &) {
            return false;
        }
    }
    return false;
}

const QByteArray &TArchive::LoadXml(const QString &entryName)
{
    TDamagedEntries::Loading(entryName);
    // Folded once: every entry of the project passes here.
    const QString folded = FoldedName(entryName);
    FLoaded.insert(folded);
    StepProgress();
    if (!FPreloaded.isEmpty()) {
        const auto preloaded = FPreloaded.find(folded);
        if (preloaded != FPreloaded.end()) {
            FStream = std::move(preloaded.value());
            FPreloaded.erase(preloaded);
            return FStream;
        }
    }
    FStream.clear();
    FStream = ReadEntry(FindEntry(entryName));
    return FStream;
}

void TArchive::SaveString(const QString &entryName, const QString &text)
{
    Write(entryName, ToCp1252(text));
}

void TArchive::LoadToString(const QString &entryName, QString &text)
{
    FLoaded.insert(FoldedName(entryName));
    StepProgress();
    text = FromCp1252(ReadEntry(FindEntry(entryName)));
}

bool TArchive::FileExists(const QString &name) const
{
    RequireOpen();
    if (!IsMask(name))
        return FZip.Locate(name) >= 0;
    for (qint64 i = 0, n = FZip.Count(); i < n; ++i) {
        const QString entry = FZip.Name(i);
        if (!entry.isEmpty() && MatchesFileMask(entry, name))
            return true;
    }
    return false;
}

bool TArchive::FindFirst(QString &name)
{
    RequireOpen();
    FFound = -1;
    return FindNext(name);
}

bool TArchive::FindNext(QString &name)
{
    RequireOpen();
    while (++FFound < FZip.Count()) {
        name = FZip.Name(FFound);
        if (!name.isEmpty())
            return true;
    }
    name.clear();
    return false;
}

void TArchive::RenameFile(const QString &oldName, const QString &newName)
{
    FPreloaded.clear();
    FZip.Rename(FindEntry(oldName), FlatName(newName));
    FModified = true;
}

void TArchive::DeleteFile(const QString &name)
{
    RequireOpen();
    FPreloaded.clear();
    if (!IsMask(name)) {
        for (qint64 index = FZip.Locate(name); index >= 0; index = FZip.Locate(name)) {
            FZip.Delete(index);
            FModified = true;
        }
        return;
    }
    for (qint64 i = 0, n = FZip.Count(); i < n; ++i) {
        const QString entry = FZip.Name(i);
        if (!entry.isEmpty() && MatchesFileMask(entry, name)) {
            FZip.Delete(i);
            FModified = true;
        }
    }
}

QStringList TArchive::EntriesOfController(const QString &controllerName) const
{
    RequireOpen();
    QStringList entries;
    for (qint64 i = 0, n = FZip.Count(); i < n; ++i) {
        const QString entry = FZip.Name(i);
        if (IsControllerEntry(entry, controllerName))
            entries << entry;
    }
    return entries;
}

QString TArchive::RenamedControllerEntry(const QString &entry, const QString &oldName, const QString &newName)
{
    return IsControllerEntry(entry, oldName) ? newName + entry.mid(oldName.size()) : entry;
}

void TArchive::DeleteController(const QString &controllerName)
{
    FPreloaded.clear();
    for (const QString &entry : EntriesOfController(controllerName)) {
        FZip.Delete(FZip.Locate(entry));
        FModified = true;
    }
}

void TArchive::RenameController(const QString &oldName, const QString &newName)
{
    FPreloaded.clear();
    for (const QString &entry : EntriesOfController(oldName)) {
        FZip.Rename(FZip.Locate(entry), RenamedControllerEntry(entry, oldName, newName));
        FModified = true;
    }
}

bool TArchive::ExtractFile(const QString &entryName, const QString &folder)
{
    if (!Active())
        return false;
    bool extracted = false;
    try {
        for (qint64 i = 0, n = FZip.Count(); i < n; ++i) {
            const QString entry = FZip.Name(i);
            if (entry.isEmpty() || !MatchesFileMask(entry, entryName))
                continue;
            // Only the file name part, and never "..": an entry name never
            // leads outside the folder.
            if (!IsPlainFileName(FlatName(entry)))
                return false;
            QSaveFile file(QDir(folder).filePath(FlatName(entry)));
            const QByteArray data = ReadEntry(i);
            if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
                return false;
            extracted = true;
        }
    } catch (const K7Exception &) {
        return false;
    }
    return extracted;
}

void TArchive::AddFile(const QString &filePath)
{
    AddFile(filePath, filePath);
}

void TArchive::AddFile(const QString &filePath, const QString &entryName)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        throw K7Exception(
            Format(_("Cannot read the file %s: %s"), {QDir::toNativeSeparators(filePath), file.errorString()}));
    Write(entryName, file.readAll());
}

bool TArchive::PasswordOpens(qint64 index, const QString &password) const
{
    // The whole entry is decrypted and checked against its CRC: the one
    // check byte of the traditional scheme lets one wrong password in 256
    // through.
    QByteArray data;
    return FZip.Read(index, ToCp1252(password), data);
}

QByteArray TArchive::ReadEntry(qint64 index)
{
    const QString entryName = FZip.Name(index);
    QByteArray data;
    TZipFile::TRead result = FZip.ReadEntry(index, ToCp1252(FPassword), data);
    if (result == TZipFile::TRead::Read)
        return data;
    // Each read starts the asking afresh, with the project's password.
    if (FLastAskedEntry == entryName)
        FLastAskedEntry.clear();
    bool damaged = result == TZipFile::TRead::BadData;
    QStringList failed{FPassword};
    for (;;) {
        const QString password = NextPassword(index, entryName, damaged);
        if (failed.contains(password))
            continue;
        result = FZip.ReadEntry(index, ToCp1252(password), data);
        if (result == TZipFile::TRead::Read)
            return data;
        damaged = damaged || result == TZipFile::TRead::BadData;
        failed << password;
    }
}

QString TArchive::DamagedEntry(const QString &entryName) const
{
    return Format(_("Archive error in %s, entry %s: %s"),
                  {QDir::toNativeSeparators(FFileName), entryName, _("the entry's data are damaged")});
}

QString TArchive::NextPassword(qint64 index, const QString &entryName, bool damaged)
{
    // The project's password first, then the default one, then the user is
    // asked when the project is not protected. A protected project whose
    // password and the default both fail has nothing more to try. Data that
    // a known password decrypts but that are broken are damage: no password
    // the user could type would mend them.
    const QString defaultPassword = DefaultArchivePassword();
    QString answer;
    if (entryName != FLastAskedEntry)
        answer = FSecurity->Password;
    else if (FLastSentPassword != defaultPassword)
        answer = defaultPassword;
    else if (damaged)
        throw K7Exception(DamagedEntry(entryName));
    else if (FSecurity->Password == defaultPassword)
        answer = AskPasswordFor(index, entryName);
    else
        throw K7Exception(Format(_("The entry %s of %s cannot be opened with the project's password."),
                                 {entryName, QDir::toNativeSeparators(FFileName)}));
    FLastAskedEntry = entryName;
    FLastSentPassword = answer;
    return answer;
}

QString TArchive::AskPasswordFor(qint64 index, const QString &entryName)
{
    // Cancel fails this one operation: a save or an autosave in progress
    // must not end the workbench and lose the user's work.
    QString typed;
    for (;;) {
        if (!AskPassword(typed))
            throw K7Exception(Format(_("The entry %s of %s was not read: no password was given."),
                                     {entryName, QDir::toNativeSeparators(FFileName)}));
        if (PasswordOpens(index, typed)) {
            FSecurity->Password = typed;
            return typed;
        }
    }
}

bool TArchive::OpensAnotherEntry(qint64 index, const QString &password) const
{
    QByteArray data;
    for (qint64 i = 0, n = FZip.Count(); i < n; ++i)
        if (i != index && !FZip.Name(i).isEmpty() && FZip.Read(i, ToCp1252(password), data))
            return true;
    return false;
}

bool TArchive::OpenSecurity()
{
    try {
        const qint64 index = FindEntry(ProjectEntry());
        QByteArray data;
        for (;;) {
            const TZipFile::TRead result = FZip.ReadEntry(index, ToCp1252(FSecurity->Password), data);
            if (result == TZipFile::TRead::Read)
                break;
            // A password that opens the other entries is the right one: the
            // project document is damaged, which no password mends.
            if (result == TZipFile::TRead::BadData && OpensAnotherEntry(index, FSecurity->Password))
                throw K7Exception(DamagedEntry(ProjectEntry()));
            QString typed;
            if (!AskPassword(typed))
                return false;
            FSecurity->Password = typed;
        }
    } catch (const TArchiveMethodUnsupported &) {
        throw;
    } catch (const K7Exception &error) {
        throw K7Exception(CorruptedProjectMessage(error.Message()));
    }
    FSecurity->LastUsedPassword = FSecurity->Password;
    FSecurity->SecurityEnabled = FSecurity->Password != DefaultArchivePassword();
    return true;
}
