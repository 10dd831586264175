#pragma once

#include "model/archive/ArchiveSecurity.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class TArchive;
class TProject;

// The project's file F (the project's FileName): saving it with its
// `.~bk` copy and numbered backups, the autosave copy F + ".tmp", and
// opening it, with the recovery of an autosave copy left behind.
//
// A save never leaves F half written: the archive writes a new file and
// puts it in place of F only when everything was written; on any failure F
// stays as it was, the project stays unsaved and the next save writes every
// document again.
class TProjectFile {
public:
    explicit TProjectFile(TProject &project);
    ~TProjectFile();
    TProjectFile(const TProjectFile &) = delete;
    TProjectFile &operator=(const TProjectFile &) = delete;

    TProject &Project() const { return FProject; }

    // Saves into F: the documents that need writing, or all with `force`.
    // False when a message told the user that nothing could be saved (folder
    // or file unusable); a failure while writing raises K7Exception.
    bool SaveProject(bool force);
    // Saves under a new file name, every document written.
    bool SaveProjectAs(const QString &fileName);
    // Writes the autosave copy F + ".tmp"; the project stays as it is.
    void DoAutoSave();
    // Writes the project as it is now into another file, as the autosave
    // copy is written; the project and F stay as they are. False when no
    // copy could be made (the folder or the file unusable); a failure while
    // writing raises K7Exception and leaves no copy.
    bool SaveCopy(const QString &copy);
    // Copies F to the `.~bk` file, replacing it, when F exists.
    void BackupProject();
    void SeparateBackup();
    // Rotates the numbered backups after a save that wrote something.
    void DoBackup();
    // Project folder + "/" + project base name + ending.
    QString BuildFileName(const QString &ending) const;

    // Opens F into the (new, empty) project. False when the user cancelled
    // the password: the caller closes the project. Raises K7Exception when
    // the file cannot be read.
    bool OpenProject();
    // Opens the project from the file's content already in memory, as
    // OpenProject opens F but with no file read, locked or written (no
    // autosave recovery either): the fuzz target of the project file.
    bool OpenProjectFromBytes(const QByteArray &bytes);

    // An archive on F, opened when F exists and created otherwise, for the
    // simulator's memory and scripts; CloseArchive writes it.
    TArchive &CreateArchive();
    void CloseArchive();

    // The main window's caption for the project (the shell shows it).
    QString Caption() const;

    // Raises K7Exception, with the message the open would end with, when
    // the file is no project archive at all: not a ZIP file whose directory
    // reads, or one without the project's document. Then asks the password
    // of a protected file as the open would: false when the user cancelled,
    // else `password` is the one that opens it. Reads nothing else: the
    // shell asks it before it closes the project open now.
    static bool CheckArchive(const QString &fileName, QString &password);

    // The text of the autosave recovery question with its set-aside name.
    static QString RecoveryQuestion(const QString &setAsideName);
    // The first F + "." + four digits that does not exist.
    static QString SetAsideName(const QString &fileName);

private:
    std::unique_ptr<TArchive> NewArchive(const QString &fileName);
    bool WriteCopy(const QString &copy, bool keepUnchanged);
    void SetWritePassword(TArchive &archive) const;
    void ReEncrypt(TArchive &archive, const QString &oldPassword) const;
    void WriteDocuments(TArchive &archive);
    void CarryOverEntries(TArchive &archive);
    bool CheckFolder(const QString &folder, bool tell) const;
    void ChooseFileToOpen(const QString &fileName);
    void PrepareOpening();
    // Opens the archive of `archiveBytes` bytes with `open`, checks the
    // password and reads the project; the common part of both openings.
    bool ReadArchive(const std::function<void(TArchive &)> &open, qint64 archiveBytes);
    // Opens the archive with `open`; what fails there is a damaged project,
    // but for a file in use or a missing ZIP library.
    static void OpenArchive(TArchive &archive, const std::function<void(TArchive &)> &open, qint64 archiveBytes);
    void ReadProject(TArchive &archive);
    void SetOpenedState(const QString &fileVersion);
    void Marker(const QString &text, bool restart = false) const;
    // Removes what killed writes of the project's files left beside them.
    void RemoveLitter() const;

    TProject &FProject;
    TArchiveSecurity FSecurity;
    std::unique_ptr<TArchive> FArchive;
    // While saving under a new name: the previous file, whose entries the
    // new file takes before the save writes its documents.
    QString FPreviousFile;
};
