#include "model/archive/ZipFile.h"

#include "model/archive/Deflater.h"
#include "model/archive/TemporaryFiles.h"
#include "model/archive/ZipBuilder.h"
#include "model/archive/ZipRecords.h"
#include "model/xml/ReadAhead.h"
#include "platform/Format.h"
#include "platform/HeapReserve.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"
#include "platform/ZipLibrary.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <limits>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

namespace {

// libzip's functions, the library loaded by the first archive opened (a
// library that cannot be loaded raises there, before any archive exists).
const TZipLibrary &ZipApi()
{
    return TZipLibrary::Get();
}

// No project entry comes near this (the largest real ones are a few MB); a
// larger one is taken as damage rather than read into memory.
constexpr qint64 kMaxEntryMegabytes = 64;
constexpr qint64 kMaxEntrySize = kMaxEntryMegabytes << 20;
// Workers that inflate entries read ahead: the reader keeps up with a few.
constexpr int kReadingWorkers = 3;

QString TooLargeText()
{
    return Format(_("the entry is larger than %d MB"), {kMaxEntryMegabytes});
}

// Archives read into a block of their own with its pages mapped at once:
// beyond this, as Qt reads them.
constexpr qint64 kMostArchiveMapped = qint64(1) << 30;

// The bytes of the opened file, as readAll gives them, into a block whose
// pages are mapped at once: a large project's archive is megabytes, page
// after fresh page.
QByteArray ReadWholeArchive(QFile &file)
{
    const qint64 size = file.size();
    if (size <= 0 || size > kMostArchiveMapped)
        return file.readAll();
    QByteArray bytes(size, Qt::Uninitialized);
    MapPagesAtOnce(bytes.data(), size);
    qint64 total = 0;
    while (total < size) {
        const qint64 read = file.read(bytes.data() + total, size - total);
        if (read <= 0)
            break;
        total += read;
    }
    bytes.truncate(total);
    // A file that grew since it was measured is read to its end.
    if (const QByteArray rest = total == size ? file.readAll() : QByteArray(); !rest.isEmpty())
        bytes += rest;
    return bytes;
}

// Reads the whole archive file into `bytes`; 0, else the archive library's
// code for what failed with the system's reason in `reason`, as opening
// the file through the library would have answered.
int ReadArchiveFile(const QString &path, QByteArray &bytes, int &reason)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    reason = errno;
    if (descriptor < 0)
        return reason == ENOENT ? ZIP_ER_NOENT : ZIP_ER_OPEN;
    QFile file;
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        reason = errno;
        ::close(descriptor);
        return ZIP_ER_OPEN;
    }
    bytes = ReadWholeArchive(file);
    reason = errno;
    return file.error() == QFileDevice::NoError ? 0 : ZIP_ER_READ;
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

// The name of a ZIP compression method, as the format's note numbers them.
QString CompressionName(int method)
{
    static const std::map<int, const char *> names = {
        {ZIP_CM_STORE, "Stored"},
        {ZIP_CM_SHRINK, "Shrink"},
        {ZIP_CM_IMPLODE, "Implode"},
        {ZIP_CM_DEFLATE, "Deflate"},
        {ZIP_CM_DEFLATE64, "Deflate64"},
        {ZIP_CM_PKWARE_IMPLODE, "PKWARE Implode"},
        {ZIP_CM_BZIP2, "BZIP2"},
        {ZIP_CM_LZMA, "LZMA"},
        {ZIP_CM_TERSE, "IBM TERSE"},
        {ZIP_CM_LZ77, "IBM LZ77"},
        {ZIP_CM_XZ, "XZ"},
        {ZIP_CM_JPEG, "JPEG"},
        {ZIP_CM_WAVPACK, "WavPack"},
        {ZIP_CM_PPMD, "PPMd"},
        {93, "Zstandard"},
    };
    if (method >= ZIP_CM_REDUCE_1 && method <= ZIP_CM_REDUCE_4)
        return QStringLiteral("Reduce");
    const auto found = names.find(method);
    return found != names.end() ? QLatin1String(found->second) : Format(_("method %d"), {method});
}

QString EncryptionName(int method)
{
    switch (method) {
    case ZIP_EM_AES_128:
        return QStringLiteral("AES-128");
    case ZIP_EM_AES_192:
        return QStringLiteral("AES-192");
    case ZIP_EM_AES_256:
        return QStringLiteral("AES-256");
    default:
        return Format(_("method %d"), {method});
    }
}

[[noreturn]] void FailFile(const QString &path, const QString &detail)
{
    throw K7Exception(Format(_("Archive error in %s: %s"), {QDir::toNativeSeparators(path), detail}));
}

// Writes the archive's bytes, piece after piece, to its file, through a
// temporary file that is synced and then renamed over it.
void CommitArchive(const QList<QByteArrayView> &pieces, const QString &path)
{
    QSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly);
    for (qsizetype i = 0; written && i < pieces.size(); ++i)
        written = file.write(pieces[i].data(), pieces[i].size()) == pieces[i].size();
    if (!written || !file.commit())
        FailFile(path, file.errorString());
}

[[noreturn]] void FailSource(zip_source_t *source, const QString &path)
{
    FailFile(path, QString::fromUtf8(ZipApi().zip_error_strerror(ZipApi().zip_source_error(source))));
}

// The archive the archive library wrote into memory. A library that wrote
// nothing left an archive without entries: an end record alone.
QByteArray WrittenByLibrary(zip_source_t *written, const QString &path)
{
    zip_stat_t stat;
    ZipApi().zip_stat_init(&stat);
    if (ZipApi().zip_source_stat(written, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        FailSource(written, path);
    QByteArray bytes;
    if (stat.size == 0) {
        TZipBuilder empty;
        empty.Finish({});
        return empty.Joined();
    }
    if (stat.size > zip_uint64_t(std::numeric_limits<qsizetype>::max()) || ZipApi().zip_source_open(written) != 0)
        FailSource(written, path);
    bytes.resize(qsizetype(stat.size));
    zip_uint64_t total = 0;
    zip_int64_t got = 0;
    while (total < stat.size && (got = ZipApi().zip_source_read(written, bytes.data() + total, stat.size - total)) > 0)
        total += zip_uint64_t(got);
    ZipApi().zip_source_close(written);
    if (total != stat.size)
        FailSource(written, path);
    return bytes;
}

// The general-purpose bits the archive library lets a source set.
constexpr zip_uint16_t kSettableFlags = 0x0836;

// An entry's data handed to the archive library already deflated: it
// stores the stream as it stands (encrypting it when the entry has a
// password) and takes the CRC from here. The stream is waited for when the
// library first needs it, as the archive is written.
class TDeflatedSource {
public:
    TDeflatedSource(TDeflater &deflater, std::shared_future<TDeflated> deflated, int level, std::time_t time)
        : FDeflater(deflater), FDeflated(std::move(deflated)), FLevel(level), FTime(time)
    {
        ZipApi().zip_error_init(&FError);
    }
    ~TDeflatedSource() { ZipApi().zip_error_fini(&FError); }

    static zip_int64_t Call(void *self, void *data, zip_uint64_t length, zip_source_cmd_t command)
    {
        return static_cast<TDeflatedSource *>(self)->Answer(data, length, command);
    }

private:
    zip_int64_t Answer(void *data, zip_uint64_t length, zip_source_cmd_t command);
    const TDeflated *Ready();

    TDeflater &FDeflater;
    std::shared_future<TDeflated> FDeflated;
    int FLevel;
    time_t FTime;
    zip_error_t FError;
    qint64 FOffset = 0;
};

const TDeflated *TDeflatedSource::Ready()
{
    const TDeflated &deflated = FDeflater.Get(FDeflated);
    if (!deflated.Failed)
        return &deflated;
    ZipApi().zip_error_set(&FError, ZIP_ER_MEMORY, 0);
    return nullptr;
}

zip_int64_t TDeflatedSource::Answer(void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    switch (command) {
    case ZIP_SOURCE_OPEN:
        FOffset = 0;
        return Ready() ? 0 : -1;
    case ZIP_SOURCE_READ: {
        const TDeflated *deflated = Ready();
        if (!deflated)
            return -1;
        const qint64 n = std::min<qint64>(qint64(length), deflated->Stream.size() - FOffset);
        std::memcpy(data, deflated->Stream.constData() + FOffset, size_t(n));
        FOffset += n;
        return n;
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        const TDeflated *deflated = Ready();
        if (!deflated)
            return -1;
        auto *stat = static_cast<zip_stat_t *>(data);
        stat->size = zip_uint64_t(deflated->Size);
        stat->comp_size = zip_uint64_t(deflated->Stream.size());
        stat->comp_method = ZIP_CM_DEFLATE;
        stat->crc = deflated->Crc;
        stat->mtime = FTime;
        stat->encryption_method = deflated->Encrypted ? ZIP_EM_TRAD_PKWARE : ZIP_EM_NONE;
        stat->valid |= ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC | ZIP_STAT_MTIME |
                       ZIP_STAT_ENCRYPTION_METHOD;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_GET_FILE_ATTRIBUTES: {
        if (length < sizeof(zip_file_attributes_t)) {
            ZipApi().zip_error_set(&FError, ZIP_ER_INVAL, 0);
            return -1;
        }
        auto *attributes = static_cast<zip_file_attributes_t *>(data);
        attributes->valid |= ZIP_FILE_ATTRIBUTES_VERSION_NEEDED | ZIP_FILE_ATTRIBUTES_GENERAL_PURPOSE_BIT_FLAGS;
        attributes->version_needed = ZipRecords::kVersionDeflate;
        attributes->general_purpose_bit_mask = kSettableFlags;
        attributes->general_purpose_bit_flags = DeflateFlags(FLevel);
        return sizeof(zip_file_attributes_t);
    }
    case ZIP_SOURCE_ERROR:
        return ZipApi().zip_error_to_data(&FError, data, length);
    case ZIP_SOURCE_FREE:
        delete this;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return ZipApi().zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                                       ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                                       ZIP_SOURCE_GET_FILE_ATTRIBUTES, -1);
    default:
        ZipApi().zip_error_set(&FError, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// The key of an entry written with the password: the header's random bytes
// from the system's secure generator, drawn a block at a time for the
// entries of this thread (one call into the system for each entry costs
// more than encrypting it).
TStreamKey StreamKey(const QByteArray &password)
{
    TStreamKey key;
    if (password.isEmpty())
        return key;
    key.Password = password;
    thread_local std::array<quint32, 1024> pool;
    thread_local size_t used = sizeof(pool);
    if (used + key.Salt.size() > sizeof(pool)) {
        QRandomGenerator::system()->fillRange(pool.data(), pool.size());
        used = 0;
    }
    std::memcpy(key.Salt.data(), reinterpret_cast<const char *>(pool.data()) + used, key.Salt.size());
    used += key.Salt.size();
    return key;
}

} // namespace

TZipFile::TZipFile() = default;

TZipFile::~TZipFile()
{
    Discard();
}

void TZipFile::OpenOn(const QByteArray &bytes, const QString &path, int flags, bool writable)
{
    zip_error_t error;
    ZipApi().zip_error_init(&error);
    // The library reads the bytes where they are (kept in FBytes until the
    // source is freed) and never frees them: an archive it writes goes into
    // buffers of its own.
    zip_source_t *source = ZipApi().zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    if (!source)
        FailOpen(path, error);
    zip *handle = ZipApi().zip_open_from_source(source, flags, &error);
    if (!handle) {
        ZipApi().zip_source_free(source);
        FailOpen(path, error);
    }
    ZipApi().zip_error_fini(&error);
    if (writable) {
        // Kept past Close, which frees the archive's hold on it.
        ZipApi().zip_source_keep(source);
        FTarget = source;
    }
    FZip = handle;
    FPath = path;
    ForgetNames();
    FBytes = bytes;
}

QString TZipFile::WholeArchiveFault(const QByteArray &bytes)
{
    zip_error_t error;
    ZipApi().zip_error_init(&error);
    QString fault;
    if (zip_source_t *source =
            ZipApi().zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error)) {
        if (zip *handle = ZipApi().zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error)) {
            ZipApi().zip_discard(handle);
        } else {
            ZipApi().zip_source_free(source);
            fault = QString::fromUtf8(ZipApi().zip_error_strerror(&error));
        }
    } else {
        fault = QString::fromUtf8(ZipApi().zip_error_strerror(&error));
    }
    ZipApi().zip_error_fini(&error);
    return fault;
}

void TZipFile::FailOpen(const QString &path, zip_error_t &error)
{
    const QString detail = QString::fromUtf8(ZipApi().zip_error_strerror(&error));
    ZipApi().zip_error_fini(&error);
    FailFile(path, detail);
}

void TZipFile::OpenBytes(const QByteArray &bytes, const QString &path)
{
    Discard();
    OpenOn(bytes, path, ZIP_RDONLY, false);
    FInMemory = true;
}

void TZipFile::Open(const QString &path)
{
    Discard();
    QByteArray bytes;
    int reason = 0;
    if (const int code = ReadArchiveFile(path, bytes, reason); code != 0) {
        zip_error_t error;
        ZipApi().zip_error_init(&error);
        ZipApi().zip_error_set(&error, code, reason);
        FailOpen(path, error);
    }
    OpenOn(bytes, path, 0, true);
}

void TZipFile::Create(const QString &path)
{
    Discard();
    OpenOn(QByteArray(), path, ZIP_CREATE | ZIP_TRUNCATE, true);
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
    // Only a changed archive is written (through a temporary file).
    if (!FChanged) {
        Discard();
        return;
    }
    MarkWriting(FPath);
    try {
        TZipBuilder builder;
        if (BuildArchive(builder)) {
            CommitArchive(builder.Pieces(), FPath);
        } else {
            const QByteArray bytes = ArchiveByLibrary();
            CommitArchive({bytes}, FPath);
        }
    } catch (...) {
        Discard();
        UnmarkWriting(FPath);
        throw;
    }
    Discard();
    UnmarkWriting(FPath);
}

QByteArray TZipFile::ArchiveByLibrary()
{
    if (ZipApi().zip_close(FZip) != 0)
        FailZip(QString());
    FZip = nullptr;
    return WrittenByLibrary(FTarget, FPath);
}

bool TZipFile::BuildArchive(TZipBuilder &builder)
{
    const zip_int64_t originals = ZipApi().zip_get_num_entries(FZip, ZIP_FL_UNCHANGED);
    if (originals > 0 && !FImage)
        LoadImage();
    if (originals < 0 || (originals > 0 && FImage->Count() != originals))
        return false;
    // The directory grows in place: as large as the old one, with room for
    // the headers of what was written (names are short).
    qsizetype directory = FImage ? FImage->DirectorySize() : 0;
    directory += qsizetype(FWritten.size()) * (ZipRecords::kDirectoryHeaderSize + 128);
    builder.Reserve(directory);
    for (qint64 i = 0, n = Count(); i < n; ++i) {
        const char *name = ZipApi().zip_get_name(FZip, zip_uint64_t(i), ZIP_FL_ENC_RAW);
        if (!name) {
            // A deleted entry of the file, or one added since and deleted
            // again, which the library then no longer knows.
            const int code = ZipApi().zip_error_code_zip(ZipApi().zip_get_error(FZip));
            const bool deleted = code == ZIP_ER_DELETED || (code == ZIP_ER_INVAL && i >= originals);
            ZipApi().zip_error_clear(FZip);
            if (deleted)
                continue;
            return false;
        }
        if (!BuildEntry(builder, i, name, originals))
            return false;
    }
    return builder.Finish(FImage ? FImage->Comment() : QByteArrayView());
}

bool TZipFile::BuildEntry(TZipBuilder &builder, qint64 index, const char *name, qint64 originals)
{
    if (const auto written = FWritten.find(index); written != FWritten.end()) {
        const TDeflated &deflated = FDeflater->Get(written->second.Deflated);
        return !deflated.Failed && builder.Add(QByteArray(name), deflated, written->second.Time, written->second.Level);
    }
    if (index >= originals)
        return false;
    // The entry as the file holds it, which must be the one the archive
    // library knows at that index, under the same name, CRC and sizes.
    zip_stat_t stat;
    ZipApi().zip_stat_init(&stat);
    const zip_uint64_t wanted = ZIP_STAT_NAME | ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC;
    TZipImage::TStored stored;
    if (ZipApi().zip_stat_index(FZip, zip_uint64_t(index), ZIP_FL_UNCHANGED | ZIP_FL_ENC_RAW, &stat) != 0 ||
        (stat.valid & wanted) != wanted || !FImage->Stored(index, {stat.crc, stat.size, stat.comp_size}, stored) ||
        stored.Name != QByteArrayView(stat.name)) {
        ZipApi().zip_error_clear(FZip);
        return false;
    }
    const bool renamed = std::strcmp(name, stat.name) != 0;
    return builder.Copy(stored, renamed ? QByteArray(name) : QByteArray());
}

void TZipFile::Discard()
{
    if (FZip)
        ZipApi().zip_discard(FZip);
    FZip = nullptr;
    if (FTarget)
        ZipApi().zip_source_free(FTarget);
    FTarget = nullptr;
    FChanged = false;
    FWritten.clear();
    FBytes.clear();
    FInMemory = false;
    FImage.reset();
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
    TIndexes &indexes = FNames[Key(name)];
    indexes.insert(std::lower_bound(indexes.cbegin(), indexes.cend(), index), index);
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
    return FZip ? ZipApi().zip_get_num_entries(FZip, 0) : 0;
}

qint64 TZipFile::ExpandedSize() const
{
    qint64 total = 0;
    for (qint64 i = 0, n = Count(); i < n; ++i) {
        zip_stat_t stat;
        ZipApi().zip_stat_init(&stat);
        if (ZipApi().zip_stat_index(FZip, zip_uint64_t(i), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE))
            total += qint64(std::min<zip_uint64_t>(stat.size, zip_uint64_t(kMaxEntrySize)));
    }
    if (FZip)
        ZipApi().zip_error_clear(FZip);
    return total;
}

QString TZipFile::Name(qint64 index) const
{
    const char *name = ZipApi().zip_get_name(FZip, zip_uint64_t(index), ZIP_FL_ENC_GUESS);
    if (!name) {
        ZipApi().zip_error_clear(FZip);
        return QString();
    }
    return QString::fromUtf8(name);
}

QString TZipFile::NameKey(qint64 index) const
{
    // The stored bytes: an ASCII name reads the same in every encoding, and
    // the library need not guess one for it.
    const char *name = ZipApi().zip_get_name(FZip, zip_uint64_t(index), ZIP_FL_ENC_RAW);
    if (!name) {
        ZipApi().zip_error_clear(FZip);
        return QString();
    }
    // An ASCII name (every name a project writes) is folded on its way from
    // the library's bytes: one string made, not two, for each of the
    // thousands of entries a large project holds.
    const qsizetype size = qsizetype(std::strlen(name));
    QString key(size, Qt::Uninitialized);
    QChar *out = key.data();
    for (qsizetype i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c >= 0x80)
            return Key(Name(index));
        out[i] = QChar(char16_t(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c));
    }
    return key;
}

qint64 TZipFile::Locate(const QString &name) const
{
    if (name.isEmpty() || !FZip)
        return -1;
    if (!FNamesBuilt) {
        FNames.clear();
        FNames.reserve(Count());
        for (qint64 i = 0, n = Count(); i < n; ++i)
            if (const QString key = NameKey(i); !key.isEmpty())
                FNames[key].append(i);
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
        if (!written->second.Password.isEmpty() && written->second.Password != QByteArray(password.constData()))
            return TRead::WrongPassword;
        ReadWritten(index, written->second, data);
        return TRead::Read;
    }
    return ReadFromArchive(index, password, data);
}

void TZipFile::ReadWritten(qint64 index, const TWritten &written, QByteArray &data) const
{
    if (Inflate(FDeflater->Get(written.Deflated), written.Password, data))
        return;
    // Only a deflating that ran out of memory leaves nothing to inflate:
    // the message the archive library gives for it at Close.
    zip_error_t error;
    ZipApi().zip_error_init_with_code(&error, ZIP_ER_MEMORY);
    const QString detail = QString::fromUtf8(ZipApi().zip_error_strerror(&error));
    ZipApi().zip_error_fini(&error);
    Fail(Name(index), detail);
}

TZipFile::TRead TZipFile::ReadFromArchive(qint64 index, const QByteArray &password, QByteArray &data) const
{
    const QString name = Name(index);
    zip_stat_t stat;
    ZipApi().zip_stat_init(&stat);
    if (ZipApi().zip_stat_index(FZip, zip_uint64_t(index), 0, &stat) != 0)
        FailZip(name);
    const bool encrypted = (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE;
    // Projects know the traditional scheme only; libzip also loses memory
    // when it is asked to open an entry of a scheme it does not know.
    if (encrypted && stat.encryption_method != ZIP_EM_TRAD_PKWARE)
        FailMethod(name, _("The entry %s of %s is encrypted with %s, a method that is not supported."),
                   EncryptionName(stat.encryption_method));
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > zip_uint64_t(kMaxEntrySize))
        Fail(name, TooLargeText());

    const bool sized = (stat.valid & ZIP_STAT_CRC) && (stat.valid & ZIP_STAT_SIZE) && (stat.valid & ZIP_STAT_COMP_SIZE);
    if (FImage && sized &&
        FImage->Read(index, {stat.crc, stat.size, stat.comp_size}, encrypted ? password : QByteArray(), data))
        return TRead::Read;
    zip_file_t *file =
        ZipApi().zip_fopen_index_encrypted(FZip, zip_uint64_t(index), 0, encrypted ? password.constData() : nullptr);
    if (!file) {
        const int code = ZipApi().zip_error_code_zip(ZipApi().zip_get_error(FZip));
        if (encrypted && (IsWrongPassword(code) || IsBadData(code))) {
            ZipApi().zip_error_clear(FZip);
            return PasswordFailure(code);
        }
        if (code == ZIP_ER_COMPNOTSUPP && (stat.valid & ZIP_STAT_COMP_METHOD)) {
            ZipApi().zip_error_clear(FZip);
            FailMethod(name, _("The entry %s of %s is compressed with %s, a method that is not supported."),
                       CompressionName(stat.comp_method));
        }
        FailZip(name);
    }
    data.clear();
    // The whole entry at once: growing it chunk by chunk copies it over and
    // over and, for a large one, maps and unmaps its pages each time.
    if (stat.valid & ZIP_STAT_SIZE)
        data.reserve(qsizetype(stat.size));
    char chunk[16384];
    for (;;) {
        const zip_int64_t got = ZipApi().zip_fread(file, chunk, sizeof chunk);
        if (got < 0) {
            const int code = ZipApi().zip_error_code_zip(ZipApi().zip_file_get_error(file));
            const QString detail = QString::fromUtf8(ZipApi().zip_file_strerror(file));
            ZipApi().zip_fclose(file);
            data.clear();
            if (encrypted && (IsWrongPassword(code) || IsBadData(code)))
                return PasswordFailure(code);
            Fail(name, detail);
        }
        if (got == 0)
            break;
        if (data.size() + got > kMaxEntrySize) {
            ZipApi().zip_fclose(file);
            Fail(name, TooLargeText());
        }
        data.append(chunk, qsizetype(got));
    }
    ZipApi().zip_fclose(file);
    if ((stat.valid & ZIP_STAT_SIZE) && zip_uint64_t(data.size()) != stat.size)
        Fail(name, _("the entry is shorter than its header says"));
    return TRead::Read;
}

QList<bool> TZipFile::ReadAhead(const QList<qint64> &indexes, const QByteArray &password, QList<QByteArray> &data) const
{
    const std::unique_ptr<TEntriesAhead> ahead = StartReadAhead(indexes, password);
    return FinishReadAhead(*ahead, indexes, password, data);
}

std::unique_ptr<TEntriesAhead> TZipFile::StartReadAhead(const QList<qint64> &indexes, const QByteArray &password) const
{
    if (!FImage)
        LoadImage();
    // Only what the archive holds as opened, in the two methods known; the
    // rest is left to the archive library.
    std::vector<TEntriesAhead::TEntry> entries(size_t(indexes.size()));
    qint64 bytes = 0;
    for (qsizetype i = 0; FZip && i < indexes.size(); ++i) {
        zip_stat_t stat;
        ZipApi().zip_stat_init(&stat);
        const zip_uint64_t wanted = ZIP_STAT_CRC | ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_ENCRYPTION_METHOD;
        if (FWritten.count(indexes[i]) || ZipApi().zip_stat_index(FZip, zip_uint64_t(indexes[i]), 0, &stat) != 0 ||
            (stat.valid & wanted) != wanted || stat.size > zip_uint64_t(kMaxEntrySize) ||
            (stat.encryption_method != ZIP_EM_NONE && stat.encryption_method != ZIP_EM_TRAD_PKWARE))
            continue;
        entries[size_t(i)] = {indexes[i], {stat.crc, stat.size, stat.comp_size}};
        bytes += qint64(stat.size);
    }
    if (FZip)
        ZipApi().zip_error_clear(FZip);
    return std::make_unique<TEntriesAhead>(FImage, std::move(entries), password,
                                           ReadAheadWorkers::For(kReadingWorkers, indexes.size(), bytes));
}

QList<bool> TZipFile::FinishReadAhead(TEntriesAhead &ahead, const QList<qint64> &indexes, const QByteArray &password,
                                      QList<QByteArray> &data) const
{
    data = QList<QByteArray>(indexes.size());
    QList<bool> read(indexes.size(), false);
    for (qsizetype i = 0; i < indexes.size(); ++i) {
        if (ahead.Take(size_t(i), data[i])) {
            read[i] = true;
            continue;
        }
        try {
            read[i] = ReadEntry(indexes[i], password, data[i]) == TRead::Read;
        } catch (const K7Exception &) {
            data[i].clear();
        }
    }
    return read;
}

void TZipFile::LoadImage() const
{
    FImage = std::make_shared<const TZipImage>(FBytes);
}

bool TZipFile::Holds(qint64 index, const QString &name, const QByteArray &data, const QByteArray &password) const
{
    if (Name(index) != name)
        return false;
    const auto crcOf = [&data] {
        return quint32(crc32_z(0, reinterpret_cast<const Bytef *>(data.constData()), size_t(data.size())));
    };
    if (const auto written = FWritten.find(index); written != FWritten.end()) {
        if (written->second.Password != password)
            return false;
        const TDeflated &deflated = FDeflater->Get(written->second.Deflated);
        if (deflated.Failed || deflated.Size != data.size() || deflated.Crc != crcOf())
            return false;
    } else {
        zip_stat_t stat;
        ZipApi().zip_stat_init(&stat);
        const zip_uint64_t wanted = ZIP_STAT_SIZE | ZIP_STAT_CRC | ZIP_STAT_ENCRYPTION_METHOD;
        const bool stated = ZipApi().zip_stat_index(FZip, zip_uint64_t(index), 0, &stat) == 0;
        ZipApi().zip_error_clear(FZip);
        if (!stated || (stat.valid & wanted) != wanted || stat.size != zip_uint64_t(data.size()) ||
            stat.encryption_method != (password.isEmpty() ? ZIP_EM_NONE : ZIP_EM_TRAD_PKWARE) || stat.crc != crcOf())
            return false;
    }
    // Damaged data, or a password that passed the check byte by chance,
    // read as no match: the entry is written again.
    QByteArray held;
    try {
        return ReadEntry(index, password, held) == TRead::Read && held == data;
    } catch (const K7Exception &) {
        return false;
    }
}

bool TZipFile::Write(const QString &name, const QByteArray &data, const QByteArray &password, int level)
{
    // The password as the archive library takes it: up to its first zero.
    const QByteArray key(password.constData());
    // A document saved again as it stands costs no deflating, no encrypting
    // and no new header in the file.
    if (const qint64 held = Locate(name); held >= 0 && Holds(held, name, data, key))
        return false;
    // The data are deflated on a worker from here on: they are shared with
    // the caller rather than copied (bytes the array does not own are
    // copied first).
    QByteArray held = data;
    if (!held.isEmpty() && !held.data_ptr().isMutable())
        held = QByteArray(data.constData(), data.size());
    if (!FDeflater)
        FDeflater = std::make_unique<TDeflater>();
    const std::shared_future<TDeflated> stream = FDeflater->Deflate(held, level, StreamKey(key));
    held.clear();
    const std::time_t now = std::time(nullptr);
    auto *deflated = new TDeflatedSource(*FDeflater, stream, level, now);
    zip_source_t *source = ZipApi().zip_source_function(FZip, &TDeflatedSource::Call, deflated);
    if (!source) {
        delete deflated;
        FailZip(name);
    }
    qint64 index = Locate(name);
    if (index >= 0) {
        if (ZipApi().zip_file_replace(FZip, zip_uint64_t(index), source, 0) != 0) {
            ZipApi().zip_source_free(source);
            FailZip(name);
        }
        Rename(index, name);
    } else {
        index = ZipApi().zip_file_add(FZip, name.toUtf8().constData(), source, ZIP_FL_ENC_GUESS);
        if (index < 0) {
            ZipApi().zip_source_free(source);
            FailZip(name);
        }
        IndexName(index, Name(index));
    }
    FWritten[index] = {stream, key, now, level};
    if (ZipApi().zip_set_file_compression(FZip, zip_uint64_t(index), ZIP_CM_DEFLATE, zip_uint32_t(level)) != 0)
        FailZip(name);
    FChanged = true;
    MarkEncrypted(index, name, !key.isEmpty());
    return true;
}

void TZipFile::MarkEncrypted(qint64 index, const QString &name, bool encrypted)
{
    const auto set = [&](zip_uint16_t method, const char *password) {
        if (ZipApi().zip_file_set_encryption(FZip, zip_uint64_t(index), method, password) != 0)
            FailZip(name);
    };
    if (!encrypted) {
        // Dropping the encryption also frees a password given by an
        // earlier write of this entry.
        set(ZIP_EM_NONE, nullptr);
        return;
    }
    // The source gives the data encrypted already: the entry takes the
    // method with no password of its own, or the library would encrypt
    // them again. Set with a password first, because without one the
    // library keeps whatever method an earlier write of this entry left
    // when the method is the one the file held.
    set(ZIP_EM_TRAD_PKWARE, "-");
    set(ZIP_EM_TRAD_PKWARE, nullptr);
}

void TZipFile::Rename(qint64 index, const QString &name)
{
    const QString current = Name(index);
    if (current == name)
        return;
    const qint64 other = Locate(name);
    if (other >= 0 && other != index)
        Delete(other);
    if (ZipApi().zip_file_rename(FZip, zip_uint64_t(index), name.toUtf8().constData(), ZIP_FL_ENC_GUESS) != 0)
        FailZip(current);
    UnindexName(index, current);
    IndexName(index, Name(index));
    FChanged = true;
}

void TZipFile::Delete(qint64 index)
{
    const QString name = Name(index);
    if (ZipApi().zip_delete(FZip, zip_uint64_t(index)) != 0)
        FailZip(name);
    UnindexName(index, name);
    FChanged = true;
    FWritten.erase(index);
}

void TZipFile::Fail(const QString &entry, const QString &detail) const
{
    if (entry.isEmpty())
        FailFile(FPath, detail);
    throw K7Exception(Format(_("Archive error in %s, entry %s: %s"), {QDir::toNativeSeparators(FPath), entry, detail}));
}

void TZipFile::FailMethod(const QString &entry, const QString &pattern, const QString &method) const
{
    throw TArchiveMethodUnsupported(Format(pattern, {entry, QDir::toNativeSeparators(FPath), method}));
}

void TZipFile::FailZip(const QString &entry) const
{
    const QString detail = QString::fromUtf8(ZipApi().zip_strerror(FZip));
    ZipApi().zip_error_clear(FZip);
    Fail(entry, detail);
}
