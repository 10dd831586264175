#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class TProject;

// Builds every project file of a folder and its subfolders, one after the
// other and without questions, and leaves next to each project a copy of
// its first controller's image, `<project name>.bin`. The `bin` folders
// of the projects built are emptied and removed afterwards.
class TDirBuilder {
public:
    explicit TDirBuilder(const QString &dir);
    ~TDirBuilder();
    TDirBuilder(const TDirBuilder &) = delete;
    TDirBuilder &operator=(const TDirBuilder &) = delete;

    // The whole run; the summary goes to the Messages list. True when every
    // project found was built and copied (also when none was found).
    bool Build();

    void BuildDirectory(const QString &dir);
    void BuildFile(const QString &qrjPath);
    void Log(const QString &msg) { msgList << msg; }

    QStringList msgList;
    QStringList binList;
    QString directory;
    int count = 0;
    int failures = 0;

private:
    void CloseProject();
    void BuildOpenProject(const QString &qrjPath);
    // Puts the image next to the project; false (logged) when it could not.
    bool CopyImage(const QString &image, const QString &copy);
    void RemoveCopy(const QString &copy);

    std::unique_ptr<TProject> FProject;
};

// Whether a file name is a project file: ".qrj" as its last extension, in
// any letter case.
bool IsProjectFileName(const QString &fileName);
