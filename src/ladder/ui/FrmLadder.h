#pragma once

#include "ladder/editing/LadderEditing.h"
#include "ladder/editing/RungTextEditing.h"
#include "ladder/editor/LadderEditor.h"
#include "ladder/pou/LadderEditorView.h"
#include "ladder/pou/VisibleVariables.h"
#include "ladder/ui/FrmPOU.h"

#include <QHash>

class QMenu;
class QAction;
class QTimer;
class ILadderActions;
class TEditParam;
class TLadderActionSet;
class TOperandControl;
class TPOULadder;
class TRung;
class TRungTextEditorWidgets;

// The editor page of a ladder POU. It owns no ladder state: it shows the
// picture the editor core drew, applies the scroll-bar decisions of the
// last pass and hands keys, mouse events and scroll-bar moves to the core.
class TFrmLadder : public TFrmPOU, public ILadderEditorView {
    Q_OBJECT

public:
    explicit TFrmLadder(TPOULadder &pou, QWidget *parent = nullptr);
    ~TFrmLadder() override;

    TLadderEditor &Editor() { return FEditor; }
    TLadderEditing &Editing() { return FEditing; }
    QWidget *CodeArea() const { return FArea; }
    // Redraws the picture and shows it.
    void Repaint() override;
    // Shows the POU at the new zoom; open in-place editors are ended.
    void SetZoom(int zoom);
    void RefreshVariablesControl() override {}
    void EndEditing() override;

    // ILadderEditorView
    bool IsPageActive(TPouVariablesPage page) const override;
    void ShowVariables(TPouVariablesPage page) override;
    void SetCaption(const QString &caption) override { setWindowTitle(caption); }
    TLadderScrollBar &VerticalScrollBar() override { return FVerticalBar; }
    void ShowFBVariables() override;
    void StartSupervisionTimer() override;
    void EndEditParam() override;

    // Runs a ladder command of the tool bar or the Insert submenu here.
    void RunLadderCommand(const std::function<void(TLadderEditing &)> &operation);

    // The key handler: returns whether the key was consumed.
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    // The offline and online menus of the code area, prepared for a popup
    // at the cursor as a right click would (not shown).
    QMenu *PreparePopup();
    // The controller is watched online and not programmed online: clicks
    // read and set values (the online menu, "Set Value..." on a double
    // click). Programming online, the user edits as offline.
    bool Watching() const;
    // A menu item by its name ("Insert1", "Copy1", ...).
    QAction *MenuItem(const QString &name) const { return FItems.value(name); }
    // Writes the ladder edit mode into the third status panel.
    void ShowEditMode();
    // The online commands on the operand under the cursor: "Force...",
    // "Set Value..." and "Add To Watch".
    void ForceCommand();
    void SetValueCommand();
    void AddToWatchCommand();
    // Alt+F2, Alt+F3: force the operand TRUE or FALSE; Alt+F4 (or
    // Ctrl+Shift+F4, which window managers let through): release
    // every force (online only).
    void ForceKey(int key);
    // The operand editor over the code area.
    TEditParam *EditParam = nullptr;

signals:
    // An editing command ran: the cursor, selection or rungs may differ.
    void EditStateChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool ShortcutOverride(QKeyEvent *key);
    bool KeyPress(QKeyEvent *key);
    void AreaResized();
    void VerticalMoved(int position);
    void HorizontalMoved(int position);
    void Wheel(int angleDelta);
    void ApplyScrollBars();
    void PaintOnline();
    // The paint lock while the controller is online, else nullptr.
    QRecursiveMutex *OnlinePaintLock() const;
    void RefreshOnlineView();
    // What a key does in the code area: its command (none when the key is
    // not the editor's) and whether the key is consumed (Insert acts and
    // passes on).
    struct TLadderKey {
        std::function<void()> Command;
        bool Consumed = false;
    };
    TLadderKey KeyCommand(int key, Qt::KeyboardModifiers modifiers);
    TLadderKey FixedKey(int key, Qt::KeyboardModifiers modifiers);
    TLadderKey ShortcutKey(int key, Qt::KeyboardModifiers modifiers);
    bool KeysStayWithFocusedControl() const;
    void MouseEvent(QEvent *event);
    void DrawOverlay(QPainter &painter);
    void CreateMenus();
    const ILadderActions &Actions();
    QMenu *SharedActionMenu(const QString &title, const QString &namePrefix);
    QAction *AddItem(QMenu *menu, const QString &name, const QString &caption, std::function<void()> handler);
    void PrepareOfflinePopup();
    void PrepareOnlinePopup();
    void PopupAtCursor(QMenu *menu);
    void GotoCurrentVariableDeclaration();
    void PositionAtRung(int index);
    // Runs an editing command and shows its result.
    void Run(const std::function<void()> &command);
    void CreateEditParam();
    void RungTextAction(TRungTextAction action);
    void ShowStatus(bool advance);
    // Shows the next pin of the box under the cursor in the status bar.
    void BrowsePins();
    void DoubleClick();

    TPOULadder &FLadder;
    TLadderEditor FEditor;
    TLadderEditing FEditing;
    TLadderScrollBar FVerticalBar;
    QWidget *FArea = nullptr;
    QTimer *FAutoScrollTimer = nullptr;
    QMenu *PopupMenu2 = nullptr; // offline
    QMenu *PopupMenu3 = nullptr; // online
    QMenu *FContactMenu = nullptr;
    QMenu *FCoilMenu = nullptr;
    QHash<QString, QAction *> FItems;
    TLadderActionSet *FOwnActions = nullptr;
    bool FApplying = false;
    int FWheelDelta = 0; // wheel turns short of a notch
    // The rungs in view when supervision last followed them.
    struct TRungsInView {
        const TRung *Reference = nullptr;
        int RlPosition = 0;
        int Height = 0;
        int Changes = 0;
        bool operator==(const TRungsInView &) const = default;
    };
    TRungsInView FRungsInView;
    QTimer *FSupervisionTimer = nullptr;
    TOperandTagValues FTagValues;
    std::unique_ptr<TOperandControl> FOperandControl;
    std::unique_ptr<TRungTextEditorWidgets> FRungTextEditors;
};
