#pragma once

#include "shell/project/FileWorkThread.h"

#include <QString>
#include <functional>
#include <memory>

class ICommunicationsShell;
class TController;
class TProject;
class TProjectFile;

// What opening and closing a project asks of the windows: fill and empty
// the tree, close the editor pages, clear the inspector, the caption.
class IProjectWindows {
public:
    virtual ~IProjectWindows() = default;
    // Shows the project just created or opened (tree of every controller).
    virtual void ShowProject(TProject &project) = 0;
    // Closes every window that shows the project's objects.
    virtual void CloseProjectWindows() = 0;
    virtual void SetCaption(const QString &caption) = 0;
    // Commits a value the property inspector is still editing.
    virtual void ArrangePropertiesIssues() = 0;
    // Ends the edits open in the editor pages (a rung comment, an operand,
    // a grid cell), their texts kept, so that a save writes them.
    virtual void EndEditing() = 0;
};

// The one open project of the workbench and the file commands on it: open,
// close with the save question, save, save as, autosave. Widget-free: the
// windows are reached through IProjectWindows, questions through the
// dialogs service. Reading and writing the file run off the window thread
// (FileWork); while they run, the other file commands do nothing.
class TProjectSession {
public:
    TProjectSession(IProjectWindows &windows, ICommunicationsShell &communications);
    ~TProjectSession();
    TProjectSession(const TProjectSession &) = delete;
    TProjectSession &operator=(const TProjectSession &) = delete;

    TProject *Project() const { return FProject.get(); }
    TProjectFile *File() const { return FFile.get(); }
    // The thread the long part of an open or a save runs on; the window
    // shows its progress.
    TFileWorkThread &FileWork() { return FFileWork; }

    // Opens a project file, closing the open project first; false when
    // nothing was opened (missing file, refused close, cancelled, damaged).
    bool OpenProject(const QString &fileName);
    // Closes the open project; false when the user cancelled, the save he
    // asked for failed, or online programming is pending. `force` asks
    // nothing.
    bool CloseProject(bool force);
    // Takes a project built in memory (the new-project command) as the open
    // one. A file already at its name is replaced by its first save.
    void AdoptProject(std::unique_ptr<TProject> project);

    // Saves the open project (`force` writes every document); false when it
    // was not saved.
    bool Save(bool force = false);
    // The Save command: while the current controller programs online, its
    // change is confirmed first (when `closing`, the user may instead
    // cancel it, which saves nothing); false when nothing was saved.
    bool SaveCommand(bool closing = false);
    // The main window's Confirm and Cancel of online programming, which the
    // Save command runs; Cancel may read the project back from its file.
    std::function<void(TController &)> ConfirmOnline;
    std::function<void(TController &)> CancelOnline;
    // Saves under another name (".qrj" appended unless the name ends so,
    // ignoring case); asks before replacing another existing file (unless
    // the caller asked already), which is kept until the new one is written.
    bool SaveAs(QString fileName, bool askOverwrite = true);
    // Writes the autosave copy of the open project, if any.
    void AutoSave();
    // Writes the open project as it is now into `copy`, as the autosave
    // copy is written; false when there is none to take it from (no
    // project, a file being written, or a file that is not yet its own).
    bool SaveCopy(const QString &copy);
    // The open project was converted to another family in memory and its
    // save as `fileName` failed: it stays open and unsaved, and its saves go
    // to that file, never into the file it was read from.
    void KeepConverted(const QString &fileName);

    // The main window's caption for the open project (or none).
    QString Caption() const;

private:
    // A copy of the open project may be written now.
    bool CanCopy() const;
    bool SaveReplacing(const QString &fileName);
    // Ends the current controller's online programming as the Save command
    // asks; false when the save must not go on.
    bool EndOnlineProgramming(TController &controller, bool closing);
    void Forget();

    IProjectWindows &FWindows;
    TFileWorkThread FFileWork;
    ICommunicationsShell &FCommunications;
    std::unique_ptr<TProject> FProject;
    std::unique_ptr<TProjectFile> FFile;
    // Whether the open project came from a successful open or save: only
    // then does closing it delete its autosave copy.
    bool FFileIsGood = false;
    // A new project whose file name another file holds: its first save
    // replaces that file instead of writing into it.
    bool FReplaceOnSave = false;
    // Where the saves of a project converted in memory go (see
    // KeepConverted); empty for any other project.
    QString FConvertedFile;
    // The user cancelled the Save command's online-programming question.
    bool FCanceledSaving = false;
};
