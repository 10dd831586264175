#pragma once

#include "hardware/panel/PanelEditorHost.h"
#include "hardware/panel/PanelScrollBar.h"
#include "inspector/Inspected.h"
#include "project/controller/HMIEditor.h"

#include <QWidget>
#include <functional>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QScrollBar;
class QToolBar;
class QToolButton;
class TController;
class TDevice;
class TDisplay;
class TTreeNode;

// What the editor window asks of the workbench around it; the opener fills
// it in.
struct THMIEditorLinks {
    // Shows an object's page in the property inspector.
    std::function<void(const TInspected &object)> Inspect;
    // The project-tree node carrying the object, or nullptr.
    std::function<TTreeNode *(const void *data)> FindNode;
    // Opens a help address in the help page.
    std::function<void(const QString &address)> ShowHelp;
    // Closes the window's page; without one the window only lets go of the
    // panel.
    std::function<void(QWidget &window)> Close;
};

// The operator-panel editor ("HMI Editor"), a page of the main window: the
// panel display of one controller's panel, with the tool bar of field
// kinds to insert, the menus of fields, display and tools, the scroll bar
// and the label naming the screen. One per controller at most; it
// registers as the controller's panel editor while it is open.
class TFrmHMIEditor : public QWidget, public IHMIEditor, public IPanelEditorHost {
    Q_OBJECT

public:
    explicit TFrmHMIEditor(THMIEditorLinks links, QWidget *parent = nullptr);
    ~TFrmHMIEditor() override;

    TDevice *Device() const { return FDevice; }
    TController *Controller() const { return FController; }
    void SetDevice(TDevice *device, TController *controller);
    TDisplay *Display() const { return FDisplay; }
    // 1 when the last opening found this device, controller and screen
    // already shown.
    int Tag() const { return FTag; }
    void SetTag(int tag) { FTag = tag; }

    // Creates the display once, sized by the panel's rows and columns.
    void ShowDisplay();
    // Shows the screen (none: "No Screen Selected") and captions the window.
    void AttachScreen(THMIScreen *screen);
    // The field kind to insert, by tool Tag 1..6 (0: none).
    void ChooseTool(int tag);
    // Makes the controller current and refreshes the shown fields (its page
    // became the active one).
    void FormActivate();
    void RefreshScrollBar();
    void PositionDisplay();
    QScrollBar *ScrollBar() const { return FScrollBar; }
    QWidget *DisplayArea() const { return FPanel4; }

    // IHMIEditor.
    THMIScreen *Screen() const override { return FScreen; }
    void SetScreen(THMIScreen *screen) override { AttachScreen(screen); }
    void SetCaption(const QString &caption) override;
    void Close() override;

    // IPanelEditorHost.
    bool IsProgrammingOnline() const override;
    void ShowScreenProperties(THMIScreen *screen) override;
    void ShowWidgetProperties(THMIWidget *widget) override;
    void AddWidgetNode(THMIScreen *screen, THMIWidget *widget) override;
    void UnSelectAll() override;
    void ShowStatus(const QString &position, const QString &mode) override;
    void ShowHelp(const QString &address) override;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateToolBar();
    void CreateMenus();
    QMenu *Menu(const char *name, const std::vector<std::pair<const char *, std::function<void()>>> &entries);
    enum TDisplayCommand { DisplayClearText, DisplayPaste, DisplayCentralize };
    // The display menu's entries.
    void DisplayCommand(TDisplayCommand command);
    // "Help" of the tool button whose menu is open.
    void ToolHelp();
    bool ControllerOnline() const;
    // Lets go of the panel: the fields lose their controls, the controller
    // and its screens forget the editor and the display goes.
    void Detach();

    THMIEditorLinks FLinks;
    TDevice *FDevice = nullptr;
    TController *FController = nullptr;
    TDisplay *FDisplay = nullptr;
    THMIScreen *FScreen = nullptr;
    int FTag = 0;
    QLabel *FLabel1 = nullptr;
    QWidget *FPanel4 = nullptr;
    QToolBar *FToolBar1 = nullptr;
    std::vector<QAction *> FInsertTools;
    // The tool whose popup menu is open.
    int FHelpTool = 0;
    QScrollBar *FScrollBar = nullptr;
    TPanelScrollBar FScrollState;
    QLabel *FStatusPosition = nullptr;
    QLabel *FStatusMode = nullptr;
    QMenu *FPmWidget = nullptr;
    QMenu *FPmDisplay = nullptr;
    QMenu *FPmButtons = nullptr;
};
