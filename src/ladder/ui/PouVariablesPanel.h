#pragma once

#include "ladder/variables/PouVarLine.h"
#include "model/pou/PouEditorView.h"

#include <QTabWidget>
#include <array>

class QAction;
class QMenu;
class TPOU;
class TPouGridModel;
class TPouGridView;

// The variable pages of a POU's editor, tabs at the bottom: one editable
// grid per collection of the POU, the tabs of the POU's kind shown, and
// the grids' context menu.
class TPouVariablesPanel : public QTabWidget {
    Q_OBJECT

public:
    explicit TPouVariablesPanel(TPOU &pou, QWidget *parent = nullptr);

    // Fills every grid again.
    void ShowAll();
    void Show(TPouVariablesPage page);
    bool IsActive(TPouVariablesPage page) const;
    void ShowFBInstances();
    // The grid of that kind (every kind has one, shown or not).
    TPouGridView *Grid(PouGrid::TVarGrid kind) const;
    TPouGridView *GetCurrentGrid() const;
    // The grid the commands act on: the one last shown, changed or keyed.
    TPouGridView *ChangingTree() const { return FChangingTree; }
    // Shows the tab of that grid.
    void ShowGrid(PouGrid::TVarGrid kind);
    // The page was activated: a refill asked by the POU is done.
    void FormActivate();
    // The page closed: no grid reads the POU's rows any more, not even for
    // a layout its view still has pending.
    void ReleaseGrids();
    // Closes the open cell editor of every grid, its text applied.
    void CommitEdits();

    QMenu *PopupMenu() const { return PopupMenu1; }
    // Prepares the menu for the changing grid as a right click would.
    void PopupMenu1Popup();
    void DeleteLines();
    void InsertLine();
    void CopyCellText();
    void CopyVariables();
    void PasteVariables();
    void PasteDescriptions();

signals:
    // A confirmed line changed the POU.
    void CodeChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // `caption` in the source language: the tab follows a language switch.
    void AddGrid(PouGrid::TVarGrid kind, const char *caption);
    void HideTabs();
    void CreateMenu();
    void TabChanged(int index);
    QAction *AddItem(const QString &name, const QString &caption, void (TPouVariablesPanel::*handler)());

    TPOU &FPou;
    std::array<TPouGridView *, 6> FGrids{};
    std::array<const char *, 6> FCaptions{};
    TPouGridView *FChangingTree = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *DeleteVariable1 = nullptr;
    QAction *InsertLine1 = nullptr;
    QAction *CopyCellText1 = nullptr;
    QAction *ActionCopyVariables = nullptr;
    QAction *ActionPasteVariables = nullptr;
    QAction *ActionPasteDescriptions = nullptr;
};
