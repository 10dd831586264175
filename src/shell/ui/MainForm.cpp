/*
 * Builds the workbench's main window and joins its parts: actions found by name, menus and tool
 * bars made from tables, docked panels, the page area and the project session. A command connected
 * through Connect runs its handler and then UpdateActions, which sets the actions again from the
 * active page, the project and the clipboard. Some panels and dialogs are built on first use: a
 * change of project reaches them through Built(), while code that needs the window calls Form().
 * The constructor's order matters, since later steps look up what earlier ones made. Taking the
 * window down cuts the signals first, then closes the project, then clears the global pointers.
 */
#include "shell/ui/MainForm.h"

#include "comm/ui/FrmCommWindow.h"
#include "comm/ui/FrmForce.h"
#include "comm/ui/FrmIOSim.h"
#include "comm/ui/FrmPlcTools.h"
#include "comm/ui/FrmRemoteHardware.h"
#include "comm/ui/FrmUpload.h"
#include "comm/ui/FrmWatch.h"
#include "hardware/catalog/CurrentGlobalHardware.h"
#include "hardware/catalog/GlobalHardware.h"
#include "hardware/catalog/GlobalHardwareRead.h"
#include "inspector/Inspector.h"
#include "inspector/ui/FrmAddPou.h"
#include "inspector/ui/FrmMemConfig.h"
#include "inspector/ui/FrmProperties.h"
#include "inspector/ui/FrmTaskProperties.h"
#include "ladder/editor/LadderEditor.h"
#include "ladder/ui/FrmLadder.h"
#include "ladder/ui/LadderActions.h"
#include "model/clipboard/GenericClipboard.h"
#include "model/globals/GlobalDBEditor.h"
#include "model/globals/GlobalDataBlock.h"
#include "model/library/AvailableBlocks.h"
#include "model/library/SystemLibraries.h"
#include "model/log/LogManager.h"
#include "model/services/CurrentController.h"
#include "model/services/Environment.h"
#include "model/services/ProjectTree.h"
#include "model/settings/AutoSaveTimer.h"
#include "model/settings/Folders.h"
#include "model/settings/Settings.h"
#include "model/settings/SettingsFileSave.h"
#include "model/settings/Shortcuts.h"
#include "model/startup/Globals.h"
#include "platform/BusyCursor.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/Translate.h"
#include "platform/ui/Icons.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "project/project/Recent.h"
#include "shell/commands/ActionEnabling.h"
#include "shell/commands/ActionTable.h"
#include "shell/commands/CatchBoundary.h"
#include "shell/commands/ControllerServices.h"
#include "shell/commands/ExchangeCommands.h"
#include "shell/commands/ScreenCommands.h"
#include "shell/commands/TreeCommands.h"
#include "shell/desktop/ExternalTools.h"
#include "shell/desktop/HelpPages.h"
#include "shell/desktop/LanguageChoice.h"
#include "shell/desktop/SystemLibraryPacking.h"
#include "shell/desktop/ZoomSteps.h"
#include "shell/tree/InspectedNode.h"
#include "shell/ui/CatalogDropTarget.h"
#include "shell/ui/ClipboardShortcuts.h"
#include "shell/ui/FileProgressBar.h"
#include "shell/ui/FormAbout.h"
#include "shell/ui/FrameOnScreen.h"
#include "shell/ui/FrmConfig.h"
#include "shell/ui/FrmCrossReference.h"
#include "shell/ui/FrmGlobalDB.h"
#include "shell/ui/FrmHardwareCatalog.h"
#include "shell/ui/FrmImportGlobal.h"
#include "shell/ui/FrmLibrary.h"
#include "shell/ui/FrmPrint.h"
#include "shell/ui/FrmStatistics.h"
#include "shell/ui/GlobalDBOnDemand.h"
#include "shell/ui/GraphPages.h"
#include "shell/ui/HMIEditorPages.h"
#include "shell/ui/LadderPages.h"
#include "shell/ui/LayoutBar.h"
#include "shell/ui/LibraryOnDemand.h"
#include "shell/ui/ManagerForm.h"
#include "shell/ui/MessageForm.h"
#include "shell/ui/OnlineIndicator.h"
#include "shell/ui/OnlineWindows.h"
#include "shell/ui/PageArea.h"
#include "shell/ui/ProjectDialogs.h"
#include "shell/ui/ScriptPages.h"
#include "shell/ui/SearchWindows.h"
#include "shell/ui/WebBrowser.h"
#include "shell/ui/WebPages.h"
#include "shell/ui/ZoomWheel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <algorithm>

namespace {

// The workbench as the model's environment object: the recent list, the
// workbench state at exit and the project-dependent actions.
class TShellEnvironment : public IEnvironment {
public:
    explicit TShellEnvironment(TMainForm &form) : FForm(form) {}

    void RefreshRecent(const TProject *project) override
    {
        // Without a project there is no name to add, and without a settings folder no place for
        // the list, so neither the file nor the page is touched.
        if (!project || Folders().SettingsFolder.isEmpty())
            return;
        TRecent recent(TRecent::FileIn(Folders().SettingsFolder));
        recent.Insert(project->FileName);
        // Saved before the page is refreshed, so that a page reading the list from its file finds
        // the new entry in it.
        recent.Save();
        FForm.RefreshWelcomePage();
    }
    void SaveIdeState() override
    {
        TIniFile ini(Folders().ConfigFile);
        // The settings go into the ini object first; SaveSettingsFile is then handed the filled
        // object.
        Settings().SaveIdeState(ini);
        SaveSettingsFile(ini);
    }
    // The flag is not used: UpdateActions works out the state from the project as it is now, so
    // opening and closing need no separate handling.
    void SetMenus(bool) override { FForm.UpdateActions(); }

private:
    TMainForm &FForm;
};

// Only marked for translation here; the file dialogs translate it with _() when they open, so the
// filter follows a language changed while the program runs.
const char *const ProjectFilter = N_("K7 Project Files (*.qrj)|*.QRJ");

} // namespace

// A row's position is used as a number elsewhere: CreateDockedWindows pairs rows with its arrays
// of windows and areas, and both it and CreateWindowsOnDemand pick panels by index, such as 4 for
// Watch. A row inserted or moved means changing those too. The key becomes the dock's object name,
// by which Qt matches docks with a saved window state, so a changed key no longer fits the layouts
// saved before.
const std::vector<TMainForm::TDockInfo> &TMainForm::DockPanels()
{
    static const std::vector<TDockInfo> docks = {
        {"{B8C32E61-B2FC-41BF-B36B-007F11DA575C}", N_("Project Manager"), true},
        {"{B1FF3F2B-CAA5-485C-BA07-0DC2F18074B6}", N_("Properties"), true},
        {"{1351E8C2-3D29-4B70-9D76-69F103453477}", N_("Messages"), true},
        {"{77896C51-98BF-44AC-B068-C7759D14BB5D}", N_("I/O Simulator"), false},
        {"{5074BEC1-9012-4EA3-9AC3-CCABA9524308}", N_("Watch"), false},
        {"{EA53CD55-A669-45EF-9996-EF93DB62359E}", N_("Hardware Catalog"), false},
        {"{3482800C-6005-4E6C-BF2F-A5EDD17B85FA}", N_("POU Editor"), true},
        {"{D6CC10AE-B10F-4976-8FEB-6656B375B57E}", N_("Library"), false},
        {"{BE08D85E-847B-40A2-BBDB-EAF9012C0DB0}", N_("Cross Reference"), false},
    };
    return docks;
}

// The static inside the function exists from the first call on, whichever source file asks first.
// It starts empty, and OpenArgument tests it before calling.
std::function<void(const QString &)> &TMainForm::BatchBuild()
{
    static std::function<void(const QString &)> build;
    return build;
}

TMainForm::TMainForm(QWidget *parent)
    : QMainWindow(parent), FForce([this] {
          // This runs when the dialog is first needed, not here, so it may use FSession although
          // the constructor's body has yet to create it. A dialog built late missed the earlier
          // ShowProject calls and therefore takes the project and the supervision state of the
          // moment.
          auto *force = new TFrmForce(this);
          force->SetProject(FSession->Project());
          force->SetSupervisory(FCommands.Supervision().Supervisory());
          return force;
      })
{
    setObjectName(QStringLiteral("MainForm"));
    // The global services come first: the lines below already work with Settings(), Folders() and
    // LogManager().
    InitializeGlobals(std::make_unique<TShellEnvironment>(*this));
    // The saved choices are loaded before the language is set, because InitInternationalization
    // reads the language from them. Both precede the actions and menus, whose captions are
    // translated as they are created.
    Settings().LoadIdeChoices(TIniFile(Folders().ConfigFile));
    InitInternationalization();
    LogManager()->SetSink(&FBoard);
    FSession = std::make_unique<TProjectSession>(*this, FCommands);
    new TFileProgressBar(*this, FSession->FileWork());
    // The commands reach the project file through these two callbacks, so they need to know
    // nothing of the session.
    FCommands.SaveProject = [this](bool force) { return FSession->Save(force); };
    FCommands.SaveProjectCopy = [this](const QString &copy) { return FSession->SaveCopy(copy); };
    FCommands.Supervision().SetBoard(&FBoard);
    // The window lives for one download and takes the active window as its parent, which may be a
    // dialog rather than this form. The lambda captures nothing, so it does not depend on this
    // form's lifetime and the destructor can leave it in place.
    ControllerServices().Download = [](TController &controller, bool online) {
        TFrmCommWindow window(QApplication::activeWindow());
        return DownloadController(controller, window, online);
    };
    SetProjectTree(&FTree);
    // Made before the docked windows, since the Properties panel is constructed with a reference
    // to it.
    FInspector = std::make_unique<TInspector>();
    SetInspector(FInspector.get());
    // The catalog is read on a thread of its own while the window is built.
    TGlobalHardwareRead catalog(Folders().CatalogFile);
    if (QScreen *screen = QApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks | QMainWindow::AllowNestedDocks);
    // Panels sharing a place are picked above them: a panel's own pages
    // (the message window's, at its foot) never sit on a second row of tabs.
    setTabPosition(Qt::AllDockWidgetAreas, QTabWidget::North);
    // Both sets of actions must be in FActions before the menus and tool bars are made. Those look
    // up each entry by name and skip a name they do not find, so the wrong order would give menus
    // without their commands and no error.
    CreateActions();
    CreateLadderActions();
    CreateMenus();
    CreateToolBars();
    // Creates the page area, the manager and the holders of the windows built on demand; the page
    // classes and TOnlineWindows below take references to them.
    CreateDockedWindows();
    FLadderPages = std::make_unique<TLadderPages>(*FPages);
    FGraphPages = std::make_unique<TGraphPages>(*FPages, FCommands.Supervision());
    FLadderPages->OnEditStateChanged = [this] { UpdateActions(); };
    CreateGlobalVariablesWindow();
    FOnline = std::make_unique<TOnlineWindows>(FCommands, *FPages, *FWatch, FForce,
                                               [this](QWidget *form) { ShowDockWindow(form, sdsShow); });
    FOnline->SetIOSim(FIOSim);
    connect(&FCommands, &TControllerCommands::SimulationStopped, this,
            [this] { Guarded([this] { ShowDockWindow(*FIOSim, sdsHide); }); });
    FWebPages = std::make_unique<TWebPages>(*FPages);
    FScriptPages = std::make_unique<TScriptPages>(*FPages);
    FProjectDialogs = std::make_unique<TProjectDialogs>(*FSession, FTree, *this);
    FProgramDialog = std::make_unique<TWidgetProgramDialog>(this);
    FTaskDialog = std::make_unique<TWidgetTaskDialog>(this);
    FHMIEditors = std::make_unique<THMIEditorPages>(*FPages, FTree, *FInspector, *FWebPages);
    FManager->SetHMIEditorPages(FHMIEditors.get());
    ScreenEditorOpener() = [this](const TTreeNode *node) { FHMIEditors->OpenScreenNode(node); };
    FWebPages->CreateStartPage(true);
    // Needs the zoom tool bar and the two zoom actions, and must come before a zoom command can
    // run, since those read the chooser without testing it.
    CreateZoomBox();
    FIndicator = new TOnlineIndicator(this);
    menuBar()->setCornerWidget(FIndicator);
    // Sets the two help flags that UpdateActions reads, so it comes before the update that ends
    // this constructor.
    VerifyHelpMenus();
    // Created once the docks and tool bars exist under their object names: Qt restores a saved
    // window state by matching names, and can place only what is already there.
    FLayoutBar =
        new TLayoutBar(*this, *ToolBar(QStringLiteral("ToolBarLayout")), *Action(QStringLiteral("ActionSaveLayout")),
                       *Action(QStringLiteral("ActionDeleteLayout")));
    // The frame, title bar included, stays on the screen whatever the
    // placement above or a layout's geometry left.
    auto *frame = new TFrameOnScreen(*this);
    // Set before ShowLayoutList, because that call already loads the layout chosen in the settings
    // and the frame has to be told about it.
    FLayoutBar->OnLayoutRead = [frame] { frame->Arm(); };
    Guarded([this] { FLayoutBar->ShowLayoutList(); });
    ConnectActions();
    ConnectEditActions();
    FClipboardShortcuts = new TClipboardShortcuts(
        *Action(QStringLiteral("ActionCut")), *Action(QStringLiteral("ActionCopy")),
        *Action(QStringLiteral("ActionPaste")),
        [this]() -> QWidget * {
            // Asked anew whenever it is needed, so the shortcuts follow the page shown; with
            // another kind of page in front the answer is nullptr.
            TFrmLadder *ladder = ActiveLadderForm();
            return ladder ? ladder->CodeArea() : nullptr;
        },
        this);
    ConnectDesktopActions();
    TickLanguage(EffectiveLanguageCode(Settings().ide.language));
    connect(&FCommands, &TControllerCommands::StateChanged, this, &TMainForm::UpdateActions);
    connect(FManager, &TManagerForm::CurrentControllerChanged, this, &TMainForm::UpdateActions);
    connect(FManager, &TManagerForm::NodeSelected, this, [this](const TTreeNode *node) {
        // A node that has nothing to inspect leaves the properties shown as they are.
        if (const std::optional<TInspected> shown = InspectedOfNode(FTree, node))
            FInspector->SetCurrentProperty(*shown);
        if (node && node->Kind == pntScreenWidget)
            FHMIEditors->SelectWidget(node, false);
    });
    connect(FPages, &TPageArea::ActiveFormChanged, this, &TMainForm::UpdateActions);
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
        // The cached answer is dropped before the update, which would otherwise enable Paste by
        // what the clipboard held before.
        FClipboardHoldsData.reset();
        UpdateActions();
    });
    if (TAutoSaveTimer *timer = AutoSaveTimer())
        timer->OnAutoSave = [this] {
            // A command that lets events through works on the project: the
            // copy waits for the next tick.
            if (!FCommands.Busy())
                Guarded([this] { FSession->AutoSave(); });
        };
    // Take() is called as late as possible, so that the reading thread has the time of the whole
    // construction. The hardware catalog window gets its data from FCatalog when it is built.
    FCatalog = catalog.Take();
    SetGlobalHardware(FCatalog.get());
    SetCaption(_("Brun K7 Soft"));
    // Brings the actions into line with a workbench without a project; the updates connected above
    // take over from here.
    UpdateActions();
}

TMainForm::~TMainForm()
{
    // Children still signal while the window is taken down.
    FClosing = true;
    FPages->disconnect(this);
    FManager->disconnect(this);
    FCommands.disconnect(this);
    delete FClipboardShortcuts; // focus moves while the pages go
    // EnableProjectEditBars tests this pointer, so it must not keep the address of the deleted
    // object.
    FClipboardShortcuts = nullptr;
    for (QDockWidget *dock : std::as_const(FDocks))
        dock->disconnect();
    // Nobody is left to confirm or cancel an online change: the project
    // closes as it stands, before the windows that read it go.
    if (TProject *project = FSession->Project())
        for (int i = 0; i < project->Controllers().Count(); ++i)
            project->Controllers()[i]->SetIsProgrammingOnline(false);
    // The project closes while the inspector, the tree, the log sink and the hardware catalog are
    // still registered, so whatever closing calls still finds them.
    Guarded([this] { FSession->CloseProject(true); });
    // Here and below, a global pointer is cleared only while it still points to this form's own
    // object; one that has been replaced since is left alone.
    if (ProjectTree() == &FTree)
        SetProjectTree(nullptr);
    if (::Inspector() == FInspector.get())
        SetInspector(nullptr);
    if (LogManager() && LogManager()->Sink() == &FBoard)
        LogManager()->SetSink(nullptr);
    // The timer is not owned here, and its callback captures this form, so a tick after the form
    // is gone must find nothing to call.
    if (AutoSaveTimer())
        AutoSaveTimer()->OnAutoSave = nullptr;
    // Cleared after the project has closed; the catalog object itself is a member and goes when
    // this destructor's body has ended.
    SetGlobalHardware(nullptr);
    if (GlobalDBEditor() == FGlobalDB.get())
        SetGlobalDBEditor(nullptr);
    if (LibraryWindow() == FLibraryWindow.get())
        SetLibraryWindow(nullptr);
    // The three hooks hold lambdas that capture this form. They are set back without a test, since
    // a stored lambda cannot be compared as the pointers are.
    MemoryConfigRunner() = nullptr;
    ScreenEditorOpener() = nullptr;
    ImportGlobalsRunner() = nullptr;
    if (LadderActions() == FLadderActions)
        SetLadderActions(nullptr);
}

// Turns the table of main actions into QAction objects owned by the window and enters them in
// FActions under their names. Menus, tool bars, Connect and UpdateActions find them there, so a
// name changed in the table has to be changed at each of those places.
void TMainForm::CreateActions()
{
    const TShortcuts &keys = Shortcuts();
    const QHash<QString, QKeySequence> configured = {
        {QStringLiteral("ActionNew"), keys.main.new_.Sequence()},
        {QStringLiteral("ActionOpen"), keys.main.open.Sequence()},
        {QStringLiteral("ActionSaveAll"), keys.main.save.Sequence()},
        {QStringLiteral("ActionPrint"), keys.main.print.Sequence()},
        {QStringLiteral("ActionFind"), keys.main.find.Sequence()},
        {QStringLiteral("ActionFindNext"), keys.main.find_next.Sequence()},
        {QStringLiteral("ActionReplace"), keys.main.replace.Sequence()},
    };
    for (const TActionInfo &info : MainActions()) {
        const QString name = QLatin1String(info.Name);
        auto *action = new QAction(_(info.Caption), this);
        action->setObjectName(name);
        action->setIcon(Icons::OfAction(name));
        action->setToolTip(ActionToolTip(info));
        // A shortcut written in the table wins; the user's configured key is used just for an
        // action whose table entry is empty. An action with neither keeps none.
        if (*info.Shortcut)
            action->setShortcut(QKeySequence(QLatin1String(info.Shortcut)));
        else if (configured.contains(name))
            action->setShortcut(configured.value(name));
        action->setCheckable(info.Checkable);
        action->setChecked(info.Checked);
        addAction(action); // shortcuts work without a menu entry too
        FActions.insert(name, action);
    }
    // The grid is a saved choice, so it overrides the tick the table gave.
    Action(QStringLiteral("ActionShowGrid"))->setChecked(Settings().ide.ladderGrid);
}

// Enters the ladder actions in the same FActions as the main ones, so menus, tool bars and
// UpdateActions treat them alike. UpdateActions uses each entry without testing it, so
// LadderAction has to return an action for each name in the table. The set asks for the active
// ladder form through a callback and so follows the page shown.
void TMainForm::CreateLadderActions()
{
    FLadderActions = new TLadderActionSet(this, [this] { return ActiveLadderForm(); });
    SetLadderActions(FLadderActions);
    for (const TLadderActionInfo &info : LadderActionTable()) {
        const QString name = QLatin1String(info.Name);
        FActions.insert(name, FLadderActions->LadderAction(name));
    }
}

// Reads each menu from a flat list of entries: "-" is a separator, ">" with a name opens a
// submenu, "<" closes it, and other text names an action. For example, A, >More, B, <, C puts A,
// the submenu More and C into the menu, and B into More. Each "<" needs an open submenu before it,
// or the menu itself would leave the stack and the next entry would have nowhere to go.
void TMainForm::CreateMenus()
{
    for (const TMenuInfo &info : MainMenus()) {
        QMenu *menu = menuBar()->addMenu(_(info.Caption));
        // The caption is kept untranslated, so that RetranslateUi can translate it again from the
        // source text.
        FMenus.emplace_back(menu, info.Caption);
        // The stack of open menus: entries go to the last one, and the first stays at the bottom
        // throughout.
        std::vector<QMenu *> open{menu};
        for (const char *entry : info.Entries) {
            const QString text = QLatin1String(entry);
            if (text == QLatin1String("-")) {
                open.back()->addSeparator();
            } else if (text == QLatin1String("<")) {
                open.pop_back();
            } else if (text.startsWith(QLatin1Char('>'))) {
                const QString name = text.mid(1);
                // The text after ">" may name an action, whose caption the submenu then takes;
                // otherwise it is itself the caption to translate.
                QMenu *sub = open.back()->addMenu(Action(name) ? Action(name)->text() : _(name.toUtf8().constData()));
                if (QAction *owner = Action(name)) {
                    sub->menuAction()->setObjectName(name + QStringLiteral("Entry"));
                    // UpdateActions changes the named action and knows nothing of the submenu, so
                    // the submenu's own entry copies its enabled and visible state at each change.
                    connect(owner, &QAction::changed, sub, [sub, owner] {
                        sub->menuAction()->setEnabled(owner->isEnabled());
                        sub->menuAction()->setVisible(owner->isVisible());
                    });
                } else {
                    // entry + 1 skips the ">", leaving the plain caption for a later translation.
                    // A submenu named after an action is not listed here.
                    FMenus.emplace_back(sub, entry + 1);
                }
                open.push_back(sub);
            } else if (QAction *action = Action(text)) {
                open.back()->addAction(action);
            }
        }
    }
}

void TMainForm::CreateToolBars()
{
    for (const TToolBarInfo &info : MainToolBars()) {
        if (info.StartsRow)
            addToolBarBreak();
        QToolBar *bar = addToolBar(_(info.Caption));
        // The name serves twice: ToolBar() finds the bar by it, and Qt uses it to recognise the
        // bar in a saved window state.
        bar->setObjectName(QLatin1String(info.Name));
        bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        bar->setIconSize(QSize(16, 16));
        for (const char *entry : info.Entries) {
            if (QLatin1String(entry) == QLatin1String("-"))
                bar->addSeparator();
            else if (QAction *action = Action(QLatin1String(entry)))
                bar->addAction(action);
        }
    }
    AddLadderDropDowns(ToolBar(QStringLiteral("ToolBarLadder")));
    const std::pair<const char *, const char *> views[] = {{"ActionViewStandardBar", "ToolBarStandard"},
                                                           {"ActionViewCommBar", "ToolBarComm"},
                                                           {"ActionViewEdit1Bar", "ToolBarEdit1"},
                                                           {"ActionViewZoomBar", "ToolBarZoom"}};
    // toggled is also sent when code changes the tick, so the bar follows its action whether the
    // user or the program moved it.
    for (const auto &[action, bar] : views)
        if (QToolBar *toolBar = ToolBar(QLatin1String(bar)))
            connect(Action(QLatin1String(action)), &QAction::toggled, toolBar, &QToolBar::setVisible);
}

void TMainForm::AddLadderDropDowns(QToolBar *bar)
{
    // New Rung, the open contact and the coil drop down the rest of their kind.
    for (QAction *action : bar->actions()) {
        // Separators and actions without a family have no menu and are passed over, as is a widget
        // on the bar that is no tool button.
        QMenu *menu = FLadderActions->DropDownOf(action->objectName());
        auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action));
        if (!menu || !button)
            continue;
        button->setMenu(menu);
        // Splits the button in two: the main part still runs the action, and the arrow beside it
        // opens the menu.
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
}

// Looks only among the window's direct children, and returns nullptr when no bar has the name.
QToolBar *TMainForm::ToolBar(const QString &name) const
{
    return findChild<QToolBar *>(name, Qt::FindDirectChildrenOnly);
}

// Creates one dock for each row of DockPanels, puts in the windows needed at start, arranges the
// docks and ties the View actions to them. The two arrays below run parallel to the table and must
// keep its length and order, because the loop reads all three with one index. A nullptr in the
// first array stands for a window that CreateWindowsOnDemand provides for.
void TMainForm::CreateDockedWindows()
{
    FManager = new TManagerForm(FTree);
    FManager->SetCommands(&FCommands, [this](const QString &name) { return Action(name); });
    FMessageForm = new TMessageForm(FBoard);
    FPages = new TPageArea;
    // The panels hidden after start-up get their windows on first use.
    const std::vector<QWidget *> windows = {
        FManager,
        FProperties = new TFrmProperties(*FInspector),
        FMessageForm,
        nullptr,
        nullptr,
        nullptr,
        FPages,
        nullptr,
        nullptr,
    };
    const Qt::DockWidgetArea areas[] = {Qt::LeftDockWidgetArea,  Qt::LeftDockWidgetArea,   Qt::BottomDockWidgetArea,
                                        Qt::RightDockWidgetArea, Qt::BottomDockWidgetArea, Qt::RightDockWidgetArea,
                                        Qt::NoDockWidgetArea,    Qt::RightDockWidgetArea,  Qt::BottomDockWidgetArea};
    for (size_t i = 0; i < DockPanels().size(); ++i) {
        const TDockInfo &info = DockPanels()[i];
        auto *dock = new QDockWidget(_(info.Caption), this);
        dock->setObjectName(QLatin1String(info.Key));
        if (windows[i])
            dock->setWidget(windows[i]);
        // The page area becomes the central widget and not a docked one, so its entry among the
        // areas is never used.
        if (windows[i] == FPages) {
            // The "POU Editor" panel holds the page area in the middle of
            // the window; it neither moves nor closes.
            dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
            // An empty widget in place of the title bar takes away the bar and with it the handle
            // for dragging.
            dock->setTitleBarWidget(new QWidget(dock));
            setCentralWidget(dock);
        } else {
            addDockWidget(areas[i], dock);
            dock->setVisible(info.Shown);
        }
        FDocks.insert(QLatin1String(info.Key), dock);
    }
    tabifyDockWidget(Dock(QLatin1String(DockPanels()[2].Key)), Dock(QLatin1String(DockPanels()[4].Key)));
    tabifyDockWidget(Dock(QLatin1String(DockPanels()[2].Key)), Dock(QLatin1String(DockPanels()[8].Key)));
    // Messages, Watch and Cross Reference now share one place as tabs; this puts Messages in
    // front.
    Dock(QLatin1String(DockPanels()[2].Key))->raise();
    resizeDocks({Dock(QLatin1String(DockPanels()[0].Key))}, {300}, Qt::Horizontal);
    resizeDocks({Dock(QLatin1String(DockPanels()[2].Key))}, {220}, Qt::Vertical);
    // The Properties panel under the tree gets room for a page's rows.
    resizeDocks({Dock(QLatin1String(DockPanels()[0].Key)), Dock(QLatin1String(DockPanels()[1].Key))}, {420, 280},
                Qt::Vertical);

    // The View actions follow their panels, also when a panel's own close
    // button hides it.
    const std::pair<int, const char *> views[] = {{0, "ActionViewManager"},  {1, "ActionViewProperties"},
                                                  {2, "ActionViewMessages"}, {4, "ActionViewWatch"},
                                                  {7, "ActionViewLibrary"},  {8, "ActionViewCrossReference"}};
    for (const auto &[index, name] : views) {
        QDockWidget *dock = Dock(QLatin1String(DockPanels()[size_t(index)].Key));
        QAction *action = Action(QLatin1String(name));
        // The main window is not on the screen yet, so plain visibility would be false for the
        // panels too. isVisibleTo tells whether the dock would show together with the window, and
        // the table's own flag covers the panels meant to be open.
        action->setChecked(dock->isVisibleTo(this) || DockPanels()[size_t(index)].Shown);
        connect(dock, &QDockWidget::visibilityChanged, action, [this, dock, action] {
            // The signal's own value is not used, because Qt also reports a panel as invisible
            // when another tab covers it. isHidden() stays false for such a panel, so its action
            // keeps the tick.
            if (!FClosing)
                action->setChecked(!dock->isHidden());
        });
        // Connected to triggered, which setChecked does not send, so the tick set above does not
        // come back here as a command to show or hide the panel.
        connect(action, &QAction::triggered, dock,
                [this, dock](bool on) { Guarded([&] { ShowDock(dock, on ? sdsShow : sdsHide); }); });
    }
    connect(&FBoard, &TMessageBoard::ShowRequested, this, [this] { ShowDockWindow(FMessageForm, sdsShow); });
    CreateWindowsOnDemand();
}

// Gives the remaining docks a holder with a function that builds the window at its first use. Such
// a window has missed the earlier ShowProject calls, so its function hands it the project or
// controller of the moment; afterwards ShowProject and CloseProjectWindows keep it current. The
// numbers are positions in DockPanels.
void TMainForm::CreateWindowsOnDemand()
{
    const auto dock = [this](size_t index) { return Dock(QLatin1String(DockPanels()[index].Key)); };
    FIOSim = new TDockedForm<TFrmIOSim>(*dock(3), [] { return new TFrmIOSim; });
    FWatch = new TDockedForm<TFrmWatch>(*dock(4), [this] {
        auto *watch = new TFrmWatch;
        watch->SetForceDialog(&ForceDialog());
        watch->SetProject(FSession->Project());
        return watch;
    });
    FHardwareCatalog = new TDockedForm<TFrmHardwareCatalog>(*dock(5), [this] {
        auto *catalog = new TFrmHardwareCatalog(*FCatalog, FTree);
        // Connected while it is being built, so the callbacks are in place before anything can be
        // placed from it.
        ConnectHardwareCatalog(*catalog);
        return catalog;
    });
    FLibrary = new TDockedForm<TFrmLibrary>(*dock(7), [this] {
        auto *library = new TFrmLibrary;
        library->Build(LibraryController());
        return library;
    });
    FCrossReference = new TDockedForm<TFrmCrossReference>(*dock(8), [] { return new TFrmCrossReference; });
    // The search reaches the window through these functions and not through fixed pointers, since
    // the active page changes and the results window may not exist. Of the last two,
    // CrossReference() builds the window if need be, while Built() just reports whether there is
    // one.
    FSearch = std::make_unique<TSearchWindows>(TSearchWindows::THooks{
        this,
        [this]() -> TPOU * {
            auto *form = qobject_cast<TFrmPOU *>(FPages->ActiveForm());
            return form ? &form->Pou() : nullptr;
        },
        [this]() -> QWidget * { return ActiveLadderForm() ? ActiveLadderForm()->CodeArea() : nullptr; },
        [this] { ShowDockWindow(*FCrossReference, sdsShow); },
        [this] { return &CrossReference(); },
        [this] { return FCrossReference->Built(); }});
    // The model calls the library through this object, which looks for the panel without building
    // it.
    FLibraryWindow = std::make_unique<TLibraryOnDemand>([this] { return FLibrary->Built(); });
    SetLibraryWindow(FLibraryWindow.get());
    // Dropping a device from the catalog onto the tree shows the catalog.
    auto *drop = new TCatalogDropTarget(*FManager->Tree(), FTree);
    drop->BeforeDrop = [this] { ShowDockWindow(*FHardwareCatalog, sdsShow); };
    drop->Dropped = [this](TDevice *device) { SelectPlacedDevice(device); };
    connect(FManager, &TManagerForm::CurrentControllerChanged, this, [this] {
        Guarded([this] {
            // A catalog that was never opened is not built just to be refreshed.
            if (TFrmHardwareCatalog *catalog = FHardwareCatalog->Built())
                catalog->RefreshIfVisible();
        });
    });
    connect(FManager, &TManagerForm::DeviceOpened, this,
            [this] { Guarded([this] { ShowDockWindow(*FHardwareCatalog, sdsShow); }); });
}

// This and the getters that follow build their window at the first call. Code that merely wants to
// update an existing window must ask the holder's Built() instead, as ShowProject does.
TFrmWatch &TMainForm::Watch() const
{
    return FWatch->Form();
}

TFrmIOSim &TMainForm::IOSim() const
{
    return FIOSim->Form();
}

TFrmHardwareCatalog &TMainForm::HardwareCatalog() const
{
    return FHardwareCatalog->Form();
}

TFrmLibrary &TMainForm::Library() const
{
    return FLibrary->Form();
}

TFrmCrossReference &TMainForm::CrossReference() const
{
    return FCrossReference->Form();
}

TFrmForce &TMainForm::ForceDialog() const
{
    return FForce.Form();
}

// The controller whose blocks the library shows: the current one, else the project's first, else
// nullptr. Unlike CommandController it does not make the first controller current, so filling the
// panel leaves the selection alone.
const TController *TMainForm::LibraryController() const
{
    if (CurrentController())
        return CurrentController();
    const TProject *project = FSession->Project();
    return project && project->Controllers().Count() > 0 ? project->Controllers()[0] : nullptr;
}

void TMainForm::ConnectHardwareCatalog(TFrmHardwareCatalog &catalog)
{
    // The tree is brought into view before a device is placed, so that the node selected
    // afterwards can be seen.
    catalog.BeforePlacing = [this] { ShowDockWindow(FManager, sdsShow); };
    catalog.Placed = [this](TDevice *device) { SelectPlacedDevice(device); };
}

// Shared by the two ways of placing a device, from the catalog window and by dropping it on the
// tree. The tree takes the focus first, so that the keyboard then acts on the new node.
void TMainForm::SelectPlacedDevice(TDevice *device)
{
    FManager->Tree()->setFocus();
    SelectTreeNode(*FManager->Tree(), FTree, FTree.FindNode(device));
}

QDockWidget *TMainForm::Dock(const QString &key) const
{
    return FDocks.value(key);
}

// Finds the dock as the form's parent, which QDockWidget::setWidget made it. A null form, or one
// whose parent is no dock, ends as a null dock that ShowDock ignores.
void TMainForm::ShowDockWindow(QWidget *form, TShowDockStyle style)
{
    ShowDock(form ? qobject_cast<QDockWidget *>(form->parentWidget()) : nullptr, style);
}

void TMainForm::ShowDockWindow(const TDockOnDemand &panel, TShowDockStyle style)
{
    ShowDock(&panel.Dock(), style);
}

// The one place where panels are shown and hidden. The central dock with the pages is refused, so
// that no command can hide it. A panel covered by another tab does not count as hidden, so
// toggling it hides it and does not bring it forward.
void TMainForm::ShowDock(QDockWidget *dock, TShowDockStyle style)
{
    if (!dock || dock == centralWidget())
        return;
    const bool show = style == sdsShow || (style == sdsToogle && dock->isHidden());
    // A window built on first use is built before its panel shows: the
    // panel opens at the size the window asks for, as one built at start.
    if (show)
        if (auto *onDemand = dock->findChild<TDockOnDemand *>(QString(), Qt::FindDirectChildrenOnly))
            onDemand->Window();
    dock->setVisible(show);
    if (show) {
        // Showing a tabbed dock does not by itself put it in front, so it is raised as well.
        dock->raise();
        WidenToContent(dock);
    }
}

// For example, in a window 1600 wide, a panel asking for 500 that joins one 300 wide gives side
// 300 and wanted 500, the smaller of 500 and 800, so the side grows to 500. If the neighbour
// already had 600, nothing would change. Floating panels and those at the top or bottom are left
// alone.
void TMainForm::WidenToContent(QDockWidget *dock)
{
    // A panel that joins a side beside narrower ones widens the side to
    // what it asks for (up to half the window), so that it opens readable.
    const Qt::DockWidgetArea area = dockWidgetArea(dock);
    if (dock->isFloating() || (area != Qt::LeftDockWidgetArea && area != Qt::RightDockWidgetArea))
        return;
    // Stays 0 when no other visible panel is docked on this side; the test below then leaves the
    // width to Qt.
    int side = 0;
    for (QDockWidget *other : findChildren<QDockWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (other != dock && !other->isHidden() && !other->isFloating() && dockWidgetArea(other) == area)
            side = std::max(side, other->width());
    const int wanted = std::min(dock->sizeHint().width(), width() / 2);
    if (side > 0 && side < wanted)
        resizeDocks({dock}, {wanted}, Qt::Horizontal);
}

// The usual way to tie a command to its action. The update afterwards lets handlers change the
// project, the selection or the settings without refreshing the menus themselves. The name must
// already be in FActions, so this is called after both sets of actions are created.
void TMainForm::Connect(const char *action, std::function<void()> handler)
{
    connect(Action(QLatin1String(action)), &QAction::triggered, this, [this, handler = std::move(handler)] {
        Guarded(handler);
        UpdateActions();
    });
}

// Chooses the controller a command works on, or nullptr when there is none, which callers must
// test. With requireController set, only the controller already current will do. Without it the
// project's first controller steps in and becomes current, so Build works right after opening a
// project, while Download and Simulate wait for a choice.
TController *TMainForm::CommandController(bool requireController)
{
    TProject *project = FSession->Project();
    if (!project)
        return nullptr;
    if (!CurrentController() && !requireController && project->Controllers().Count() > 0)
        SetCurrentController(project->Controllers()[0]);
    return CurrentController();
}

void TMainForm::ConnectActions()
{
    Connect("ActionOpen", [this] { OpenCommand(); });
    Connect("ActionSaveAll", [this] { FSession->SaveCommand(); });
    Connect("ActionSaveAs", [this] { SaveAsCommand(); });
    Connect("ActionClose", [this] { FSession->CloseProject(false); });
    Connect("ActionExit", [this] { close(); });
    Connect("ActionBuild", [this] {
        if (TController *controller = CommandController(false))
            FCommands.Build(*controller, false);
    });
    Connect("ActionSimulate", [this] {
        if (TController *controller = CommandController(true))
            FCommands.MakeSimulate(*controller);
    });
    Connect("ActionDownload", [this] {
        if (TController *controller = CommandController(true)) {
            // Set anew for each download started here, so a value left by an earlier operation
            // does not carry over.
            controller->SetKeepPrjInDevice(false);
            FCommands.MakeDownload(*controller);
        }
    });
    Connect("ActionOnline", [this] {
        if (TController *controller = CommandController(true))
            FCommands.MakeOnline(*controller);
    });
    Connect("ActionUploadFromPLC", [this] { UploadCommand(); });
    // Qt changes the tick before it sends triggered, so isChecked() already gives the new choice.
    Connect("ActionShowGrid",
            [this] { Settings().ide.ladderGrid = Action(QStringLiteral("ActionShowGrid"))->isChecked(); });
    // Actions whose windows come with later parts of the workbench say so.
    Connect("ActionPrint", [this] {
        if (TProject *project = FSession->Project()) {
            TFrmPrint dialog(*project, this);
            Dialogs().ExecModal(dialog);
        }
    });
    Connect("ActionFind", [this] { FSearch->Search(); });
    Connect("ActionFindNext", [this] { FSearch->SearchNext(); });
    Connect("ActionReplace", [this] { FSearch->Replace(); });
    Connect("ActionReplaceContact", [this] { FSearch->ReplaceContactStyle(); });
    ConnectOnlineProgrammingActions();
    Connect("ActionPLC", [this] { PlcToolsCommand(); });
}

// Ties the online programming commands to FOnlineProgramming, and gives the session the same
// confirm and cancel steps through callbacks, so that it can settle a pending change itself.
void TMainForm::ConnectOnlineProgrammingActions()
{
    Connect("ActionEnableOnlineProgramming", [this] {
        if (TController *controller = CommandController(true)) {
            const TBusyCursor busy;
            FOnlineProgramming.Enable(*controller);
        }
        UpdateActions();
    });
    Connect("ActionDownloadOnline", [this] {
        if (TController *controller = CommandController(true))
            FCommands.MakeDownloadOnline(*controller);
    });
    // The menu command below calls this same callback, so confirming takes one path whether the
    // user or the session asks. Saving is handed in as a function, which leaves the moment of it
    // to Confirm.
    FSession->ConfirmOnline = [this](TController &controller) {
        const TBusyCursor busy;
        FOnlineProgramming.Confirm(controller, [this] { return FSession->Save(); });
    };
    // The session cancels without resuming the simulation, whereas the menu command passes true
    // and lets the program run on.
    FSession->CancelOnline = [this](TController &controller) { CancelOnlineProgramming(controller, false); };
    Connect("ActionConfirmOnline", [this] {
        if (TController *controller = CommandController(true))
            FSession->ConfirmOnline(*controller);
    });
    Connect("ActionCancelOnline", [this] {
        if (TController *controller = CommandController(true))
            CancelOnlineProgramming(*controller, true);
    });
}

// Drops the online change by closing the project and reading its file again. The controller passed
// in belongs to the project being closed, so the reference must not be used after CloseProject.
void TMainForm::CancelOnlineProgramming(TController &controller, bool resume)
{
    const TBusyCursor busy;
    // The state and the name are taken now, because Cancel may change the first and closing the
    // project ends the controller that holds both.
    const bool simulating = controller.IsSimulating();
    const QString name = controller.Name();
    // The project is read back as last saved: the change is gone.
    if (!FOnlineProgramming.Cancel(controller))
        return;
    // A copy of the file name, since the project object that owns it is about to go.
    const QString file = FSession->Project()->FileName;
    FSession->CloseProject(true);
    // The order of the conditions matters: OpenProject stands first, so the project is read back
    // in each case, and only the restart of the simulation depends on the other two.
    if (!FSession->OpenProject(file) || !simulating || !resume)
        return;
    // Closing ended the simulation the change was cancelled in: it runs
    // on with the program as it was.
    if (TController *again = FSession->Project()->Controllers().Find(name)) {
        SetCurrentController(again);
        FCommands.MakeSimulate(*again);
    }
}

void TMainForm::ConnectEditActions()
{
    // The edit commands act on the ladder editor shown.
    const std::pair<const char *, void (*)(TLadderEditing &)> commands[] = {
        {"ActionCut", [](TLadderEditing &e) { e.ClipboardCut(); }},
        {"ActionCopy", [](TLadderEditing &e) { e.ClipboardCopy(true); }},
        {"ActionPaste", [](TLadderEditing &e) { e.ClipboardPaste(); }},
        {"ActionDelete",
         [](TLadderEditing &e) {
             // With nothing selected the command ends here, even if the action was triggered while
             // still enabled.
             if (e.HasDeleteSelection())
                 e.DeleteSelection();
         }},
    };
    for (const auto &[name, command] : commands)
        Connect(name, [this, command = command] {
            if (TFrmLadder *ladder = ActiveLadderForm())
                ladder->RunLadderCommand(command);
        });
    Connect("ActionLadderRedraw", [this] {
        if (TFrmLadder *ladder = ActiveLadderForm())
            ladder->Repaint();
    });
}

// Returns nullptr when no page is active or when the page is of another kind, so callers have to
// test the result. Commands on the ladder ask each time and keep no pointer, since the page may
// close between two commands.
TFrmLadder *TMainForm::ActiveLadderForm() const
{
    return qobject_cast<TFrmLadder *>(FPages->ActiveForm());
}

void TMainForm::EnableProjectEditBars()
{
    const bool pouShown = qobject_cast<TFrmPOU *>(FPages->ActiveForm()) != nullptr;
    TFrmLadder *ladder = ActiveLadderForm();
    ToolBar(QStringLiteral("ToolBarZoom"))->setEnabled(pouShown);
    // While a rung's comment is being edited the ladder bar is off, so its buttons cannot change
    // the rung under the text editor.
    ToolBar(QStringLiteral("ToolBarLadder"))->setEnabled(ladder && !ladder->Editing().RungText().IsEditingComment());
    // Null while the window is still being built and again once the destructor has deleted it.
    if (FClipboardShortcuts)
        FClipboardShortcuts->Update();
}

void TMainForm::OpenCommand()
{
    // The string goes in as the folder where the dialog starts and comes back as the chosen file.
    // If the dialog is cancelled, nothing is opened.
    QString file = Folders().ProjectsFolder;
    if (!Dialogs().OpenFileName(_("Open"), _(ProjectFilter), QStringLiteral("qrj"), file))
        return;
    FSession->OpenProject(file);
}

void TMainForm::SaveAsCommand()
{
    if (!FSession->Project())
        return;
    // Starts from the present file name, so the dialog proposes it; the session is called only
    // after a name was confirmed.
    QString file = FSession->Project()->FileName;
    if (!Dialogs().SaveFileName(_("Save As"), _(ProjectFilter), QStringLiteral("qrj"), file))
        return;
    FSession->SaveAs(file);
}

void TMainForm::PlcToolsCommand()
{
    TFrmPlcTools window(Folders().ConfigFile, Folders().SettingsFolder, Folders().ProgramFolder, this);
    Dialogs().ExecModal(window);
}

void TMainForm::UploadCommand()
{
    TFrmUpload window(Folders().ConfigFile, Folders().ProjectsFolder, this);
    // While the workbench simulates a controller, the upload reads that
    // simulator.
    const TProject *project = FSession->Project();
    // Tells the window which project file is open at the moment, by its name.
    if (project)
        window.KeepOpenProject(project->FileName);
    // The project is tested in the loop's condition, so without one the loop does not start. A
    // controller counts only when it is simulating and also has a simulation interface to read
    // from.
    for (int i = 0; project && i < project->Controllers().Count(); ++i)
        if (const TController *c = project->Controllers()[i]; c->IsSimulating() && c->CommInterfaceSimulation())
            window.UseSimulator(*c->CommInterfaceSimulation());
    if (Dialogs().ExecModal(window) == QDialog::Accepted)
        FSession->OpenProject(window.TargetFileName());
}

// Takes a path handed to the program: a file is opened as a project and a folder goes to the batch
// build if one was set. A path that is neither does nothing. It is made absolute, so that later
// use does not depend on the working directory.
void TMainForm::OpenArgument(const QString &argument)
{
    Guarded([&] {
        const QFileInfo info(argument);
        if (info.isFile())
            FSession->OpenProject(info.absoluteFilePath());
        if (info.isDir()) {
            if (BatchBuild())
                BatchBuild()(info.absoluteFilePath());
            else
                FBoard.PutMessage(_("Building a folder of projects is not available in this workbench yet."));
        }
    });
    UpdateActions();
}

// Remembers the answer until the clipboard changes, because UpdateActions runs after each command
// and would otherwise read the clipboard every time. The handler of dataChanged in the constructor
// empties the optional, and the next call asks again.
bool TMainForm::ClipboardHoldsData()
{
    if (!FClipboardHoldsData)
        FClipboardHoldsData = TGenericClipboard::HasClipboardProjectData(true);
    return *FClipboardHoldsData;
}

// Gathers the state of the workbench once and derives each action from it, so what a command needs
// is decided in the functions called in the loop and not at the places that change the state. It
// can run at any time, also while the window is being built, which is why the zoom box and the
// indicator are tested.
void TMainForm::UpdateActions()
{
    if (FClosing)
        return;
    const bool pouShown = qobject_cast<TFrmPOU *>(FPages->ActiveForm()) != nullptr;
    TFrmLadder *ladder = ActiveLadderForm();
    TWorkbenchState state =
        TWorkbenchState::Current(pouShown, ladder && ladder->Editing().HasDeleteSelection(), FCommands.Busy());
    state.LadderShown = ladder != nullptr;
    state.EditingComment = ladder && ladder->Editing().RungText().IsEditingComment();
    // The test for a ladder comes first, so the clipboard is not read while no ladder editor could
    // use it.
    state.ClipboardHoldsData = ladder && ClipboardHoldsData();
    state.InstructionsHelp = FInstructionsHelp;
    state.HardwareHelp = FHardwareHelp;
    state.Calculator = !FTools.Calculator.isEmpty();
    state.Travemo = !FTools.Travemo.isEmpty();
    if (FZoomBox)
        FZoomBox->setEnabled(pouShown);
    EnableProjectEditBars();
    for (auto it = FActions.cbegin(); it != FActions.cend(); ++it) {
        it.value()->setEnabled(IsActionEnabled(it.key(), state));
        it.value()->setVisible(IsActionVisible(it.key(), state));
        // An empty hint leaves the tool tip as it is, so only actions with something to say about
        // the state get a new one.
        if (const char *hint = ActionStateHint(it.key(), state); *hint)
            it.value()->setToolTip(_(hint));
    }
    // Ticked from the actual state, which undoes the tick a click gave when enabling did not
    // succeed. setChecked sends no triggered, so the command does not run again.
    Action(QStringLiteral("ActionEnableOnlineProgramming"))->setChecked(state.ProgrammingOnline);
    if (FIndicator) {
        FIndicator->SetOnline(state.ProjectOnline);
        FIndicator->SetProgrammingOnline(state.ProgrammingOnline);
    }
}

// Hands a newly opened project to the tree and to those windows already built; the others take the
// project when they are built. The tree is filled first, since ExpandInitialNodes works on its
// nodes.
void TMainForm::ShowProject(TProject &project)
{
    FTree.ShowProject(project);
    FManager->ExpandInitialNodes();
    if (TFrmWatch *watch = FWatch->Built())
        watch->SetProject(&project);
    if (TFrmForce *force = FForce.Built())
        force->SetProject(&project);
    if (TFrmLibrary *library = FLibrary->Built())
        library->Build(LibraryController());
    if (TFrmHardwareCatalog *catalog = FHardwareCatalog->Built())
        catalog->RefreshIfVisible();
}

void TMainForm::CreateGlobalVariablesWindow()
{
    FGlobalDB = std::make_unique<TGlobalDBOnDemand>([this] {
        auto *form = new TFrmGlobalDB(*FPages, this);
        // Hidden explicitly, because Qt shows a child widget that was never hidden together with
        // its parent.
        form->hide();
        return form;
    });
    SetGlobalDBEditor(FGlobalDB.get());
    // These hooks let the model open dialogs without knowing this window. They capture this form,
    // so the destructor has to clear them.
    MemoryConfigRunner() = [this](TController &controller) {
        TFrmMemConfig dialog(controller, this);
        Dialogs().ExecModal(dialog);
    };
    ImportGlobalsRunner() = [this](TController &controller) {
        TFrmImportGlobal dialog(controller, this);
        Dialogs().ExecModal(dialog);
    };
}

TFrmGlobalDB &TMainForm::GlobalVariables() const
{
    return FGlobalDB->Form();
}

// Undoes ShowProject: afterwards no window here should still refer to the project, as its objects
// are about to go. The pages close first, while what they show still exists, and the search is
// told last. Windows not built hold no project and are passed over, so closing does not create
// them.
void TMainForm::CloseProjectWindows()
{
    FPages->CloseProjectTabs(&TWebPages::IsWebPage);
    if (TFrmGlobalDB *globals = FGlobalDB->Built())
        globals->ForgetController();
    FInspector->BuildNoProperties();
    FTree.CloseTree();
    if (TFrmWatch *watch = FWatch->Built())
        watch->SetProject(nullptr);
    if (TFrmForce *force = FForce.Built())
        force->SetProject(nullptr);
    if (TFrmLibrary *library = FLibrary->Built())
        library->Build(nullptr);
    if (TFrmHardwareCatalog *catalog = FHardwareCatalog->Built())
        catalog->Clear();
    FSearch->ProjectClosed();
}

void TMainForm::SetCaption(const QString &caption)
{
    setWindowTitle(caption);
}

void TMainForm::ArrangePropertiesIssues()
{
}

void TMainForm::EndEditing()
{
    // Goes through the pages behind the active one too, since an edit can be left open in a page
    // that is no longer in front.
    for (TFrmPOU *page : FPages->findChildren<TFrmPOU *>())
        page->EndEditing();
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    // A command that lets events through (a build) still works on the
    // project: the window stays open until it has ended.
    if (FCommands.Busy()) {
        event->ignore();
        return;
    }
    // Starts as false, so the window stays open unless CloseProject ran to its end and agreed.
    bool closing = false;
    Guarded([&] { closing = FSession->CloseProject(false); });
    if (!closing) {
        event->ignore();
        return;
    }
    // The layout is saved while the window still stands as the user arranged it, and before
    // SaveIdeState, which writes the choice of layout along with the other settings.
    Guarded([this] { FLayoutBar->SaveOnExit(); });
    Guarded([] {
        if (Environment())
            Environment()->SaveIdeState();
    });
    // Set only once closing is certain, because it stops the action updates. It also keeps the
    // View actions from changing while the panels disappear with the window.
    FClosing = true;
    event->accept();
}

void TMainForm::ConnectDesktopActions()
{
    Connect("ActionNew", [this] { FProjectDialogs->NewProject(); });
    Connect("ActionSecurity", [this] { FProjectDialogs->Security(); });
    Connect("ActionOptions", [this] {
        TFrmConfig dialog(this);
        Dialogs().ExecModal(dialog);
        // The dialog may have changed how a ladder is drawn, so the page in front is painted again
        // at once.
        if (auto *ladder = qobject_cast<TFrmLadder *>(FPages->ActiveForm()))
            ladder->Repaint();
    });
    ConnectExternalTools();
    Connect("ActionCripLib", [this] { FBoard.PutMessage(PackSystemLibraries(Folders().ProgramFolder, true)); });
    Connect("ActionDecripLib", [this] { FBoard.PutMessage(PackSystemLibraries(Folders().ProgramFolder, false)); });
    // The controller menu shows "Simulate" always: nothing is left to unhide.
    Connect("ActionUnhide", [] {});
    Connect("ActionAbout", [this] {
        TFormAbout dialog(FTools.SystemInfo, this);
        Dialogs().ExecModal(dialog);
    });
    Connect("ActionK7Help", [this] { FWebPages->ShowHelp(HelpPages::K7Help(Folders().ProgramFolder)); });
    Connect("ActionInstructionsHelp",
            [this] { FWebPages->ShowHelp(HelpPages::InstructionsHelp(Folders().ProgramFolder)); });
    Connect("ActionHardwareCatalog",
            [this] { FWebPages->ShowHelp(HelpPages::HardwareCatalog(Folders().ProgramFolder)); });
    Connect("ActionHome", [this] { FWebPages->Home(); });
    // The three commands differ just in the QTextBrowser slot they call, so the table holds
    // pointers to members. Without a web page in front there is no browser, and nothing happens.
    const std::pair<const char *, void (QTextBrowser::*)()> navigation[] = {
        {"ActionBack", &QTextBrowser::backward},
        {"ActionForward", &QTextBrowser::forward},
        {"ActionRefresh", &QTextBrowser::reload},
    };
    for (const auto &[name, step] : navigation) {
        Connect(name, [this, step = step] {
            if (TWebBrowser *browser = FWebPages->GetCurrentWebBrowser())
                (browser->*step)();
        });
    }
    // Local pages load at once: Stop has nothing to stop.
    Connect("ActionStop", [] {});
    Connect("ActionK7Layout", [this] {
        // The click may have taken the tick away; the command only ever shows the bar, so the tick
        // is put back.
        Action(QStringLiteral("ActionK7Layout"))->setChecked(true);
        ToolBar(QStringLiteral("ToolBarLayout"))->show();
    });
    Connect("ActionSaveLayout", [this] { FLayoutBar->SaveLayout(); });
    Connect("ActionDeleteLayout", [this] { FLayoutBar->DeleteLayout(); });
    Connect("ActionZoomIn", [this] { StepZoom(ZoomInIndex(FZoomBox->currentIndex())); });
    Connect("ActionZoomOut", [this] { StepZoom(ZoomOutIndex(FZoomBox->currentIndex())); });
    const std::pair<const char *, const char *> languages[] = {
        {"ActionPortuguese", "pt_BR"}, {"ActionEnglish", "en_US"}, {"ActionFrench", "fr"}};
    for (const auto &[name, code] : languages)
        Connect(name, [this, code = code] { SetLanguage(QLatin1String(code)); });
    // The start page's links trigger the menu's own actions and so get the same handling as the
    // menu. Opening a particular file has no action of its own, which is why the callback for it
    // calls Guarded and UpdateActions itself.
    FWebPages->OnNewProject = [this] { Action(QStringLiteral("ActionNew"))->trigger(); };
    FWebPages->OnOpenProject = [this] { Action(QStringLiteral("ActionOpen"))->trigger(); };
    FWebPages->OnOpenThisProject = [this](const QString &file) {
        Guarded([&] { FSession->OpenProject(file); });
        UpdateActions();
    };
    FManager->SetDialogCommands([this](const char *id) { return DialogCommand(id); });
}

// Runs a command the project manager names by its English text; the ids are compared as they
// stand, so they must not be translated. False means the id is not handled here, and the actions
// are then left as they were.
bool TMainForm::DialogCommand(const char *id)
{
    if (qstrcmp(id, "New Controller") == 0)
        FProjectDialogs->NewController();
    else if (qstrcmp(id, "Change Controllers Family...") == 0)
        FProjectDialogs->ChangeFamily();
    else if (qstrcmp(id, "View Hardware Catalog") == 0)
        ShowDockWindow(*FHardwareCatalog, sdsShow);
    else if (qstrcmp(id, "Get Controller Configuration...") == 0)
        GetControllerConfiguration();
    else if (qstrcmp(id, "Resources Usage Statistics") == 0)
        ShowStatistics();
    else
        return false;
    UpdateActions();
    return true;
}

void TMainForm::ShowStatistics()
{
    TController *controller = CurrentController();
    if (!controller)
        return;
    // The dialog is given a function to build the controller, so the figures can come from a fresh
    // build without the dialog knowing the commands.
    TFrmStatistics dialog(
        *controller, [this](TController &built) { return FCommands.Build(built, false); }, this);
    // Shown only once the build and the measures are done.
    dialog.Fill();
    Dialogs().ExecModal(dialog);
}

void TMainForm::GetControllerConfiguration()
{
    TController *controller = CurrentController();
    if (!controller)
        return;
    TFrmRemoteHardware window(*controller, this);
    // The window may have taken the controller's racks into the project.
    if (Dialogs().ExecModal(window) == QDialog::Accepted) {
        // Only the two nodes that depend on the racks are refreshed, so the rest of the tree stays
        // as the user opened it.
        FTree.RefreshHardwareNode(*controller);
        FTree.RefreshAccessPathNode(*controller);
    }
}

void TMainForm::RefreshWelcomePage()
{
    // The environment can ask for this before the web pages exist, since it is registered at the
    // start of the constructor.
    if (FWebPages)
        FWebPages->SetHomeLanguage();
}

void TMainForm::HoldWelcomePage(bool held)
{
    if (FWebPages)
        FWebPages->HoldHome(held);
}

void TMainForm::InitInternationalization()
{
    // Sets the language before the first caption is made. The actions do not exist yet, so ticking
    // the menu entry is left to the constructor. The leading :: is needed because this class has a
    // SetLanguage of its own, which would be called instead.
    const QString code = EffectiveLanguageCode(Settings().ide.language);
    ::SetLanguage(CatalogOfLanguage(code));
    SetGlobalCurrentLanguage(code);
}

void TMainForm::TickLanguage(const QString &code)
{
    const std::pair<const char *, TLanguageAction> actions[] = {{"ActionPortuguese", TLanguageAction::Portuguese},
                                                                {"ActionEnglish", TLanguageAction::English},
                                                                {"ActionFrench", TLanguageAction::French}};
    // Goes over all three, so one tick at most remains. It also restores the tick of a language
    // chosen again, which the click itself had removed.
    for (const auto &[name, language] : actions)
        Action(QLatin1String(name))->setChecked(LanguageActionOf(code) == language);
}

// Changes the language while the program runs. The catalog of texts and the setting are changed
// first, because everything after them translates with the one or reads the other. Then come the
// model's own texts, then the windows and pages, and last the settings file.
void TMainForm::SetLanguage(const QString &code)
{
    const TBusyCursor busy;
    SetGlobalCurrentLanguage(code);
    ::SetLanguage(CatalogOfLanguage(code));
    // VerifyHelpMenus takes the language from this setting, so it must be stored before that call.
    Settings().ide.language = code;
    TickLanguage(code);
    // The help pages of the new language enable their commands now, not at
    // the next start.
    VerifyHelpMenus();
    if (TGlobalHardware *catalog = GlobalHardware())
        catalog->TranslateDevicesProfiles();
    if (TProject *project = FSession->Project()) {
        for (int i = 0; i < project->Controllers().Count(); ++i)
            if (TGlobalDataBlock *db = project->Controllers()[i]->GlobalDB())
                db->SystemArea.Translate();
        if (TAvailableBlocks *blocks = AvailableBlocks())
            blocks->Translate();
    }
    // Every window translates itself again, the later ones too.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        QEvent change(QEvent::LanguageChange);
        // Sent and not posted, so each window has finished translating itself before the page tabs
        // below are refreshed. For this window it leads through changeEvent to RetranslateUi.
        QApplication::sendEvent(window, &change);
    }
    for (int i = 0; i < FPages->count(); ++i)
        FPages->RefreshTabForm(FPages->widget(i));
    FWebPages->SetHomeLanguage();
    // The choice is written at once and does not wait for SaveIdeState at exit.
    TIniFile ini(Folders().ConfigFile);
    ini.WriteString(QStringLiteral("ide"), QStringLiteral("language"), code);
    SaveSettingsFile(ini);
}

void TMainForm::changeEvent(QEvent *event)
{
    // Qt may deliver the event before the docked windows exist; RetranslateUi would find nothing
    // to work on then.
    if (event->type() == QEvent::LanguageChange && FManager)
        RetranslateUi();
    QMainWindow::changeEvent(event);
}

// Translates again from the untranslated captions in the tables and in FMenus, never from the text
// on show, which is already in some language. The ladder actions are not in MainActions, so their
// set does its own.
void TMainForm::RetranslateUi()
{
    for (const TActionInfo &info : MainActions()) {
        QAction *action = Action(QLatin1String(info.Name));
        action->setText(_(info.Caption));
        action->setToolTip(ActionToolTip(info));
    }
    FLadderActions->Retranslate();
    for (const auto &[menu, caption] : FMenus)
        menu->setTitle(_(caption));
    for (const TToolBarInfo &info : MainToolBars())
        if (QToolBar *bar = ToolBar(QLatin1String(info.Name)))
            bar->setWindowTitle(_(info.Caption));
    for (const TDockInfo &info : DockPanels())
        Dock(QLatin1String(info.Key))->setWindowTitle(_(info.Caption));
    FTree.TranslateTextNodes();
    FLayoutBar->Retranslate();
    SetCaption(FSession->Caption());
    // Must come last: the loop above gave the main actions their plain tool tips, and this puts
    // back the hints that depend on the state.
    UpdateActions();
}

void TMainForm::ConnectExternalTools()
{
    // The programs are looked for once, here; UpdateActions then uses whether each path is empty
    // to set its action.
    FTools = FindExternalTools(TIniFile(Folders().ConfigFile), FindProgram);
    const std::pair<const char *, QString> programs[] = {{"ActionCalculator", FTools.Calculator},
                                                         {"ActionTravemo", FTools.Travemo}};
    for (const auto &[name, program] : programs) {
        // Captured by copy under its own name: clang before 16 cannot
        // capture a structured binding.
        Connect(name, [this, program = program] {
            // The program runs on its own and outlives the workbench. The result tells only
            // whether it could be started, and a failure is reported on the message board.
            if (!QProcess::startDetached(program, {}))
                FBoard.PutMessage(_("Cannot start %1.").arg(program));
        });
    }
}

// Records which help folders exist for the current language. It changes no action itself, so an
// UpdateActions must follow: the constructor ends with one, and SetLanguage reaches one through
// RetranslateUi.
void TMainForm::VerifyHelpMenus()
{
    const QString folder = HelpFolderOf(Folders().ProgramFolder, EffectiveLanguageCode(Settings().ide.language));
    FInstructionsHelp = !folder.isEmpty() && QFileInfo(folder + QStringLiteral("/instructions")).isDir();
    FHardwareHelp = !folder.isEmpty() && QFileInfo(folder + QStringLiteral("/hardware")).isDir();
}

void TMainForm::CreateZoomBox()
{
    FZoomBox = new QComboBox(this);
    FZoomBox->setObjectName(QStringLiteral("ComboBoxZoom"));
    FZoomBox->addItems(ZoomLevels());
    // A zoom that is no level of the chooser becomes 70 %.
    FZoomBox->setCurrentIndex(ZoomIndexOf(Settings().ide.zoom));
    // Read back from the chooser, so that the setting and the chooser agree even when the saved
    // value was no level and was replaced.
    Settings().ide.zoom = ZoomOfText(FZoomBox->currentText());
    ToolBar(QStringLiteral("ToolBarZoom"))->addSeparator();
    ToolBar(QStringLiteral("ToolBarZoom"))->addWidget(FZoomBox);
    // activated is sent for the user's choice only, not when code sets the index, so StepZoom has
    // to apply the new zoom itself.
    connect(FZoomBox, &QComboBox::activated, this, [this] { Guarded([this] { ComboBoxZoomChange(); }); });
    // Ctrl with plus or minus (the plus key unshifted reads "=" on many
    // keyboards), and Ctrl with the wheel over a ladder editor, zoom as
    // the two commands do.
    Action(QStringLiteral("ActionZoomIn"))
        ->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    Action(QStringLiteral("ActionZoomOut"))->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Minus)});
    // Installed on the application, because the wheel event goes to whichever widget lies under
    // the pointer. The filter belongs to this window, and Qt stops using it when it is deleted.
    qApp->installEventFilter(new TZoomWheel(
        [this](int step) {
            Guarded([&] {
                const int index = FZoomBox->currentIndex();
                StepZoom(step > 0 ? ZoomInIndex(index) : ZoomOutIndex(index));
            });
        },
        this));
}

void TMainForm::StepZoom(int index)
{
    // At either end of the list the next step is the level already set, so there is nothing to
    // apply or repaint.
    if (index == FZoomBox->currentIndex())
        return;
    FZoomBox->setCurrentIndex(index);
    ComboBoxZoomChange();
}

// Applies the chooser's level in three places: the setting, which is saved for the next start, the
// open project if there is one, and each ladder page, also those behind the active one. Pages of
// other kinds keep their size.
void TMainForm::ComboBoxZoomChange()
{
    const int zoom = ZoomOfText(FZoomBox->currentText());
    Settings().ide.zoom = zoom;
    if (TProject *project = FSession->Project())
        project->SetZoom(zoom);
    for (int i = 0; i < FPages->count(); ++i) {
        if (auto *ladder = qobject_cast<TFrmLadder *>(FPages->widget(i)))
            ladder->SetZoom(zoom);
    }
}
