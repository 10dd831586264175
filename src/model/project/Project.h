#pragma once

#include "comm/watch/WatchServices.h"
#include "model/controller/Controller.h"
#include "model/pou/PouSearch.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

class ICommunicationsShell;
class TArchive;
class TController;
class TControllerFamily;
class TControllers;
class TGraphData;
class TNetRemote;
class TPOU;
class TProjectPanelServices;
class TWatchList;

// Where a search looks.
enum TWhereToFind { wefAllFiles, wefOpenFile, wefCurrentFile };

// The open project: its controllers, its watch list, its password
// settings, the archive entries to delete at the next save, the version of
// the workbench that last wrote it and the state of the last search. While
// it lives it is the current project; it holds the system libraries of
// every family its controllers use.
class TProject : public IWatchServices {
public:
    TProject();
    ~TProject() override;
    TProject(const TProject &) = delete;
    TProject &operator=(const TProject &) = delete;

    QString Name;
    QString FileName;
    QString Folder;
    TControllers &Controllers() const { return *FControllers; }
    TWatchList &WatchList() const { return *FWatchList; }

    bool Saved() const { return FSaved; }
    // False also drops every controller's build checksum.
    void SetSaved(bool value);
    bool Modified = true;

    // Archive entries and controllers whose entries the next save deletes.
    QStringList FilesToDelete;
    QStringList ControllersToDelete;
    // What the opening could not read (entries, controllers of unknown
    // families): a save in place would replace or drop it, so the project
    // is saved only under another name.
    QStringList UnreadParts;

    QString Password;
    QString LastUsedPassword;
    bool SecurityEnabled = false;
    bool ChangedSecurity = false;

    const QString &IdeVersion() const { return FIdeVersion; }
    void SetIdeVersion(const QString &version);
    int MajorVersion = 99999;
    int MinorVersion = 99999;
    int ReleaseVersion = 99999;
    int BuildVersion = 99999;
    // The four numbers of a version text; 99999 for each part that is
    // missing or not a number.
    static std::array<int, 4> SplitVersion(const QString &version);

    // State of the last search.
    QString ToFind;
    TWhatToFind WhatToFind = wafVariable;
    TWhereToFind WhereToFind = wefAllFiles;
    bool WholeWord = false;
    TController *ControllerSearched = nullptr;
    int LastControllerSearched = 0;
    TPOU *PouSearched = nullptr;

    bool IsOnline() const;

    // The shell's hook (none in tests): close every editor page. The tree
    // is reached through IProjectTree.
    std::function<void()> CloseEditorPages;

    // Adds a controller of the family, named "Controller<n>", loads the
    // family's libraries when no controller had them, and makes it current.
    TController *AddController(const TControllerFamily *family);
    // Queues the controller's saved entries for deletion and frees it.
    void DeleteController(TController *controller);
    TController *FindController(const TGraphData *graph) const;
    TController *FindController(const TNetRemote *remote) const;

    void AdjustVersionDifferences(const QString &version);
    void AdjustHexaConstantFormat();
    void SetZoom(int percent);
    void TurnCommunicationsOff(ICommunicationsShell &shell);

    // Brings the archive in line with the controllers before the save
    // writes them: deletes the queued entries and the entries of deleted
    // controllers (under the names they were saved with), then moves the
    // entries of renamed controllers to their new names, through temporary
    // names so that swapped names cannot overwrite each other. Empties both
    // lists and records the names as saved.
    void VerifyDeletionsToDo(TArchive &archive);

    void ReplaceVariable(TController *controller, const QString &oldName, bool wholeWord, TReplaceVariableStyle style,
                         const TReplaceLog &log, const QString &newName);
    void ReplaceContactStyle(TController *controller, const QString &name, bool openToClosed,
                             TReplaceVariableStyle style, const TReplaceLog &log, bool negativeToPositive,
                             bool positiveToNegative, bool closedToOpen);
    void ChangeFamily(const TControllerFamily *oldFamily, const TControllerFamily *newFamily);

    // IWatchServices.
    TController *FindController(const QString &name) const override;
    const TIECReference *FindGlobalVariable(IControllerHost *controller, const QString &name) const override;
    QString NextIECName(IControllerHost *controller, const TIECReference *reference) const override;

    // The family of the last controller added or of the last family change.
    static const TControllerFamily *CurrentFamily();

private:
    void LoadFamilyLibraries(const TControllerFamily *family);
    QString NextControllerName() const;

    std::unique_ptr<TControllers> FControllers;
    std::unique_ptr<TWatchList> FWatchList;
    std::unique_ptr<TProjectPanelServices> FPanelServices;
    bool FSaved = false;
    QString FIdeVersion;
};
