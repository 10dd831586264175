#pragma once

#include "model/archive/ArchiveLock.h"
#include "model/archive/ArchiveSecurity.h"
#include "model/archive/FoldedName.h"
#include "model/archive/ZipFile.h"
#include "platform/K7Exception.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

// A project archive (.qrj) and the library exchange files: one ZIP file
// whose entries are stored flat (file name only), replaced when written
// again, deflated at the fastest level and encrypted with the traditional
// PKWARE scheme under a password given to the ZIP layer as Windows-1252
// bytes. While open the file is held exclusively. Nothing reaches the file
// before CloseArchive, and CloseArchive replaces the file in one rename: a
// failed save leaves the previous file as it was.
//
// Reading an encrypted entry tries the archive's password, then asks for
// others in a fixed order (the project's password, the default password,
// the user), and gives up with an error for that entry rather than asking
// forever.
class TArchive {
public:
    // A closed archive with the default password. Passwords are asked of and
    // stored into `security` (the project's settings, not owned); without
    // one, the archive keeps settings of its own.
    explicit TArchive(TArchiveSecurity *security = nullptr);
    // Closes the file without writing changes not yet closed.
    ~TArchive();
    TArchive(const TArchive &) = delete;
    TArchive &operator=(const TArchive &) = delete;

    // Removes what a killed write of the file left beside it, unless another
    // process holds the file.
    static void RemoveLitter(const QString &fileName);

    const QString &FileName() const { return FFileName; }
    void SetFileName(const QString &fileName) { FFileName = fileName; }
    // The password written entries are encrypted with and the first one
    // tried for reading.
    const QString &Password() const { return FPassword; }
    void SetPassword(const QString &password)
    {
        FPassword = password;
        FPreloaded.clear();
    }
    bool Modified() const { return FModified; }
    bool Active() const { return FZip.IsOpen(); }

    void OpenArchive();
    // Opens the archive from the file's content in memory, for reading:
    // nothing is locked, and closing writes nothing.
    void OpenArchiveFromBytes(const QByteArray &bytes);
    void CreateArchive();
    void CloseArchive();

    // Stores a document's text (indented by two) as the entry. An entry that
    // holds that very text under the password already stays as it is, and
    // does not count as a change (Modified).
    void SaveXml(const QByteArray &text, const QString &entryName);
    // Deletes the old entry first (when it exists), then saves.
    void SaveXml(const QByteArray &text, const QString &entryName, const QString &oldEntryName);
    // The entry's bytes, valid until the next operation of the archive.
    const QByteArray &LoadXml(const QString &entryName);
    // Texts are stored in Windows-1252.
    void SaveString(const QString &entryName, const QString &text);
    void LoadToString(const QString &entryName, QString &text);

    // Reads those of the entries that the password opens ahead, for a
    // reader that loads them next; returns their texts. LoadXml hands each
    // out once; any other change of the archive drops what is left.
    QList<QByteArray> Preload(const QStringList &entryNames);
    // The same in two steps: spare workers read the entries while this
    // thread goes on, until Preload takes them (once). The archive must
    // stay open and unchanged in between.
    struct TPreloading {
        QStringList Names;
        QList<qint64> Indexes;
        std::unique_ptr<TEntriesAhead> Ahead;
    };
    TPreloading StartPreload(const QStringList &entryNames);
    QList<QByteArray> Preload(TPreloading &preloading);
    // Drops what is left of those entries read ahead.
    void DropPreloaded(const QStringList &entryNames);
    // Every entry's name, in the archive's order (a name stored twice comes
    // twice).
    QStringList EntryNames();
    // How many names EntryNames lists.
    int EntryCount() const;
    // The entries' sizes once expanded, all added up, as the archive's
    // directory gives them (what a damaged directory claims included).
    qint64 ExpandedSize() const;
    // Whether LoadXml or LoadToString handed the entry out since the
    // archive was opened.
    bool WasLoaded(const QString &entryName) const { return FLoaded.contains(FoldedName(entryName)); }
    // The entry's bytes when one of the passwords opens them, each tried in
    // turn and nobody asked; false when none does or the data are damaged.
    bool TryLoad(const QString &entryName, const QStringList &passwords, QByteArray &data);

    // Names are masks: "*" and "?" as in file masks, letter case ignored.
    bool FileExists(const QString &name) const;
    bool FindFirst(QString &name);
    bool FindNext(QString &name);
    void RenameFile(const QString &oldName, const QString &newName);
    void DeleteFile(const QString &name);
    // Every entry whose name begins with the controller's name and ".".
    void DeleteController(const QString &controllerName);
    void RenameController(const QString &oldName, const QString &newName);
    // The name an entry of the controller old name takes when the
    // controller is renamed; other entries keep theirs.
    static QString RenamedControllerEntry(const QString &entry, const QString &oldName, const QString &newName);
    // Extracts the matching entries into the folder; false on any failure
    // (also when nothing matches).
    bool ExtractFile(const QString &entryName, const QString &folder);
    // Stores the file under its file name.
    void AddFile(const QString &filePath);
    // Stores the file as that entry.
    void AddFile(const QString &filePath, const QString &entryName);

    // The password check of a project being opened: asks for the password
    // until it opens "project.xml", then records it in the project's
    // settings. False when the user cancelled; a damaged file raises.
    bool OpenSecurity();

private:
    void Open(bool create);
    void RequireOpen() const;
    QByteArray ReadEntry(qint64 index);
    bool PasswordOpens(qint64 index, const QString &password) const;
    QString NextPassword(qint64 index, const QString &entryName, bool damaged);
    QString DamagedEntry(const QString &entryName) const;
    bool OpensAnotherEntry(qint64 index, const QString &password) const;
    QString AskPasswordFor(qint64 index, const QString &entryName);
    void Write(const QString &entryName, const QByteArray &data);
    qint64 FindEntry(const QString &entryName) const;
    QStringList EntriesOfController(const QString &controllerName) const;

    TArchiveSecurity FOwnSecurity;
    TArchiveSecurity *FSecurity;
    TZipFile FZip;
    std::unique_ptr<TArchiveLock> FLock;
    QString FFileName;
    QString FPassword = DefaultArchivePassword();
    QByteArray FStream;
    qint64 FFound = -1; // the entry found by the last FindFirst/FindNext
    QString FLastAskedEntry;
    QString FLastSentPassword = DefaultArchivePassword();
    bool FModified = false;
    // Read ahead, by folded entry name.
    QHash<QString, QByteArray> FPreloaded;
    // Handed out, by folded entry name.
    QSet<QString> FLoaded;
};
