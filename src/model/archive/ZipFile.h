#pragma once

#include "model/archive/Deflater.h"
#include "model/archive/EntriesAhead.h"
#include "model/archive/FoldedName.h"
#include "model/archive/ZipImage.h"
#include "platform/K7Exception.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QVarLengthArray>
#include <ctime>
#include <map>
#include <memory>

class TZipBuilder;

struct zip;
struct zip_error;
struct zip_source;
using zip_error_t = struct zip_error;
using zip_source_t = struct zip_source;

// An entry compressed or encrypted by a method the archive library here
// cannot undo: the file is whole, and its opener says so rather than
// calling it damaged.
class TArchiveMethodUnsupported : public K7Exception {
public:
    using K7Exception::K7Exception;
};

// One ZIP file opened through libzip: the plain operations on its entries,
// with every libzip failure turned into a K7Exception. Changes are kept
// until Close, which writes a temporary file beside the archive and renames
// it over the archive, so a failed or interrupted write leaves the previous
// file exactly as it was. Close builds the new file itself, as the zip tool
// does: the entries kept are copied from the old file's bytes as they are
// stored, the written ones follow, then a new central directory. The
// archive library reads every archive, and writes those the build leaves
// to it (ZIP64, or any entry the old file does not hold as its directory
// says).
class TZipFile {
public:
    TZipFile();
    ~TZipFile();
    TZipFile(const TZipFile &) = delete;
    TZipFile &operator=(const TZipFile &) = delete;

    // Why the bytes are not one whole ZIP archive, in the archive library's
    // words; empty when they are: its end record closes them, and its
    // directory and every entry's local header agree (the library's strict
    // checks). Nothing is decrypted.
    static QString WholeArchiveFault(const QByteArray &bytes);

    // Opens an existing archive.
    void Open(const QString &path);
    // Opens an archive held in memory, read-only: `path` names it in
    // messages; Close writes nothing. The bytes are kept until closing.
    void OpenBytes(const QByteArray &bytes, const QString &path);
    // Starts a new, empty archive; an existing file is replaced at Close.
    void Create(const QString &path);
    // Writes the changes and closes. An archive left without entries is
    // written as an empty ZIP file, so the file exists afterwards. On
    // failure the changes are dropped and the archive is closed all the same.
    void Close();
    // Closes without writing anything.
    void Discard();
    bool IsOpen() const { return FZip != nullptr; }
    const QString &Path() const { return FPath; }

    // Entry slots, deleted ones included; a deleted slot has an empty name.
    qint64 Count() const;
    QString Name(qint64 index) const;
    // The expanded sizes of the entries the directory gives one for, added
    // up.
    qint64 ExpandedSize() const;
    // The entry of that name, letter case ignored; -1 when there is none.
    qint64 Locate(const QString &name) const;

    // What reading an encrypted entry with a password came to.
    enum class TRead {
        Read,          // the data are read and match their CRC
        WrongPassword, // the password's check byte does not match
        // The password passed the check byte, yet the data do not inflate
        // or do not match their CRC: the entry is damaged, or the password
        // is one of the wrong ones (one in 256) that pass the check byte.
        BadData,
    };
    // Reads the whole entry, decrypted with the password (Windows-1252
    // bytes) and checked against its CRC. Any failure but the two that a
    // password explains raises. An entry written since opening reads back
    // as written, under the password it was given.
    TRead ReadEntry(qint64 index, const QByteArray &password, QByteArray &data) const;
    // Reads the entries at once, with the password: true for each one read
    // (and checked against its CRC); one that needs another password, is
    // damaged or raises comes back unread, for ReadEntry to report. From
    // the first call on, the archive's entries are read from its bytes in
    // memory (TZipImage): a read through the archive library seeks and
    // reads the file several times per entry, which costs more than the
    // inflating on a busy machine.
    QList<bool> ReadAhead(const QList<qint64> &indexes, const QByteArray &password, QList<QByteArray> &data) const;
    // The same in two steps: spare workers read the entries from the
    // image while this thread goes on, until FinishReadAhead takes them
    // (reading those no worker has started). The archive must stay open
    // and unchanged in between.
    std::unique_ptr<TEntriesAhead> StartReadAhead(const QList<qint64> &indexes, const QByteArray &password) const;
    QList<bool> FinishReadAhead(TEntriesAhead &ahead, const QList<qint64> &indexes, const QByteArray &password,
                                QList<QByteArray> &data) const;
    // True when the entry was read.
    bool Read(qint64 index, const QByteArray &password, QByteArray &data) const
    {
        return ReadEntry(index, password, data) == TRead::Read;
    }
    // Stores the data as the entry, replacing an entry of that name; deflated
    // at the level (1 fastest .. 9 best), on a worker thread from now until
    // Close, and, with a password, encrypted with traditional PKWARE
    // encryption. An entry of exactly that name that already holds exactly
    // these data under this password (or none, without) is left as it is:
    // false then, and the archive counts as unchanged by it.
    bool Write(const QString &name, const QByteArray &data, const QByteArray &password, int level);
    // Renames an entry, replacing another entry of the new name.
    void Rename(qint64 index, const QString &name);
    void Delete(qint64 index);

private:
    [[noreturn]] void Fail(const QString &entry, const QString &detail) const;
    [[noreturn]] void FailZip(const QString &entry) const;
    // Raises TArchiveMethodUnsupported for the entry, naming the method.
    [[noreturn]] void FailMethod(const QString &entry, const QString &pattern, const QString &method) const;
    // Reads an entry as the archive holds it (not one written since).
    TRead ReadFromArchive(qint64 index, const QByteArray &password, QByteArray &data) const;
    // Opens the archive on the bytes, which are kept until closing; a
    // writable one is written into memory at Close (FTarget).
    void OpenOn(const QByteArray &bytes, const QString &path, int flags, bool writable);
    void LoadImage() const;
    // The archive with its changes, built from the file's bytes (which the
    // builder's pieces point into until Discard); false when it is one the
    // archive library must write.
    bool BuildArchive(TZipBuilder &builder);
    bool BuildEntry(TZipBuilder &builder, qint64 index, const char *name, qint64 originals);
    // The archive with its changes, written by the archive library, which
    // closes its handle.
    QByteArray ArchiveByLibrary();
    [[noreturn]] void FailOpen(const QString &path, zip_error_t &error);
    // The index of entry names, letter case ignored; built at the first
    // look-up and kept current by every change of a name.
    static QString Key(const QString &name) { return FoldedName(name); }
    // The key of the entry's name, empty for a deleted entry.
    QString NameKey(qint64 index) const;
    void IndexName(qint64 index, const QString &name);
    // Sets the entry's method: traditional PKWARE encryption of data the
    // source gives encrypted, or none.
    void MarkEncrypted(qint64 index, const QString &name, bool encrypted);
    void UnindexName(qint64 index, const QString &name);
    void ForgetNames();

    // What was written since opening, by entry index: libzip itself cannot
    // read an entry back before Close. Only the deflated stream is kept (it
    // is stored at Close anyway) and inflated again when read back: holding
    // the data too would hold the whole project's text until Close.
    struct TWritten {
        std::shared_future<TDeflated> Deflated;
        QByteArray Password;
        std::time_t Time = 0; // when it was written, the entry's date
        int Level = 0;
    };
    void ReadWritten(qint64 index, const TWritten &written, QByteArray &data) const;
    // Whether the entry, named exactly so, holds exactly the data, encrypted
    // with the password (libzip's form) or, without one, not encrypted. Its
    // size and CRC are compared first; only an entry that agrees in both is
    // read back and compared byte for byte.
    bool Holds(qint64 index, const QString &name, const QByteArray &data, const QByteArray &password) const;

    // Deflates what is written, ahead of Close.
    std::unique_ptr<TDeflater> FDeflater;
    zip *FZip = nullptr;
    // The archive is read into memory, and a changed one is written into
    // memory, then to its file in one pass: the archive library goes back
    // to each entry's header once the entry is written and seeks to every
    // entry it copies, and through a file every such step is a call into
    // the system that flushes or re-reads its buffer. This is the source
    // the library reads the bytes from and writes the archive into.
    zip_source_t *FTarget = nullptr;
    QString FPath;
    std::map<qint64, TWritten> FWritten;
    // Entry indexes by folded name, in ascending order: nearly always one,
    // held in place rather than in a list of its own for each of the
    // thousands of entries a large project holds.
    using TIndexes = QVarLengthArray<qint64, 1>;
    mutable QHash<QString, TIndexes> FNames;
    mutable bool FNamesBuilt = false;
    bool FChanged = false;  // created, or an entry written, renamed or deleted
    QByteArray FBytes;      // the content of the archive as opened
    bool FInMemory = false; // opened from bytes: read-only
    // The archive's bytes as opened with their directory, once entries are
    // read ahead or the archive is built anew.
    mutable std::shared_ptr<const TZipImage> FImage;
};
