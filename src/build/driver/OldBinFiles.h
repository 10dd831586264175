#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>
#include <unordered_set>

// The files a build finds in the folder it clears, made way for as the new
// ones are written. Removing them all first and creating each file anew
// costs the file system about as much again as writing the bytes, so a
// file written again is overwritten where it stands and the others go at
// the end. The folder ends as it would with every old file removed first:
// the same names, bytes, owner and permissions. A file that is not a plain
// file of its own (a link, a device, a file with other names) or whose
// owner or permissions a new file would not have goes before its name is
// written again, as before.
//
// The folder's listing says which names are plain files; each one is
// looked at closely only when it is written again (on the descriptor the
// write opens anyway) or at the end: a second look at every file would
// cost the file system a good part of what the writes cost.
class TOldBinFiles {
public:
    // Takes the files DeleteFolderFiles deletes in `folder`; what is not a
    // plain file is removed at once.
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
    // Removes what DeletableFolderFiles lists in `folder` that is not a
    // plain file.
    void RemoveOthers(const QString &folder);
    // Forgets the old file that `path` names, under whichever spelling of
    // the folder; true when there was one.
    bool Forget(const QByteArray &path);
    // Whether `folder` spells the taken folder.
    bool IsTakenFolder(QByteArrayView folder);
    // Whether a plain file of its own with a new file's owner and
    // permissions.
    bool Overwritable(const struct stat &status) const;
    // Writes over the old file at `path`; false when it is not one to
    // write over (then it no longer stands in the way of a new file).
    bool WriteOver(const QByteArray &path, const QByteArray &bytes, const QString &fileName);
    void OverwriteInPlace(int fd, off_t oldSize, const QByteArray &bytes, const QString &fileName);

    // The names of the old files not written again, in the folder taken,
    // and that folder as given and as the file system knows it. Looked up
    // by a view of the path written, without a string made of it: a build
    // writes thousands of files.
    struct TNameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
    };
    std::unordered_set<std::string, TNameHash, std::equal_to<>> FNames;
    QByteArray FFolder;
    dev_t FFolderDevice = 0;
    ino_t FFolderInode = 0;
    // The last other spelling of a folder met, and whether it was the
    // folder taken.
    QByteArray FOtherFolder;
    bool FOtherIsTaken = false;
    uid_t FOwner = 0;
    gid_t FGroup = 0;
    mode_t FMode = 0;
};
