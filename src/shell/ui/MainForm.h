#pragma once

#include "shell/commands/ControllerCommands.h"
#include "shell/commands/OnlineProgramming.h"
#include "shell/desktop/ExternalTools.h"
#include "shell/messages/MessageBoard.h"
#include "shell/project/ProjectSession.h"
#include "shell/tree/ProjectTreeModel.h"
#include "shell/ui/DockOnDemand.h"
#include "shell/ui/FormOnDemand.h"

#include <QHash>
#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QDockWidget;
class QMenu;
class QToolBar;
class TController;
class TDevice;
class TGlobalHardware;
class TFrmCrossReference;
class TFrmForce;
class TFrmIOSim;
class TScriptPages;
class TFrmGlobalDB;
class TGlobalDBOnDemand;
class TFrmHardwareCatalog;
class TFrmLibrary;
class TFrmProperties;
class TInspector;
class TFrmWatch;
class TFrmLadder;
class TLadderActionSet;
class TGraphPages;
class THMIEditorPages;
class TLadderPages;
class TLayoutBar;
class TLibraryOnDemand;
class TManagerForm;
class TOnlineIndicator;
class TMessageForm;
class TOnlineWindows;
class TPageArea;
class TProjectDialogs;
class TSearchWindows;
class TWebPages;
class TWidgetProgramDialog;
class TWidgetTaskDialog;

enum TShowDockStyle { sdsShow, sdsHide, sdsToogle };

// The workbench's main window: menus and tool bars of every action, the
// nine docking panels with their fixed keys, the page area, and the one open
// project with its file commands. Creating it runs the start-up (folders,
// settings, log, catalog); other windows reach the pages and panels through
// its operations.
class TMainForm : public QMainWindow, public IProjectWindows {
    Q_OBJECT

public:
    // The panels: key (the dock's object name, as layout files name it),
    // design caption, and whether it shows after start-up.
    struct TDockInfo {
        const char *Key;
        const char *Caption;
        bool Shown;
    };
    static const std::vector<TDockInfo> &DockPanels();

    explicit TMainForm(QWidget *parent = nullptr);
    ~TMainForm() override;

    QDockWidget *Dock(const QString &key) const;
    QAction *Action(const QString &name) const { return FActions.value(name); }
    QToolBar *ToolBar(const QString &name) const;
    TPageArea &Pages() const { return *FPages; }
    // The panels hidden at start and the force dialog are built on their
    // first use: asking for one builds it.
    TFrmWatch &Watch() const;
    TFrmForce &ForceDialog() const;
    TFrmIOSim &IOSim() const;
    TMessageBoard &Board() { return FBoard; }
    TMessageForm *Messages() const { return FMessageForm; }
    TManagerForm *Manager() const { return FManager; }
    TInspector &Inspector() const { return *FInspector; }
    TFrmProperties *Properties() const { return FProperties; }
    TProjectTreeModel &TreeModel() { return FTree; }
    TProjectSession &Session() { return *FSession; }
    TControllerCommands &Commands() { return FCommands; }
    TOnlineWindows &Online() const { return *FOnline; }
    // The global-variables window, built on its first use.
    TFrmGlobalDB &GlobalVariables() const;
    TFrmHardwareCatalog &HardwareCatalog() const;
    TFrmLibrary &Library() const;
    TFrmCrossReference &CrossReference() const;
    TWebPages &WebPages() const { return *FWebPages; }
    TLayoutBar &LayoutBar() const { return *FLayoutBar; }
    TProjectDialogs &ProjectDialogs() const { return *FProjectDialogs; }
    QComboBox *ZoomBox() const { return FZoomBox; }
    TOnlineIndicator *OnlineIndicator() const { return FIndicator; }
    TSearchWindows &SearchWindows() const { return *FSearch; }
    THMIEditorPages &HMIEditors() const { return *FHMIEditors; }

    // Switches the whole workbench to a language code ("pt_BR", "en_US",
    // "fr") and writes it into config.ini.
    void SetLanguage(const QString &code);
    // The zoom chooser changed: the setting, the project's ladder POUs and
    // every open ladder editor follow.
    void ComboBoxZoomChange();
    // The recent list changed: the welcome pages show it again.
    void RefreshWelcomePage();
    // Holds the welcome pages' loads until released (see
    // TFrmHome::HoldLoads).
    void HoldWelcomePage(bool held);

    // The first command-line argument: a project file opens it, a folder
    // builds every project in it.
    void OpenArgument(const QString &argument);
    // Builds every project of a folder and its subfolders; the build
    // installs it.
    static std::function<void(const QString &folder)> &BatchBuild();

    // The ladder editor of the active page, or nullptr.
    TFrmLadder *ActiveLadderForm() const;
    // The "Zoom" bar follows a shown POU, the "Ladder" bar a shown ladder
    // editor that edits no rung comment.
    void EnableProjectEditBars();

    // Shows, hides or toggles the panel hosting the window.
    void ShowDockWindow(QWidget *form, TShowDockStyle style);
    // The same for a panel whose window may not be built yet: showing it
    // builds the window.
    void ShowDockWindow(const TDockOnDemand &panel, TShowDockStyle style);
    // Recomputes the enabling, visibility and hints of the actions.
    void UpdateActions();

    // IProjectWindows.
    void ShowProject(TProject &project) override;
    void CloseProjectWindows() override;
    void SetCaption(const QString &caption) override;
    void ArrangePropertiesIssues() override;
    void EndEditing() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void InitInternationalization();
    void TickLanguage(const QString &code);
    void RetranslateUi();
    void VerifyHelpMenus();
    // The calculator and the PID tool (shown only when installed).
    void ConnectExternalTools();
    void CreateZoomBox();
    void StepZoom(int index);
    void ConnectDesktopActions();
    bool DialogCommand(const char *id);
    void CreateActions();
    void CreateMenus();
    void CreateToolBars();
    void CreateLadderActions();
    void AddLadderDropDowns(QToolBar *bar);
    void ConnectEditActions();
    void CreateDockedWindows();
    // The panels' windows built on first use, each brought up to the
    // project and the controller of the moment as it is built.
    void CreateWindowsOnDemand();
    void CreateGlobalVariablesWindow();
    // The catalog places devices into the project tree, by double click
    // or by drag; the placed device is selected.
    void ConnectHardwareCatalog(TFrmHardwareCatalog &catalog);
    void SelectPlacedDevice(TDevice *device);
    // The controller the library panel shows for the open project.
    const TController *LibraryController() const;
    void Connect(const char *action, std::function<void()> handler);
    void ShowDock(QDockWidget *dock, TShowDockStyle style);
    // A side panel being shown gets the width its content asks for.
    void WidenToContent(QDockWidget *dock);
    void ConnectActions();
    TController *CommandController(bool requireController);
    void OpenCommand();
    void SaveAsCommand();
    // "Upload From PLC": the upload window; the project it read is opened
    // when it asks for that.
    void PlcToolsCommand();
    void UploadCommand();
    void ConnectOnlineProgrammingActions();
    // Discards the controller's online change; the project is then read
    // back from its file and, when `resume`, a simulation the close ended
    // starts again.
    void CancelOnlineProgramming(TController &controller, bool resume);
    // The tree's "Get Controller Configuration...": the controller's racks
    // in the remote hardware window, which may take them into the project.
    void GetControllerConfiguration();
    // The controller's "Resources Usage Statistics", measured on a build.
    void ShowStatistics();

    std::unique_ptr<TGlobalHardware> FCatalog;
    TMessageBoard FBoard;
    TProjectTreeModel FTree;
    TControllerCommands FCommands;
    TOnlineProgramming FOnlineProgramming{FCommands};
    std::unique_ptr<TProjectSession> FSession;
    TPageArea *FPages = nullptr;
    class TClipboardShortcuts *FClipboardShortcuts = nullptr;
    std::unique_ptr<TLadderPages> FLadderPages;   // ladder editors open as pages
    std::unique_ptr<TGraphPages> FGraphPages;     // graphs open as pages
    std::unique_ptr<THMIEditorPages> FHMIEditors; // panel editors open as pages
    TLadderActionSet *FLadderActions = nullptr;   // the "Ladder" bar's, shared with the editors
    std::unique_ptr<TOnlineWindows> FOnline;      // what going online shows
    std::unique_ptr<TScriptPages> FScriptPages;   // simulator script pages
    std::unique_ptr<TSearchWindows> FSearch;      // search, replace and cross reference
    TMessageForm *FMessageForm = nullptr;
    TManagerForm *FManager = nullptr;
    std::unique_ptr<TInspector> FInspector; // the page the Properties panel shows
    TFrmProperties *FProperties = nullptr;
    // Owned by their panels.
    TDockedForm<TFrmWatch> *FWatch = nullptr;
    TDockedForm<TFrmIOSim> *FIOSim = nullptr;
    TDockedForm<TFrmHardwareCatalog> *FHardwareCatalog = nullptr;
    TDockedForm<TFrmLibrary> *FLibrary = nullptr;
    TDockedForm<TFrmCrossReference> *FCrossReference = nullptr;
    std::unique_ptr<TLibraryOnDemand> FLibraryWindow; // the library as the model reaches it
    TFormOnDemand<TFrmForce> FForce;                   // a child of the window once built
    std::unique_ptr<TGlobalDBOnDemand> FGlobalDB;      // a page kept for the window's life once built
    QHash<QString, QAction *> FActions;
    QHash<QString, QDockWidget *> FDocks;
    std::vector<std::pair<QMenu *, const char *>> FMenus; // menus and their untranslated captions
    std::unique_ptr<TWebPages> FWebPages;
    std::unique_ptr<TProjectDialogs> FProjectDialogs;
    std::unique_ptr<TWidgetProgramDialog> FProgramDialog; // asked by New Program
    std::unique_ptr<TWidgetTaskDialog> FTaskDialog;       // asked by New Task
    TLayoutBar *FLayoutBar = nullptr;
    QComboBox *FZoomBox = nullptr;
    TOnlineIndicator *FIndicator = nullptr;
    bool FInstructionsHelp = false;
    TExternalTools FTools; // found once, at start-up
    bool FHardwareHelp = false;
    bool FClosing = false;
    // Whether the clipboard holds project data, read once after each change
    // (the action update runs on every editor event), and only when a
    // ladder page asks: under X, reading the clipboard lists the image
    // formats, which loads every image-format plug-in, and the start shows
    // no ladder.
    std::optional<bool> FClipboardHoldsData;
    bool ClipboardHoldsData();
};
