#pragma once

#include "model/globals/GlobalDBEditor.h"

#include <QWidget>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QTreeView;
class TController;
class TGridCellDelegate;
class TGlobalGridModel;
struct TGlobalRow;
class TPageArea;

// The window "Global Variables": one grid of the global variables of one
// controller's device, remote node or group, with the two lists that choose
// them. One instance lives as long as the main window, as a page of its
// page area that closing only hides. The grid's rows and their editing
// rules are the model's; this window turns keys, clicks and the menu into
// its operations.
class TFrmGlobalDB : public QWidget, public IGlobalDBEditor {
    Q_OBJECT

public:
    explicit TFrmGlobalDB(TPageArea &pages, QWidget *parent = nullptr);
    ~TFrmGlobalDB() override;

    TController *Controller() const;
    TGlobalGridModel &Model() const { return *FModel; }
    QTreeView *Grid() const { return VTGlobal; }
    QComboBox *AreaList() const { return ComboBox1; }
    QComboBox *EntryList() const { return ComboBox2; }
    // Builds and opens the context menu's state (for its owner and tests).
    QMenu *PopupMenu() const { return PopupMenu1; }
    void PopupMenu1Popup();

    // The handlers of the two lists; callers set the lists first.
    void ComboBox1Change();
    void ComboBox2Change();
    // Redraws when the model asked for it.
    void FormActivate();
    // The top-level row at that index shown, its name cell opened when the
    // window is the active page.
    void GotoRow(int topRow);
    // The project is closing: the window forgets its controller.
    void ForgetController();

    // IGlobalDBEditor.
    void ShowController(const TController *controller) override;
    void ClosePageOf(const TController *controller) override;
    void SelectArea(int index) override;
    int GetDeviceComboIndex(const TIECGlobalVariables *group) const override;
    int GetNetRemoteComboIndex(const TIECGlobalVariables *group) const override;
    int GetGroupComboIndex(const TIECGlobalVariables *group) const override;
    void SelectGroup(int index) override;
    void GotoNode(int variableIndex, const QString &name) override;
    int SelectedArea() const override;
    void RefreshGrid() override;
    void RefreshInfo(const TDevice *device) override;
    bool IsActivePage() const override;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void CreateMenu();
    // Every caption in the current language; the chosen area and entry
    // stay chosen.
    void Retranslate();
    // The entries of the chosen area anew, the chosen one chosen again.
    void ChooseEntryAgain();
    void ApplyColumns();
    void CancelEdit();
    // Redraws stale rows before one is used; false when it had to.
    bool RowsCurrent();
    void GridKeyDown(QKeyEvent *event, bool &consumed);
    void MoveAfterEdit(int key);
    void FocusChanged();
    void PositionLastNode();
    int FocusedTopRow() const;
    std::vector<int> SelectedTopRows() const;
    void DeleteVariables();
    void InsertVariable();
    void CopyVariables();
    void PasteVariables();
    void PasteDescriptions();

    TPageArea &FPages;
    TGlobalGridModel *FModel = nullptr;
    TGridCellDelegate *FDelegate = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QComboBox *ComboBox2 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QTreeView *VTGlobal = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *DeleteVariable1 = nullptr;
    QAction *InsertVariable1 = nullptr;
    QAction *ActionCopyVariables = nullptr;
    QAction *ActionPasteDescriptions = nullptr;
    QAction *ActionPasteVariables = nullptr;
};
