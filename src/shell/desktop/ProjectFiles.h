#pragma once

#include <QString>

// The file system as the project dialogs use it, so that their rules are
// tested without a disk that refuses writes.
class IProjectFiles {
public:
    virtual ~IProjectFiles() = default;
    virtual bool Exists(const QString &path) const = 0;
    // Creates the folder with its missing parents; true when it exists then.
    virtual bool MakeFolder(const QString &folder) = 0;
    // Writes a small test file into the folder, checks it is there and
    // deletes it; false when any step fails.
    virtual bool WriteTest(const QString &folder) = 0;
};

// The real disk.
class TDiskProjectFiles : public IProjectFiles {
public:
    bool Exists(const QString &path) const override;
    bool MakeFolder(const QString &folder) override;
    bool WriteTest(const QString &folder) override;
};
