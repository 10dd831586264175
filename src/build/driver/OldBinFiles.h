#pragma once

#include <QByteArray>
#include <QHash>
#include <QPair>
#include <QString>
#include <sys/stat.h>
#include <sys/types.h>

// The files a build finds in the folder it clears, made way for as the new
// ones are written. Removing them all first and creating each file anew
// costs the file system about as much again as writing the bytes, so a
// file written again is overwritten where it stands and the others go at
// the end. The folder ends as it would with every old file removed first:
// the same names, bytes, owner and permissions. A file that is not a plain
// file of its own (a link, a device, a file with other names) or whose
// owner or permissions a new file would not have goes at once, as before.
class TOldBinFiles {
public:
    // Takes the files DeleteFolderFiles deletes in `folder`; the ones that
    // cannot be overwritten are removed at once.
    void Take(const QString &folder);
    // Writes the whole file as WriteBinFile does, over the old file of that
    // name when there is one; raises K7Exception naming the file when it
    // cannot be written.
    void Write(const QString &fileName, const QByteArray &bytes, QString *madeFolder);
    // Removes the file, old or new.
    void Remove(const QString &fileName);
    // Removes the old files that were not written again.
    void RemoveRest();

private:
    struct TIdentity {
        dev_t Device;
        ino_t Inode;
    };

    // Removes what DeletableFolderFiles lists in `folder` that is not a
    // plain file.
    void RemoveOthers(const QString &folder);
    // Whether a plain file of its own with a new file's owner and
    // permissions.
    bool Overwritable(const struct stat &status) const;
    // Forgets the old file when `status` is one; true when it was.
    bool Forget(const struct stat &status);
    void OverwriteInPlace(int fd, off_t oldSize, const QByteArray &bytes, const QString &fileName);

    // Old files not written again, by cleaned path, and their paths by
    // identity (a file written under another spelling of its path is still
    // the old one).
    QHash<QString, TIdentity> FByPath;
    QHash<QPair<quint64, quint64>, QString> FByIdentity;
    uid_t FOwner = 0;
    gid_t FGroup = 0;
    mode_t FMode = 0;
};
