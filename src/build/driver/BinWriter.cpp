#include "build/driver/BinWriter.h"

#include "platform/Cp1252.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

void TBinWriter::PutW16(int offset, uint32_t value)
{
    FBytes[offset] = char(value & 0xFF);
    FBytes[offset + 1] = char((value >> 8) & 0xFF);
}

void TBinWriter::PutW32(int offset, uint32_t value)
{
    PutW16(offset, value & 0xFFFF);
    PutW16(offset + 2, value >> 16);
}

void WriteBinFile(const QString &fileName, const QByteArray &bytes, QString *madeFolder)
{
    WriteAndClose(OpenBinFile(fileName, madeFolder), {bytes}, fileName);
}

void WriteBinFile(const QString &fileName, std::initializer_list<QByteArrayView> pieces)
{
    WriteAndClose(OpenBinFile(fileName), pieces, fileName);
}

int OpenBinFile(const QString &fileName, QString *madeFolder)
{
    // The folder is the name up to its last slash: a build opens thousands
    // of files, and asking the file system's view of every name for its
    // folder cost more than the open. Another spelling of the same folder
    // only makes it once more.
    const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
    const QStringView folder = slash > 0    ? QStringView(fileName).first(slash)
                               : slash == 0 ? QStringView(u"/")
                                            : QStringView(u".");
    if (!madeFolder || *madeFolder != folder) {
        const QString made = folder.toString();
        QDir().mkpath(made);
        if (madeFolder)
            *madeFolder = made;
    }
    return ::open(NativeFileName(fileName).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

QByteArray NativeFileName(const QString &fileName)
{
    // The bits of every character at once: a loop without a branch, which
    // the compiler vectorises, as Qt does the narrowing.
    char16_t bits = 0;
    const char16_t *const name = QStringView(fileName).utf16();
    for (qsizetype i = 0; i < fileName.size(); ++i)
        bits |= name[i];
    return bits < 0x80 ? fileName.toLatin1() : QFile::encodeName(fileName);
}

bool WriteWhole(int fd, QByteArrayView bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n > 0)
            done += n;
        else if (n == 0 || errno != EINTR)
            return false;
    }
    return true;
}

void WriteAndClose(int fd, std::initializer_list<QByteArrayView> pieces, const QString &fileName)
{
    // Straight to the descriptor, every error seen: a buffered file that
    // flushes on close would drop a full disk's error and report the file
    // as written.
    bool written = fd >= 0 && std::all_of(pieces.begin(), pieces.end(),
                                          [fd](QByteArrayView piece) { return WriteWhole(fd, piece); });
    if (fd >= 0 && ::close(fd) != 0 && errno != EINTR)
        written = false;
    if (!written)
        throw K7Exception(Format(_("Can't write to %s"), {QDir::toNativeSeparators(fileName)}));
}

QByteArray TextLinesBytes(const QStringList &lines)
{
    // Every line converted straight into the file's bytes: a build writes
    // some hundred thousand lines.
    qsizetype size = 0;
    for (const QString &line : lines)
        size += line.size() + 2;
    QByteArray bytes(size, Qt::Uninitialized);
    char *next = bytes.data();
    for (const QString &line : lines) {
        next = WriteCp1252(line, next);
        *next++ = '\r';
        *next++ = '\n';
    }
    return bytes;
}

uint32_t ReadW16(const QByteArray &bytes, int offset)
{
    if (offset < 0 || offset + 2 > bytes.size())
        return 0;
    return uint8_t(bytes[offset]) | uint32_t(uint8_t(bytes[offset + 1])) << 8;
}

uint32_t ReadW32(const QByteArray &bytes, int offset)
{
    return ReadW16(bytes, offset) | ReadW16(bytes, offset + 2) << 16;
}
