#include "project/project/ProjectFile.h"

#include "model/app/App.h"
#include "model/app/ScriptArchive.h"
#include "model/app/ScriptTrust.h"
#include "model/app/SimulatorScripts.h"
#include "model/archive/Archive.h"
#include "model/archive/CorruptedProject.h"
#include "model/archive/FreeAside.h"
#include "model/archive/SaveState.h"
#include "model/archive/TemporaryFiles.h"
#include "model/library/SystemLibraries.h"
#include "model/log/LogManager.h"
#include "model/services/CurrentController.h"
#include "model/services/Environment.h"
#include "model/services/FileWork.h"
#include "model/services/LibraryWindow.h"
#include "model/services/MessageDlg.h"
#include "model/services/ProgramVersion.h"
#include "model/settings/Folders.h"
#include "model/settings/LogDebug.h"
#include "model/settings/Settings.h"
#include "platform/Format.h"
#include "platform/HeapReserve.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"
#include "platform/ZipLibrary.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/KeptEntries.h"
#include "project/project/Project.h"
#include "project/project/ProjectDocument.h"
#include "project/project/ProjectScriptArchive.h"
#include "project/project/Recent.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <map>
#include <vector>

namespace {

QString Native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Marked read-only: the owner may not write it.
bool MarkedReadOnly(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && !(info.permissions() & QFileDevice::WriteOwner);
}

QString BackupFailed(const QString &file)
{
    return Format(_("The backup copy %s could not be written."), {Native(file)});
}

// A save in place would replace what the opening could not read with
// what it read (nothing): the file stays as it is.
QString UnreadPartsMessage(const QStringList &parts)
{
    return Format(_("The project was not saved: %s could not be read when it was opened, and saving would lose it. "
                    "Save the project under another name to keep this file as it is."),
                  {parts.join(QStringLiteral(", "))});
}

void SaveIndependentFiles(TProject &project, TArchive &archive)
{
    TScriptArchive scripts(archive);
    for (int i = 0; i < project.Controllers().Count(); ++i) {
        TController *c = project.Controllers()[i];
        TSimulatorScripts &list = c->App()->SimulatorScripts();
        for (int s = 0; s < list.Count(); ++s)
            if (list.Item(s)->HasText() && list.Item(s)->Modified)
                list.Item(s)->Save(c->Name(), scripts, TScriptTrust::ProjectKey(project.FileName));
    }
}

void OpenIndependentFiles(TProject &project, TArchive &archive)
{
    TScriptArchive scripts(archive);
    for (int i = 0; i < project.Controllers().Count(); ++i) {
        TController *c = project.Controllers()[i];
        c->App()->SimulatorScripts().LoadScripts(c->Name(), scripts);
    }
}

// Puts the file first in the recent projects list; the list is a
// convenience, so a failure to write it costs only a line in the log.
void RefreshRecent(const TProject &project)
{
    try {
        if (Environment()) {
            Environment()->RefreshRecent(&project);
        } else if (!Folders().SettingsFolder.isEmpty()) {
            TRecent recent(TRecent::FileIn(Folders().SettingsFolder));
            recent.Insert(project.FileName);
            recent.Save();
        }
    } catch (const K7Exception &error) {
        ShowMessageLine(error.Message());
    }
}

// What the autosave must leave for the save of the project file: the
// pending deletions and the names the controllers' entries are stored
// under in that file.
struct TPendingChanges {
    QStringList FilesToDelete;
    QStringList ControllersToDelete;
    std::map<TController *, QString> SerializedNames;

    explicit TPendingChanges(TProject &project)
        : FilesToDelete(project.FilesToDelete), ControllersToDelete(project.ControllersToDelete)
    {
        for (int i = 0; i < project.Controllers().Count(); ++i)
            SerializedNames[project.Controllers()[i]] = project.Controllers()[i]->SerializedFileName;
    }
    void Restore(TProject &project) const
    {
        project.FilesToDelete = FilesToDelete;
        project.ControllersToDelete = ControllersToDelete;
        // The documents' stored names follow back to the file's entries.
        for (const auto &[controller, name] : SerializedNames) {
            if (controller->SerializedFileName != name && !name.isEmpty())
                controller->App()->FollowControllerRename(controller->SerializedFileName, name);
            controller->SerializedFileName = name;
        }
    }
};

} // namespace

TProjectFile::TProjectFile(TProject &project) : FProject(project)
{
}

TProjectFile::~TProjectFile() = default;

QString TProjectFile::BuildFileName(const QString &ending) const
{
    return QDir(FProject.Folder).filePath(QFileInfo(FProject.FileName).completeBaseName() + ending);
}

QString TProjectFile::Caption() const
{
    return QStringLiteral("Brun K7 Soft - ") + FProject.FileName;
}

void TProjectFile::Marker(const QString &text, bool restart) const
{
    LogDebug(FProject.Folder, restart, text);
}

std::unique_ptr<TArchive> TProjectFile::NewArchive(const QString &fileName)
{
    FSecurity.Password = FProject.Password;
    FSecurity.LastUsedPassword = FProject.LastUsedPassword;
    FSecurity.SecurityEnabled = FProject.SecurityEnabled;
    auto archive = std::make_unique<TArchive>(&FSecurity);
    archive->SetFileName(fileName);
    return archive;
}

bool TProjectFile::CheckFolder(const QString &folder, bool tell) const
{
    QString message;
    if (!QDir().mkpath(folder))
        message = Format(_("Impossible to create directory %s"), {Native(folder)});
    else if (MarkedReadOnly(folder))
        message = Format(_("Directory %s is marked as read-only"), {Native(folder)});
    if (!message.isEmpty() && tell)
        Dialogs().ShowMessage(message);
    return message.isEmpty();
}

void TProjectFile::SetWritePassword(TArchive &archive) const
{
    archive.SetPassword(FProject.SecurityEnabled ? FProject.Password : DefaultArchivePassword());
}

void TProjectFile::ReEncrypt(TArchive &archive, const QString &oldPassword) const
{
    // Every entry, also those no part writes (scripts, the simulator's
    // memory), goes under the new password: none may stay readable only
    // with the password the user replaced. An entry that does not read
    // (damaged data, or a password nobody knows) would be lost: the save is
    // refused before anything is written, as for parts that did not read.
    const QString newPassword = archive.Password();
    const QStringList passwords{oldPassword, newPassword, DefaultArchivePassword()};
    std::vector<std::pair<QString, QByteArray>> entries;
    QStringList unreadable;
    for (const QString &entry : archive.EntryNames()) {
        QByteArray data;
        if (archive.TryLoad(entry, passwords, data))
            entries.emplace_back(entry, data);
        else
            unreadable << entry;
    }
    if (!unreadable.isEmpty())
        throw K7Exception(
            Format(_("The password was not changed and the project was not saved: %s could not be read, and "
                     "writing it again under the new password would lose it. Save the project under another name "
                     "to keep this file as it is."),
                   {unreadable.join(QStringLiteral(", "))}));
    for (const auto &[entry, data] : entries)
        archive.SaveXml(data, entry);
}

// The simulator scripts and memory live only in the project file: no part
// writes them again. Saved under a new name, the new file takes every entry
// of the previous one first; the pending deletions and renames and the
// forced writing of every document then apply to it as to the old file.
void TProjectFile::CarryOverEntries(TArchive &archive)
{
    const QString previous = FPreviousFile;
    if (previous.isEmpty() || !QFileInfo::exists(previous) ||
        QFileInfo(previous).absoluteFilePath() == QFileInfo(FProject.FileName).absoluteFilePath())
        return;
    std::unique_ptr<TArchive> source = NewArchive(previous);
    source->SetPassword(FProject.LastUsedPassword);
    source->OpenArchive();
    QStringList names;
    QString name;
    for (bool found = source->FindFirst(name); found; found = source->FindNext(name))
        names << name;
    // An entry that does not read (damaged data) stays in the previous file
    // alone: the new one gets what the project holds of it.
    for (const QString &entry : std::as_const(names)) {
        QByteArray data;
        try {
            data = source->LoadXml(entry);
        } catch (const K7Exception &error) {
            ShowMessageLine(error.Message());
            continue;
        }
        archive.SaveXml(data, entry);
    }
    source->CloseArchive();
}

void TProjectFile::WriteDocuments(TArchive &archive)
{
    SetWritePassword(archive);
    if (archive.Password() != FProject.LastUsedPassword)
        ReEncrypt(archive, FProject.LastUsedPassword);
    CarryOverEntries(archive);
    FProject.VerifyDeletionsToDo(archive);
    ProjectDocument::GetAsXmlStream(FProject, archive);
    SaveIndependentFiles(FProject, archive);
}

void TProjectFile::RemoveLitter() const
{
    // The project file's own litter goes when its archive is opened.
    TArchive::RemoveLitter(FProject.FileName + QStringLiteral(".tmp"));
    RemoveStaleTemporaries(BuildFileName(QStringLiteral(".~bk")));
    for (int n = 1; n <= qMax(Settings().backup.backupFilesQty, 1); ++n)
        RemoveStaleTemporaries(BuildFileName(QStringLiteral(".bk") + QString::number(n)));
}

void TProjectFile::BackupProject()
{
    const QString file = FProject.FileName;
    const QString backup = BuildFileName(QStringLiteral(".~bk"));
    // Without its copy the file is not touched: the user must hear that
    // nothing was saved, and where the work can still go.
    // The file is never written in place (a save writes a new file and
    // renames it over the old one), so the copy can be a second name of it.
    // The copy it replaces is freed aside when it was the last name of an
    // older file (the numbered backups are off).
    const TFreeAside replaced(backup);
    if (QFileInfo::exists(file) && !LinkReplacing(file, backup))
        throw K7Exception(Format(_("The project was not saved: the backup copy %s could not be written. Save the "
                                   "project under another name, in a folder you can write to."),
                                 {Native(backup)}));
}

void TProjectFile::DoBackup()
{
    const QString latest = BuildFileName(QStringLiteral(".~bk"));
    if (!Settings().backup.enableBackupProc || !QFileInfo::exists(latest))
        return;
    const auto numbered = [this](int n) { return BuildFileName(QStringLiteral(".bk") + QString::number(n)); };
    // The older copies move up one number (a rename replaces its target in
    // one step, and copies nothing); only the newest is copied. The oldest
    // copy, whose name goes, is freed aside.
    for (int k = Settings().backup.backupFilesQty; k >= 2; --k) {
        const TFreeAside dropped(numbered(k));
        if (QFileInfo::exists(numbered(k - 1))) {
            if (std::rename(QFile::encodeName(numbered(k - 1)).constData(),
                            QFile::encodeName(numbered(k)).constData()) != 0)
                ShowMessageLine(BackupFailed(numbered(k)));
        } else {
            QFile::remove(numbered(k));
        }
    }
    const TFreeAside dropped(numbered(1));
    if (!LinkReplacing(latest, numbered(1)))
        ShowMessageLine(BackupFailed(numbered(1)));
}

void TProjectFile::SeparateBackup()
{
    // A save that wrote nothing left the file where it stands, so its copy is
    // still a second name of it: a program that writes the file in place (a
    // plain cp over it) would change the copy with it.
    const QString backup = BuildFileName(QStringLiteral(".~bk"));
    if (!CopyReplacing(FProject.FileName, backup))
        ShowMessageLine(BackupFailed(backup));
}

bool TProjectFile::SaveProject(bool force)
{
    // What the last save freed aside is gone before this one turns the
    // backups over again.
    TFreeAside::Wait();
    const QString file = FProject.FileName;
    if (!CheckFolder(QFileInfo(file).absolutePath(), true))
        return false;
    // A file made anew (another program moved it or its folder away while
    // the project was open) holds only what is written now: every document.
    if (force || !QFileInfo::exists(file) || FProject.ChangedSecurity || FamilyChanged() ||
        FProject.SaveState().SaveEverything())
        FProject.SaveState().SetSaveEverything(true);
    Marker(QStringLiteral("1"), true);
    if (FProject.SaveState().SaveEverything())
        FProject.Modified = true;
    std::unique_ptr<TArchive> archive = NewArchive(file);
    const bool exists = QFileInfo::exists(file);
    const bool inPlace =
        FPreviousFile.isEmpty() || QFileInfo(FPreviousFile).absoluteFilePath() == QFileInfo(file).absoluteFilePath();
    if (exists && inPlace && !FProject.UnreadParts.isEmpty()) {
        Dialogs().ShowMessage(UnreadPartsMessage(FProject.UnreadParts));
        return false;
    }
    if (exists && MarkedReadOnly(file)) {
        Dialogs().ShowMessage(Format(_("File %s already exists and is marked as read-only."), {Native(file)}));
        Marker(QStringLiteral("6"));
        RefreshRecent(FProject);
        Marker(QStringLiteral("7"));
        return false;
    }
    // A save that fails leaves the file as it was: the deletions and renames
    // it owed the file stay owed.
    const TPendingChanges pending(FProject);
    bool written = false;
    try {
        RunFileWork([&] {
            RemoveLitter();
            if (exists) {
                BackupProject();
                archive->SetPassword(FProject.LastUsedPassword);
                archive->OpenArchive();
            } else {
                Marker(QStringLiteral("2"));
                archive->CreateArchive();
                Marker(QStringLiteral("3"));
            }
            WriteDocuments(*archive);
            written = archive->Modified();
            Marker(QStringLiteral("4"));
            archive->CloseArchive();
            Marker(QStringLiteral("5"));
        });
    } catch (...) {
        // The file stays as it was; the parts may have cleared their
        // switches, so the next save writes everything again.
        Marker(QStringLiteral("4"));
        archive.reset();
        pending.Restore(FProject);
        Marker(QStringLiteral("5"));
        Marker(QStringLiteral("6"));
        if (exists)
            RefreshRecent(FProject);
        Marker(QStringLiteral("7"));
        FProject.SaveState().SetSaveEverything(true);
        FProject.Modified = true;
        FProject.SetSaved(false);
        throw;
    }
    FProject.ChangedSecurity = false;
    // The file now holds what the project holds.
    FProject.UnreadParts.clear();
    FProject.LastUsedPassword = archive->Password();
    archive.reset();
    FProject.SetSaved(true);
    FProject.Modified = false;
    if (written)
        DoBackup();
    else if (exists)
        SeparateBackup();
    TFreeAside::Remove(file + QStringLiteral(".tmp"));
    Marker(QStringLiteral("6"));
    RefreshRecent(FProject);
    Marker(QStringLiteral("7"));
    FProject.SaveState().SetRepairedGuid(false);
    FProject.SaveState().SetSaveEverything(false);
    return true;
}

bool TProjectFile::SaveProjectAs(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!CheckFolder(info.absolutePath(), true))
        return false;
    FPreviousFile = FProject.FileName;
    FProject.FileName = info.absoluteFilePath();
    FProject.Folder = info.absolutePath();
    FProject.Name = info.completeBaseName();
    struct TForget {
        QString &File;
        ~TForget() { File.clear(); }
    } forget{FPreviousFile};
    return SaveProject(true);
}

void TProjectFile::DoAutoSave()
{
    // A copy the save would have made alike is no copy to keep: the file is
    // the project.
    WriteCopy(FProject.FileName + QStringLiteral(".tmp"), false);
}

bool TProjectFile::SaveCopy(const QString &copy)
{
    return WriteCopy(copy, true);
}

bool TProjectFile::WriteCopy(const QString &copy, bool keepUnchanged)
{
    const QString file = FProject.FileName;
    if (!CheckFolder(QFileInfo(copy).absolutePath(), false))
        return false;
    RemoveLitter();
    QFile::remove(copy);
    const bool fileExists = QFileInfo::exists(file);
    if (fileExists && !CopyReplacing(file, copy))
        return false;
    // Without the file the copy is made anew, and an open after a crash
    // takes it for the file: it holds every document.
    if (!fileExists || FProject.ChangedSecurity || FamilyChanged() || FProject.SaveState().SaveEverything()) {
        FProject.SaveState().SetSaveEverything(true);
        FProject.Modified = true;
    }
    std::unique_ptr<TArchive> archive = NewArchive(copy);
    const bool exists = QFileInfo::exists(copy);
    if (exists && MarkedReadOnly(copy))
        return false;
    // The save of the project file still owes it the deletions, the renames
    // and the password change the copy gets now.
    const TPendingChanges pending(FProject);
    const QString lastUsedPassword = FProject.LastUsedPassword;
    bool written = false;
    try {
        RunFileWork([&] {
            if (exists) {
                archive->SetPassword(FProject.LastUsedPassword);
                archive->OpenArchive();
            } else {
                archive->CreateArchive();
            }
            WriteDocuments(*archive);
            written = archive->Modified();
            archive->CloseArchive();
        });
    } catch (...) {
        archive.reset();
        pending.Restore(FProject);
        QFile::remove(copy);
        FProject.SaveState().SetSaveEverything(true);
        throw;
    }
    pending.Restore(FProject);
    FProject.LastUsedPassword = lastUsedPassword;
    if (written)
        FProject.SaveState().SetSaveEverything(true);
    else if (!keepUnchanged)
        QFile::remove(copy);
    if (!QFileInfo::exists(copy)) {
        FProject.SaveState().SetSaveEverything(true);
        return false;
    }
    return true;
}

TArchive &TProjectFile::CreateArchive()
{
    CloseArchive();
    FArchive = NewArchive(FProject.FileName);
    FArchive->SetPassword(FProject.LastUsedPassword);
    if (QFileInfo::exists(FProject.FileName))
        FArchive->OpenArchive();
    else
        FArchive->CreateArchive();
    SetWritePassword(*FArchive);
    return *FArchive;
}

void TProjectFile::CloseArchive()
{
    if (!FArchive)
        return;
    std::unique_ptr<TArchive> archive = std::move(FArchive);
    archive->CloseArchive();
}

QString TProjectFile::SetAsideName(const QString &fileName)
{
    for (int n = 1;; ++n) {
        const QString name = fileName + QLatin1Char('.') + Format(QStringLiteral("%4.4d"), {n});
        if (!QFileInfo::exists(name))
            return name;
    }
}

QString TProjectFile::RecoveryQuestion(const QString &setAsideName)
{
    return QStringList{_("Selected project has a temporary file generated"),
                       _("by autosave feature. It may indicate that some crash has occoured during last edition."),
                       _("Do you want to open temporary file instead of .QRJ file?"),
                       _("Current .QRJ file will be renamed to ") + setAsideName}
        .join(QStringLiteral("\r\n"));
}

void TProjectFile::ChooseFileToOpen(const QString &file)
{
    const QString copy = file + QStringLiteral(".tmp");
    const bool fileExists = QFileInfo::exists(file);
    const bool copyExists = QFileInfo::exists(copy);
    if (fileExists && copyExists) {
        const QString aside = SetAsideName(file);
        const TModalResult answer =
            TranslatedMessageDlg(RecoveryQuestion(aside), TMsgDlgType::mtConfirmation, mbYes | mbNo | mbCancel);
        if (answer == TModalResult::mrCancel)
            throw K7Exception(_("Operation canceled by user"));
        if (answer != TModalResult::mrYes)
            return;
        if (!QFile::rename(file, aside))
            throw K7Exception(Format(_("Impossible to rename %s to %s"), {Native(file), Native(aside)}));
        if (!QFile::rename(copy, file)) {
            QFile::rename(aside, file);
            throw K7Exception(Format(_("Impossible to rename %s to %s"), {Native(copy), Native(file)}));
        }
    } else if (!fileExists) {
        if (!copyExists)
            throw K7Exception(Format(_("File %s does not exist."), {Native(file)}));
        if (!CopyReplacing(copy, file))
            throw K7Exception(Format(_("Impossible to copy %s to %s"), {Native(copy), Native(file)}));
    }
}

void TProjectFile::PrepareOpening()
{
    FProject.SaveState().SetSaveEverything(false);
    FProject.SaveState().SetRepairedGuid(false);
    FProject.UnreadParts.clear();
    if (LogManager())
        LogManager()->Clear();
    FreeSystemLibraries();
    FProject.Folder = QFileInfo(FProject.FileName).absolutePath();
}

bool TProjectFile::OpenProject()
{
    PrepareOpening();
    const QString file = FProject.FileName;
    RemoveLitter();
    ChooseFileToOpen(file);
    return ReadArchive([](TArchive &archive) { archive.OpenArchive(); }, QFileInfo(FProject.FileName).size());
}

bool TProjectFile::OpenProjectFromBytes(const QByteArray &bytes)
{
    PrepareOpening();
    return ReadArchive([&bytes](TArchive &archive) { archive.OpenArchiveFromBytes(bytes); }, bytes.size());
}

bool TProjectFile::ReadArchive(const std::function<void(TArchive &)> &open, qint64 archiveBytes)
{
    std::unique_ptr<TArchive> archive = NewArchive(FProject.FileName);
    archive->SetPassword(FProject.LastUsedPassword);
    // From the file to the model in one work aside: the window paints its
    // first frame meanwhile, and the read does not wait for that paint
    // between the archive's opening and the documents. A password is asked
    // from the work as for any entry.
    bool unlocked = false;
    bool reading = false;
    try {
        RunFileWork([&] {
            OpenArchive(*archive, open, archiveBytes);
            unlocked = archive->OpenSecurity();
            FProject.Password = FSecurity.Password;
            FProject.LastUsedPassword = FSecurity.LastUsedPassword;
            FProject.SecurityEnabled = FSecurity.SecurityEnabled;
            if (!unlocked)
                return;
            reading = true;
            archive->SetPassword(FSecurity.Password);
            // The model read takes about as much memory as the documents
            // expanded: its pages are mapped at once, on the thread that
            // reads it.
            const THeapReserve reserve(archive->ExpandedSize());
            ReadProject(*archive);
            archive->CloseArchive();
        });
    } catch (...) {
        archive.reset();
        if (reading)
            SetOpenedState(FProject.IdeVersion());
        throw;
    }
    if (!unlocked) {
        archive.reset();
        SetOpenedState(QString());
        return false;
    }
    // The windows hear of the project once it is whole, on their thread.
    RefreshRecent(FProject);
    RefreshLibraryWindow(FProject.Controllers().Count() > 0 ? FProject.Controllers()[0] : nullptr, true);
    SetOpenedState(FProject.IdeVersion());
    return true;
}

void TProjectFile::OpenArchive(TArchive &archive, const std::function<void(TArchive &)> &open, qint64 archiveBytes)
{
    try {
        // The archive's directory takes memory in proportion to the file:
        // its pages are mapped at once too.
        const THeapReserve reserve(archiveBytes);
        open(archive);
    } catch (const TArchiveInUse &) {
        throw;
    } catch (const TZipLibraryMissing &) {
        throw;
    } catch (const TArchiveMethodUnsupported &) {
        throw;
    } catch (const K7Exception &error) {
        throw K7Exception(CorruptedProjectMessage(error.Message()));
    }
}

bool TProjectFile::CheckArchive(const QString &fileName, QString &password)
{
    TArchiveSecurity security;
    TArchive archive(&security);
    archive.SetFileName(fileName);
    OpenArchive(
        archive, [](TArchive &opened) { opened.OpenArchive(); }, 0);
    const QString entry = QLatin1String(ProjectDocument::EntryName);
    if (!archive.FileExists(entry)) {
        archive.CloseArchive();
        throw K7Exception(
            CorruptedProjectMessage(Format(_("The archive %s has no entry %s."), {Native(fileName), entry})));
    }
    const bool unlocked = archive.OpenSecurity();
    archive.CloseArchive();
    if (unlocked)
        password = security.Password;
    return unlocked;
}

void TProjectFile::ReadProject(TArchive &archive)
{
    ProjectDocument::TProjectRecord record;
    try {
        ProjectDocument::Read(archive.LoadXml(QLatin1String(ProjectDocument::EntryName)), record);
    } catch (const TArchiveMethodUnsupported &) {
        throw;
    } catch (const K7Exception &error) {
        throw K7Exception(CorruptedProjectMessage(error.Message()));
    }
    if (!record.IsProject)
        throw K7Exception(_("Initial project entry stream is invalid"));
    const QLatin1StringView versionField("ide_version");
    const QString version = record.Fields.Has(versionField) ? record.Fields.Text(versionField).toString() : QString();
    if (record.Fields.Has(versionField))
        FProject.SetIdeVersion(version);
    FProject.Name = QFileInfo(FProject.FileName).completeBaseName();

    // Reading a controller's parts marks the project unsaved, which drops
    // the build checksums of the controllers read before: they are given
    // back once all are read.
    std::vector<std::pair<TController *, uint32_t>> checksums;
    for (const ProjectDocument::TControllerRecord &controller : record.Controllers)
        if (TController *c = ProjectDocument::AddController(FProject, controller, archive))
            checksums.emplace_back(c, c->ProjectCRC());
    for (const auto &[c, crc] : checksums)
        c->SetProjectCRC(crc);

    TController *first = FProject.Controllers().Count() > 0 ? FProject.Controllers()[0] : nullptr;
    SetCurrentController(first);
    FProject.AdjustVersionDifferences(version);
    OpenIndependentFiles(FProject, archive);
    ReportKeptEntries(FProject, archive);
}

void TProjectFile::SetOpenedState(const QString &fileVersion)
{
    FProject.SetSaved(true);
    FProject.Modified = false;
    if (fileVersion != GetProgramVersionText() || FProject.SaveState().SaveEverything()) {
        FProject.SetSaved(false);
        FProject.Modified = true;
    }
}
