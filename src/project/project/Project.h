#pragma once

#include "comm/watch/WatchServices.h"
#include "model/archive/SaveState.h"
#include "model/pou/PouKind.h"
#include "model/pou/PouSearch.h"
#include "project/controller/Controller.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

class ICommunicationsShell;
struct TProgramDialogData;
class TArchive;
class TController;
class TControllerFamily;
class TControllers;
class TDevice;
class TGraphData;
class THMIScreen;
class THMIWidget;
class TIECDataType;
class TIECDataTypeMember;
class TNetLocalCan;
class TNetRemote;
class TNetRemoteCan;
class TPOU;
class TSimulatorScript;
class TTask;
class TProjectPanelServices;
class TWatchList;

// Where a search looks.
enum TWhereToFind { wefAllFiles, wefOpenFile, wefCurrentFile };

// The task a new program is preset to: a new non-preemptive cyclic task,
// a new time-preemptive task of 1 ms, a new event-preemptive task, or no
// task at all.
enum TPreferredTask { ptNone, ptTimePreemptive, ptEventPreemptive, ptNoTask };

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

    // What the next save writes beyond the modified parts.
    TSaveState &SaveState() { return FSaveState; }
    const TSaveState &SaveState() const { return FSaveState; }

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
    // Closes the controller's editor pages, takes it out of the tree,
    // queues its saved entries for deletion and frees it; another
    // controller becomes current when the current one goes.
    void DeleteController(TController *controller);

    // Edits that reach across the project (ProjectEdits.cpp): each checks
    // the request, asks where the change takes more with it, changes the
    // model, marks what changed and refreshes the tree, the inspector and
    // the open editors. A refused name raises K7Exception and changes
    // nothing, except for a controller, which shows the refusal and
    // answers false.
    bool RenameController(TController *controller, const QString &newName);
    // A POU of the kind with the next free name; a program is described by
    // the add-program dialog, preset by the preferred task. nullptr when
    // the dialog was not confirmed (or there is none).
    TPOU *AddPou(TController *controller, TPOUKind kind, TPreferredTask preferredTask = ptNone);
    void RenamePou(TController *controller, TPOU *pou, const QString &newName);
    void DeletePou(TController *controller, TPOU *pou);
    void ValidateBlocksReferences(TController *controller);
    void RenameTask(TController *controller, TTask *task, const QString &newName);
    void DeleteTask(TController *controller, TTask *task);
    // The controller whose application lists the data type, or nullptr.
    TController *GetOwnerOf(const TIECDataType *type) const;
    void RefreshVariablesOfType(const TIECDataType *type);
    void DeleteVariablesOfType(const TIECDataType *type);
    void DeleteDataType(TIECDataType *type);
    void DeleteDataTypeMember(TIECDataTypeMember *member);
    // The type took a new name: every document that names it (other
    // structures, the POUs' declarations, the user area) is written again.
    void DataTypeRenamed(const TIECDataType *type);
    void DeleteNetRemote(TNetRemote *remote);
    // Adds a remote device described by an EDS file to a CANopen master
    // port of the controller: the port's first free node id, a name from
    // the product name, and the defaults of the EDS and of the device
    // specification beside it, with its SDO lists and variables. Raises
    // K7Exception, and leaves the port as it was, when the port is full or
    // the node's variables cannot be made.
    TNetRemoteCan *AddNetRemote(TController *controller, TNetLocalCan &port, const QString &edsPath);
    // Hardware and operator panel: a chassis goes with its modules; a panel
    // (or a CPU with panel that does not split them) takes its screens with
    // it after a question; any other device leaves an empty slot.
    void DeleteDevice(TDevice *device);
    void RenameScreen(TController *controller, THMIScreen *screen, bool refreshInspector, const QString &newName);
    void DeleteScreen(TController *controller, THMIScreen *screen);
    void DeleteAllScreens(TController *controller);
    // Asks first.
    void DeleteScreenWidget(THMIScreen *screen, THMIWidget *widget);
    // Scripts change the project file at once.
    void RenameSimulatorScript(TController *controller, TSimulatorScript *script, const QString &newName);
    void DeleteSimulatorScript(TController *controller, TSimulatorScript *script);
    // Stores the script's text as its entry; before the project's first
    // save the text waits in memory, so that no file holds only scripts.
    void SaveSimulatorScript(TController *controller, TSimulatorScript *script);
    // The script's current text: the one not stored yet, else its entry's;
    // false when there is neither.
    bool ReadSimulatorScript(const TController *controller, const TSimulatorScript *script, QString &text);
    // Forgets where the last search stopped and that it found a block.
    void ClearSearch();
    // The search dialog found something: the Search Next action shows.
    bool SearchFound() const { return ::SearchFound(); }
    void SetSearchFound(bool value) { ::SetSearchFound(value); }
    // Searches the ladder POUs of the controller, or of every controller
    // when none is given, in order, as far as the scope admits them; the
    // first POU that finds shows its element (ProjectSearch.cpp). The
    // request is kept for SearchNext.
    bool Search(TController *controller, const QString &text, bool wholeWord, TWhereToFind whereToFind,
                TWhatToFind whatToFind);
    // Goes on from where the last search stopped, up to its last
    // controller. True without a search or an active ladder editor.
    bool SearchNext();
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
    void ReplaceContactStyle(TController *controller, const QString &name, const TContactStyleSwaps &swaps,
                             TReplaceVariableStyle style, const TReplaceLog &log);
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
    void ClosePagesOf(TController *controller);
    TController *OwnerOf(const TDevice *device) const;
    void DeleteChassis(TController &controller, TDevice *chassis);
    // Deletes a panel device with its screens; false when the user kept it.
    bool DeletePanel(TController *controller, TDevice *device, const QString &question);
    void AddProgramTask(TController *controller, TPOU *program, const TProgramDialogData &data);

    // Searches the POUs from that controller and POU index on.
    bool SearchFrom(int controllerIndex, int pouIndex);

    bool FSaved = false;
    TSaveState FSaveState;
    QString FIdeVersion;
};
