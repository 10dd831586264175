/*
 * Brackets a write with a mark file, clears what an interrupted one left, and replaces a target
 * through its ".part" name and a rename. MarkWriting has to run before the temporary files are
 * made, since RemoveStaleTemporaries compares their times with the mark's. LinkReplacing falls
 * back on CopyReplacing, and both use the same ".part" name, so two replacements of one target
 * must not overlap.
 */
#include "model/archive/TemporaryFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString MarkName(const QString &file)
{
    return file + QStringLiteral(".writing");
}

QString PartName(const QString &file)
{
    return file + QStringLiteral(".part");
}

bool CopyInto(QFile &in, QFile &out)
{
    char chunk[65536];
    for (;;) {
        const qint64 got = in.read(chunk, sizeof chunk);
        if (got < 0)
            return false;
        // Flushed here so that an error in writing QFile's buffered bytes makes the copy fail.
        if (got == 0)
            return out.flush();
        if (out.write(chunk, got) != got)
            return false;
    }
}

} // namespace

void MarkWriting(const QString &file)
{
    QFile mark(MarkName(file));
    if (mark.open(QIODevice::WriteOnly | QIODevice::Truncate))
        mark.close();
}

void UnmarkWriting(const QString &file)
{
    QFile::remove(MarkName(file));
}

void RemoveStaleTemporaries(const QString &file)
{
    QFile::remove(PartName(file));
    const QFileInfo mark(MarkName(file));
    if (!mark.exists())
        return;
    // Only what was made after the mark: a file of the user's that happens
    // to have such a name is older.
    const QDateTime since = mark.lastModified();
    const QFileInfo target(file);
    // Escaping makes the name's own dots literal: for "a.b", "a.b.x1Y2z3" matches, while
    // "a.b.part" has too few letters.
    const QRegularExpression temporary(QLatin1Char('^') + QRegularExpression::escape(target.fileName()) +
                                       QStringLiteral("\\.[A-Za-z0-9]{6}$"));
    const QFileInfoList candidates = target.dir().entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo &candidate : candidates)
        if (temporary.match(candidate.fileName()).hasMatch() && candidate.lastModified() >= since)
            QFile::remove(candidate.filePath());
    // The mark goes last, so a cleanup cut short is taken up again by the next one.
    QFile::remove(mark.filePath());
}

bool MayHaveStaleTemporaries(const QString &file)
{
    return QFileInfo::exists(PartName(file)) || QFileInfo::exists(MarkName(file));
}

bool CopyReplacing(const QString &source, const QString &target)
{
    const QString part = PartName(target);
    QFile::remove(part);
    QFile in(source);
    QFile out(part);
    bool copied =
        in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly | QIODevice::Truncate) && CopyInto(in, out);
    // Closed before the check because closing can still report an error, and only a complete copy
    // may be renamed.
    out.close();
    copied = copied && out.error() == QFileDevice::NoError;
    // std::rename replaces an existing target, which QFile::rename refuses to do.
    copied = copied && std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) == 0;
    if (!copied)
        QFile::remove(part);
    return copied;
}

bool LinkReplacing(const QString &source, const QString &target)
{
    const QString part = PartName(target);
    // linkat fails on a name that exists, so a leftover has to go first.
    QFile::remove(part);
    const QByteArray from = QFile::encodeName(source);
    const QByteArray partName = QFile::encodeName(part);
    // Followed through a symbolic link, as the copy reads it.
    if (QFileInfo(source).permissions() & QFileDevice::WriteOwner &&
        ::linkat(AT_FDCWD, from.constData(), AT_FDCWD, partName.constData(), AT_SYMLINK_FOLLOW) == 0) {
        // A target that is already a name of the same file is left as it
        // is by the rename, and so is the new name: it goes.
        const bool renamed = std::rename(partName.constData(), QFile::encodeName(target).constData()) == 0;
        ::unlink(partName.constData());
        if (renamed)
            return true;
    }
    return CopyReplacing(source, target);
}
