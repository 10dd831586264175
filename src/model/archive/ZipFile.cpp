#include "model/archive/ZipFile.h"

#include "model/archive/TemporaryFiles.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <cstring>
#include <zip.h>

namespace {

// No project entry comes near this (the largest real ones are a few MB); a
// larger one is taken as damage rather than read into memory.
constexpr qint64 kMaxEntryMegabytes = 64;
constexpr qint64 kMaxEntrySize = kMaxEntryMegabytes << 20;

QString TooLargeText()
{
    return Format(_("the entry is larger than %d MB"), {kMaxEntryMegabytes});
}

// The failure with which libzip answers a password whose check byte does
// not match.
bool IsWrongPassword(int code)
{
    return code == ZIP_ER_WRONGPASSWD || code == ZIP_ER_NOPASSWD;
}

// The failures of data that a password opened: past the one check byte of
// the traditional scheme, a wrong key only shows as data that does not
// inflate or does not match its CRC, and so does damage.
bool IsBadData(int code)
{
    return code == ZIP_ER_CRC || code == ZIP_ER_ZLIB || code == ZIP_ER_COMPRESSED_DATA;
}

TZipFile::TRead PasswordFailure(int code)
{
    return IsWrongPassword(code) ? TZipFile::TRead::WrongPassword : TZipFile::TRead::BadData;
}

void WriteEmptyArchive(const QString &path)
{
    // An end-of-central-directory record alone: a valid ZIP without entries.
    QByteArray record(22, '\0');
    std::memcpy(record.data(), "PK\x05\x06", 4);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(record) != record.size() || !file.commit())
        throw K7Exception(Format(_("Archive error in %s: %s"), {QDir::toNativeSeparators(path), file.errorString()}));
}

} // namespace

TZipFile::~TZipFile()
{
    Discard();
}

void TZipFile::OpenWith(const QString &path, int flags)
{
    Discard();
    int code = 0;
    zip *handle = zip_open(QFile::encodeName(path).constData(), flags, &code);
    if (!handle) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        FailOpen(path, error);
    }
    FZip = handle;
    FPath = path;
    ForgetNames();
}

void TZipFile::FailOpen(const QString &path, zip_error_t &error)
{
    const QString detail = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    throw K7Exception(Format(_("Archive error in %s: %s"), {QDir::toNativeSeparators(path), detail}));
}

void TZipFile::OpenBytes(const QByteArray &bytes, const QString &path)
{
    Discard();
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    if (!source)
        FailOpen(path, error);
    zip *handle = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!handle) {
        zip_source_free(source);
        FailOpen(path, error);
    }
    zip_error_fini(&error);
    FZip = handle;
    FPath = path;
    ForgetNames();
    FBytes = bytes;
    FInMemory = true;
}

void TZipFile::Open(const QString &path)
{
    OpenWith(path, 0);
}

void TZipFile::Create(const QString &path)
{
    OpenWith(path, ZIP_CREATE | ZIP_TRUNCATE);
    FChanged = true;
}

void TZipFile::Close()
{
    if (!FZip)
        return;
    if (FInMemory) {
        Discard();
        return;
    }
    // Only a changed archive is written (through a temporary file); the
    // written entries' data are read while it is written.
    const bool changed = FChanged;
    if (changed)
        MarkWriting(FPath);
    if (zip_close(FZip) != 0) {
        const QString detail = QString::fromUtf8(zip_strerror(FZip));
        Discard();
        UnmarkWriting(FPath);
        Fail(QString(), detail);
    }
    FZip = nullptr;
    FChanged = false;
    FWritten.clear();
    ForgetNames();
    if (!QFile::exists(FPath)) {
        try {
            WriteEmptyArchive(FPath);
        } catch (...) {
            UnmarkWriting(FPath);
            throw;
        }
    }
    if (changed)
        UnmarkWriting(FPath);
}

void TZipFile::Discard()
{
    if (FZip)
        zip_discard(FZip);
    FZip = nullptr;
    FChanged = false;
    FWritten.clear();
    FBytes.clear();
    FInMemory = false;
    ForgetNames();
}

void TZipFile::ForgetNames()
{
    FNames.clear();
    FNamesBuilt = false;
}

void TZipFile::IndexName(qint64 index, const QString &name)
{
    if (!FNamesBuilt || name.isEmpty())
        return;
    QList<qint64> &indexes = FNames[Key(name)];
    indexes.insert(std::lower_bound(indexes.begin(), indexes.end(), index) - indexes.begin(), index);
}

void TZipFile::UnindexName(qint64 index, const QString &name)
{
    if (!FNamesBuilt || name.isEmpty())
        return;
    const auto found = FNames.find(Key(name));
    if (found == FNames.end())
        return;
    found->removeOne(index);
    if (found->isEmpty())
        FNames.erase(found);
}

qint64 TZipFile::Count() const
{
    return FZip ? zip_get_num_entries(FZip, 0) : 0;
}

QString TZipFile::Name(qint64 index) const
{
    const char *name = zip_get_name(FZip, zip_uint64_t(index), ZIP_FL_ENC_GUESS);
    if (!name) {
        zip_error_clear(FZip);
        return QString();
    }
    return QString::fromUtf8(name);
}

qint64 TZipFile::Locate(const QString &name) const
{
    if (name.isEmpty() || !FZip)
        return -1;
    if (!FNamesBuilt) {
        FNames.clear();
        for (qint64 i = 0, n = Count(); i < n; ++i)
            if (const QString entry = Name(i); !entry.isEmpty())
                FNames[Key(entry)].append(i);
        FNamesBuilt = true;
    }
    const auto found = FNames.constFind(Key(name));
    if (found == FNames.cend())
        return -1;
    // The entry of exactly that name first, else the first of another case.
    if (found->size() > 1)
        for (const qint64 index : *found)
            if (Name(index) == name)
                return index;
    return found->first();
}

TZipFile::TRead TZipFile::ReadEntry(qint64 index, const QByteArray &password, QByteArray &data) const
{
    if (const auto written = FWritten.find(index); written != FWritten.end()) {
        if (!written->second.Password.isEmpty() && written->second.Password != password)
            return TRead::WrongPassword;
        data = written->second.Data;
        return TRead::Read;
    }
    const QString name = Name(index);
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(FZip, zip_uint64_t(index), 0, &stat) != 0)
        FailZip(name);
    const bool encrypted = (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE;
    // Projects know the traditional scheme only; libzip also loses memory
    // when it is asked to open an entry of a scheme it does not know.
    if (encrypted && stat.encryption_method != ZIP_EM_TRAD_PKWARE)
        Fail(name, _("the entry is encrypted by an unknown method"));
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > zip_uint64_t(kMaxEntrySize))
        Fail(name, TooLargeText());

    zip_file_t *file =
        zip_fopen_index_encrypted(FZip, zip_uint64_t(index), 0, encrypted ? password.constData() : nullptr);
    if (!file) {
        const int code = zip_error_code_zip(zip_get_error(FZip));
        if (encrypted && (IsWrongPassword(code) || IsBadData(code))) {
            zip_error_clear(FZip);
            return PasswordFailure(code);
        }
        FailZip(name);
    }
    data.clear();
    char chunk[16384];
    for (;;) {
        const zip_int64_t got = zip_fread(file, chunk, sizeof chunk);
        if (got < 0) {
            const int code = zip_error_code_zip(zip_file_get_error(file));
            const QString detail = QString::fromUtf8(zip_file_strerror(file));
            zip_fclose(file);
            data.clear();
            if (encrypted && (IsWrongPassword(code) || IsBadData(code)))
                return PasswordFailure(code);
            Fail(name, detail);
        }
        if (got == 0)
            break;
        if (data.size() + got > kMaxEntrySize) {
            zip_fclose(file);
            Fail(name, TooLargeText());
        }
        data.append(chunk, qsizetype(got));
    }
    zip_fclose(file);
    if ((stat.valid & ZIP_STAT_SIZE) && zip_uint64_t(data.size()) != stat.size)
        Fail(name, _("the entry is shorter than its header says"));
    return TRead::Read;
}

void TZipFile::Write(const QString &name, const QByteArray &data, const QByteArray &password, int level)
{
    // libzip reads the data only when the archive is closed: they stay in
    // the written entries until then, shared with the caller rather than
    // copied (bytes the array does not own are copied first).
    QByteArray held = data;
    if (!held.isEmpty() && !held.data_ptr().isMutable())
        held = QByteArray(data.constData(), data.size());
    zip_source_t *source = zip_source_buffer(FZip, held.isEmpty() ? nullptr : held.constData(),
                                             zip_uint64_t(held.size()), 0);
    if (!source)
        FailZip(name);
    qint64 index = Locate(name);
    if (index >= 0) {
        if (zip_file_replace(FZip, zip_uint64_t(index), source, 0) != 0) {
            zip_source_free(source);
            FailZip(name);
        }
        Rename(index, name);
    } else {
        index = zip_file_add(FZip, name.toUtf8().constData(), source, ZIP_FL_ENC_GUESS);
        if (index < 0) {
            zip_source_free(source);
            FailZip(name);
        }
        IndexName(index, Name(index));
    }
    // libzip holds the data's address from here on.
    FWritten[index] = {held, password};
    if (zip_set_file_compression(FZip, zip_uint64_t(index), ZIP_CM_DEFLATE, zip_uint32_t(level)) != 0)
        FailZip(name);
    FChanged = true;
    // Dropping the encryption first frees a password given by an earlier
    // write of this entry, which libzip would otherwise lose track of.
    if (zip_file_set_encryption(FZip, zip_uint64_t(index), ZIP_EM_NONE, nullptr) != 0)
        FailZip(name);
    const bool encrypt = !password.isEmpty();
    if (zip_file_set_encryption(FZip, zip_uint64_t(index), encrypt ? ZIP_EM_TRAD_PKWARE : ZIP_EM_NONE,
                                encrypt ? password.constData() : nullptr) != 0)
        FailZip(name);
}

void TZipFile::Rename(qint64 index, const QString &name)
{
    const QString current = Name(index);
    if (current == name)
        return;
    const qint64 other = Locate(name);
    if (other >= 0 && other != index)
        Delete(other);
    if (zip_file_rename(FZip, zip_uint64_t(index), name.toUtf8().constData(), ZIP_FL_ENC_GUESS) != 0)
        FailZip(current);
    UnindexName(index, current);
    IndexName(index, Name(index));
    FChanged = true;
}

void TZipFile::Delete(qint64 index)
{
    const QString name = Name(index);
    if (zip_delete(FZip, zip_uint64_t(index)) != 0)
        FailZip(name);
    UnindexName(index, name);
    FChanged = true;
    FWritten.erase(index);
}

void TZipFile::Fail(const QString &entry, const QString &detail) const
{
    const QString file = QDir::toNativeSeparators(FPath);
    if (entry.isEmpty())
        throw K7Exception(Format(_("Archive error in %s: %s"), {file, detail}));
    throw K7Exception(Format(_("Archive error in %s, entry %s: %s"), {file, entry, detail}));
}

void TZipFile::FailZip(const QString &entry) const
{
    const QString detail = QString::fromUtf8(zip_strerror(FZip));
    zip_error_clear(FZip);
    Fail(entry, detail);
}
