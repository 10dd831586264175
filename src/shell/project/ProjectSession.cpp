/*
 * Holds one TProject together with the TProjectFile that reads and writes it, and makes it the
 * current project so that code outside the session works on the same one. AdoptProject and
 * OpenProject fill the pair; CloseProject ends in Forget, which empties it. Between these,
 * FReplaceOnSave and FConvertedFile choose where and how a save writes, and a successful Save or
 * SaveAs clears them both. In OpenProject, Save and SaveAs a K7Exception from the file becomes a
 * message and a false result.
 */
#include "shell/project/ProjectSession.h"

#include "model/library/SystemLibraries.h"
#include "model/services/CurrentController.h"
#include "model/services/Environment.h"
#include "model/services/FileWork.h"
#include "model/services/MessageDlg.h"
#include "platform/Dialogs.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "project/project/ProjectFile.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Does nothing while there is no environment.
void SetMenus(bool on)
{
    if (Environment())
        Environment()->SetMenus(on);
}

} // namespace

TProjectSession::TProjectSession(IProjectWindows &windows, ICommunicationsShell &communications)
    : FWindows(windows), FCommunications(communications)
{
    // The runner keeps a pointer to this session, so the destructor has to take it back before
    // FFileWork is gone.
    SetFileWorkRunner([this](const std::function<void()> &work) { FFileWork.Run(work); });
}

TProjectSession::~TProjectSession()
{
    SetFileWorkRunner(nullptr);
    // Forget rather than CloseProject: nothing is asked and no window is called while the session
    // is being destroyed.
    Forget();
}

QString TProjectSession::Caption() const
{
    return FFile ? FFile->Caption() : _("Brun K7 Soft");
}

// Expects the previous project to be closed already: nothing is asked here, and the first
// assignment destroys whatever FProject still held.
void TProjectSession::AdoptProject(std::unique_ptr<TProject> project)
{
    FProject = std::move(project);
    FFile = std::make_unique<TProjectFile>(*FProject);
    FFileIsGood = false;
    // Set without looking at the disk. Save tests whether the file exists at the moment it writes,
    // so a file that appears under the name later is replaced too.
    FReplaceOnSave = true;
    SetCurrentProject(FProject.get());
    FWindows.ShowProject(*FProject);
    FWindows.SetCaption(Caption());
    SetMenus(true);
}

bool TProjectSession::OpenProject(const QString &fileName)
{
    if (FFileWork.Running())
        return false;
    if (!QFileInfo::exists(fileName)) {
        Dialogs().ShowMessage(Format(_("File %s not found"), {fileName}));
        return false;
    }
    // A file that cannot be a project, or whose password the user does not
    // give, leaves the one open now as it is. With an autosave copy beside
    // it the open may still take the copy.
    QString password;
    // With no project open there is nothing to protect, so this early check is skipped and the
    // open itself finds the errors.
    if (FProject && !QFileInfo::exists(fileName + QStringLiteral(".tmp"))) {
        try {
            if (!TProjectFile::CheckArchive(fileName, password))
                return false;
        } catch (const K7Exception &error) {
            Dialogs().ShowMessage(error.Message());
            return false;
        }
    }
    // From here on there is no way back: once the old project is closed, a failed open leaves the
    // session empty.
    if (!CloseProject(false))
        return false;
    FProject = std::make_unique<TProject>();
    // The password given already is not asked again.
    if (!password.isEmpty())
        FProject->Password = FProject->LastUsedPassword = password;
    // The file object's OpenProject is given no name, so the project must carry its full path
    // before the call.
    FProject->FileName = QFileInfo(fileName).absoluteFilePath();
    FProject->Folder = QFileInfo(fileName).absolutePath();
    FFile = std::make_unique<TProjectFile>(*FProject);
    FFileIsGood = false;
    SetCurrentProject(FProject.get());
    bool opened = false;
    try {
        opened = FFile->OpenProject();
    } catch (const K7Exception &error) {
        // The half-read project is closed by force. FFileIsGood is still false, so the close
        // leaves the ".tmp" copy on disk. What the close itself throws is dropped, so that the
        // first error is the one shown, and the Forget below covers a close that stopped early.
        try {
            CloseProject(true);
        } catch (...) {
        }
        Forget();
        Dialogs().ShowMessage(error.Message());
        return false;
    } catch (...) {
        // Other exceptions go on to the caller, but the session is emptied first so that no
        // half-read project stays current.
        Forget();
        throw;
    }
    if (!opened) {
        // The password was not given: nothing of the file is shown.
        CloseProject(true);
        return false;
    }
    FFileIsGood = true;
    FWindows.ShowProject(*FProject);
    FWindows.SetCaption(Caption());
    SetMenus(true);
    SelectFirstController();
    return true;
}

bool TProjectSession::CloseProject(bool force)
{
    if (FFileWork.Running())
        return false;
    // Must come before Saved() is read below, so that a value still in the inspector can count as
    // a change.
    FWindows.ArrangePropertiesIssues();
    if (!FProject)
        return true;
    // The result of SaveCommand is not used: what decides is whether the controller found
    // afterwards still programs online. `current` may point to a deleted controller by then, hence
    // the second lookup.
    if (const TController *current = CurrentController(); current && current->IsProgrammingOnline()) {
        SaveCommand(true);
        // Cancelling reads the project back: the controllers are new ones.
        if (const TController *after = CurrentController(); after && after->IsProgrammingOnline()) {
            // A user who has just pressed Cancel knows why the project stays open and gets no
            // message.
            if (!FCanceledSaving)
                Dialogs().ShowMessage(_("It's necessary to confirm/cancel online project."));
            return false;
        }
        // The online callbacks may leave the session without a project; there is then nothing left
        // to close.
        if (!FProject)
            return true;
    }
    // Asked before the simulation or the supervision ends: a Cancel, or a
    // save that failed, leaves the controllers as they were.
    if (!force && (!FProject->Saved() || FProject->ChangedSecurity)) {
        const TModalResult answer = TranslatedMessageDlg(_("Current project is not saved. Save it now ?"),
                                                         TMsgDlgType::mtConfirmation, mbYes | mbNo | mbCancel);
        if (answer == TModalResult::mrCancel)
            return false;
        // Closing goes on only when the project is safe in its file.
        if (answer == TModalResult::mrYes && !Save())
            return false;
    }
    FProject->TurnCommunicationsOff(FCommunications);
    if (FFileIsGood)
        QFile::remove(FProject->FileName + QStringLiteral(".tmp"));
    // Runs Forget on leaving the function, also when a window call throws. The project has to live
    // until then, because the windows being closed still show its objects.
    struct TClear {
        TProjectSession &Session;
        ~TClear() { Session.Forget(); }
    } clear{*this};
    FWindows.CloseProjectWindows();
    FreeSystemLibraries();
    FWindows.SetCaption(_("Brun K7 Soft"));
    SetMenus(false);
    return true;
}

void TProjectSession::Forget()
{
    // Cleared only when the current project is this session's own, and before the objects are
    // deleted, so that the globals never point to freed memory.
    if (CurrentProject() == FProject.get()) {
        SetCurrentController(nullptr);
        SetCurrentProject(nullptr);
    }
    // The file object was built on a reference to the project, so it goes first.
    FFile.reset();
    FProject.reset();
    FFileIsGood = false;
    FReplaceOnSave = false;
    FConvertedFile.clear();
}

bool TProjectSession::Save(bool force)
{
    if (!FProject || FFileWork.Running())
        return false;
    FWindows.EndEditing();
    try {
        // Three ways to write: a converted project goes to FConvertedFile, a new project whose
        // name is taken replaces that file, and any other is written by SaveProject, the only way
        // that looks at `force`.
        const bool replace = FReplaceOnSave && QFileInfo::exists(FProject->FileName);
        if (!FConvertedFile.isEmpty()) {
            if (!SaveReplacing(FConvertedFile))
                return false;
        } else if (!(replace ? SaveReplacing(FProject->FileName) : FFile->SaveProject(force)))
            return false;
    } catch (const K7Exception &error) {
        Dialogs().ShowMessage(error.Message());
        return false;
    }
    // Changed only after success: a failed save keeps its target and its way of writing for the
    // next try.
    FFileIsGood = true;
    FReplaceOnSave = false;
    FConvertedFile.clear();
    FWindows.SetCaption(Caption());
    return true;
}

bool TProjectSession::SaveCommand(bool closing)
{
    // Reset on each call, so that CloseProject reads the answer to this question and not to an
    // earlier one.
    FCanceledSaving = false;
    if (!FProject)
        return false;
    if (TController *current = CurrentController(); current && current->IsProgrammingOnline())
        if (!EndOnlineProgramming(*current, closing))
            return false;
    return Save();
}

bool TProjectSession::EndOnlineProgramming(TController &controller, bool closing)
{
    if (closing) {
        const TModalResult answer = TranslatedMessageDlg(
            _("Controller is in online programming mode. To close it's necessary to save local project and confirm "
              "online project. Confirm?"),
            TMsgDlgType::mtConfirmation, mbYes | mbNo | mbCancel);
        if (answer == TModalResult::mrCancel) {
            FCanceledSaving = true;
            return false;
        }
        if (answer != TModalResult::mrYes) {
            // This may read the project back and delete `controller`, so the reference is not
            // touched after the call. False is returned even when the cancel worked, since nothing
            // was saved.
            if (CancelOnline)
                CancelOnline(controller);
            return false;
        }
    } else if (TranslatedMessageDlg(_("Controller is in online programming mode. To save local project, online "
                                      "project must be confirmed. Proceed?"),
                                    TMsgDlgType::mtConfirmation, mbYes | mbNo) != TModalResult::mrYes) {
        return false;
    }
    // With no callback connected the controller stays online, and the result below stops the save.
    if (ConfirmOnline)
        ConfirmOnline(controller);
    // Confirm raises when the controller refused; a controller still
    // programming online was not confirmed.
    return !controller.IsProgrammingOnline();
}

bool TProjectSession::SaveAs(QString fileName, bool askOverwrite)
{
    if (!FProject || FFileWork.Running())
        return false;
    // "plant.QRJ" is kept as it is, while "plant.v2" has the suffix "v2" and becomes
    // "plant.v2.qrj".
    if (QFileInfo(fileName).suffix().toLower() != QStringLiteral("qrj"))
        fileName += QStringLiteral(".qrj");
    fileName = QFileInfo(fileName).absoluteFilePath();
    // Both sides are made absolute, so that a relative spelling of the project's own path is not
    // taken for another file.
    const bool other = fileName != QFileInfo(FProject->FileName).absoluteFilePath();
    if (other && askOverwrite && QFileInfo::exists(fileName) && !ConfirmOverwrite(fileName))
        return false;
    FWindows.EndEditing();
    bool saved = false;
    try {
        saved = other || FReplaceOnSave ? SaveReplacing(fileName) : FFile->SaveProject(false);
    } catch (const K7Exception &error) {
        Dialogs().ShowMessage(error.Message());
        return false;
    }
    if (saved) {
        FFileIsGood = true;
        FReplaceOnSave = false;
        FConvertedFile.clear();
        FWindows.SetCaption(Caption());
    }
    return saved;
}

// The file being replaced is set aside and deleted only once the project
// was written under its name; a failed save puts it back.
bool TProjectSession::SaveReplacing(const QString &fileName)
{
    const QString previous = FProject->FileName;
    QString aside;
    if (QFileInfo::exists(fileName)) {
        aside = TProjectFile::SetAsideName(fileName);
        // A refused rename throws before anything was changed, so there is nothing to restore.
        if (!QFile::rename(fileName, aside))
            throw K7Exception(Format(_("Impossible to rename %s to %s"), {fileName, aside}));
    }
    // Used for both a false result and an exception. The new file is removed first because
    // QFile::rename does not overwrite an existing one. The name comes back from the path:
    // "plant.v2.qrj" gives "plant.v2".
    const auto restore = [&] {
        if (!aside.isEmpty()) {
            QFile::remove(fileName);
            QFile::rename(aside, fileName);
        }
        FProject->FileName = previous;
        FProject->Folder = QFileInfo(previous).absolutePath();
        FProject->Name = QFileInfo(previous).completeBaseName();
    };
    bool saved = false;
    try {
        saved = FFile->SaveProjectAs(fileName);
    } catch (...) {
        restore();
        throw;
    }
    if (!saved) {
        restore();
        return false;
    }
    if (!aside.isEmpty())
        QFile::remove(aside);
    return true;
}

void TProjectSession::AutoSave()
{
    if (CanCopy())
        FFile->DoAutoSave();
}

bool TProjectSession::SaveCopy(const QString &copy)
{
    return CanCopy() && FFile->SaveCopy(copy);
}

bool TProjectSession::CanCopy() const
{
    // The copy would be taken of the file the first save replaces; a
    // converted project's copy beside the file it was read from would be
    // taken for that file's after a crash.
    return FProject && !FFileWork.Running() && !(FReplaceOnSave && QFileInfo::exists(FProject->FileName)) &&
           FConvertedFile.isEmpty();
}

void TProjectSession::KeepConverted(const QString &fileName)
{
    if (!FProject)
        return;
    FConvertedFile = QFileInfo(fileName).absoluteFilePath();
    // Marked as changed so that closing asks for a save.
    FProject->SetSaved(false);
}
