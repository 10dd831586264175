#pragma once

#include "ladder/variables/GridCells.h"
#include "model/globals/MemoryArea.h"
#include "shell/globals/GlobalEntries.h"
#include "shell/globals/GlobalRow.h"

#include <QAbstractItemModel>
#include <QStringList>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class TController;
class TIECDataType;

// What the grid's context menu shows and allows.
struct TGlobalMenuState {
    bool Shown = false; // all five items
    bool DeleteVisible = false;
    bool InsertVisible = false;
    bool DeleteInsertEnabled = false;
    bool PasteDescriptionsEnabled = false;
    bool PasteVariablesEnabled = false;
};

// The rows of the global-variables window: the variables of one device,
// remote node or group of one controller as a tree of rows (member rows
// under their variable), their cell texts, which cells edit and how, and
// the writing of confirmed rows and of the menu's operations into the
// controller's global variables. Rows are rebuilt from the model by every
// draw; edits reach the model when a row is confirmed.
class TGlobalGridModel : public QAbstractItemModel, public IGridCells {
    Q_OBJECT

public:
    explicit TGlobalGridModel(QObject *parent = nullptr);
    ~TGlobalGridModel() override;

    TController *Controller() const { return FController; }
    void SetController(TController *controller);
    TGlobalMemGroup MemGroup() const { return FMemGroup; }
    // The area whose entries the second list shows; the grid is emptied.
    void SetMemGroup(TGlobalMemGroup group);
    const std::vector<TGlobalEntry> &Entries() const { return FEntries; }
    int EntryIndex() const { return FEntryIndex; }
    // Draws the entry's rows (-1: none, the grid emptied).
    void SelectEntry(int index);
    const TGlobalEntry *Entry() const;
    // The group the menu and the edits work on: the entry's first group.
    TIECGlobalVariables *ShownGroup() const;
    bool IsDataBlock() const;
    TIECDataType *DefaultDataType() const { return FDefaultDataType; }
    int RetentiveIndex() const { return FRetentiveIndex; }
    // Whether the window shows the column for the area and group.
    bool ColumnShown(int column) const;

    // Redraws the shown entry.
    void RefreshGrid();
    // Redraws when the global data block asked for it (mustRedraw), and
    // clears the request; whether it redrew.
    bool RedrawIfAsked();
    // The model changed under the rows, or their controller is gone: they
    // must be drawn again before one is used.
    bool Stale() const;
    // The controller shown is no longer one of the open project's.
    bool ControllerGone() const;
    // The rows are current with the model's changes.
    void Synchronized();

    int TopCount() const { return int(FRows.size()); }
    TGlobalRow *Top(int index) const { return FRows.at(size_t(index)).get(); }
    TGlobalRow *RowOf(const QModelIndex &index) const;
    QModelIndex IndexOf(const TGlobalRow *row, int column = gcName) const;
    // The top-level row at or above the row.
    static TGlobalRow *TopOf(TGlobalRow *row);
    QString CellText(const TGlobalRow &row, int column) const;
    // The first top-level row whose IEC address (a name beginning with
    // "%") or name is exactly the name; -1 when none.
    int FindTopRow(const QString &name) const;

    // The remembered focused row of an (area, entry) pair; -1 when none.
    int RememberedRow(int area, int entry) const;
    void RememberRow(int area, int entry, int row);

    // Cell editing.
    bool EditIsAllowed(const TGlobalRow &row, int column) const;
    // The editor of the cell; choosing the attribute's items may write the
    // row's default attribute into its variable.
    TCellEditor PrepareEdit(TGlobalRow &row, int column);
    // Applies an editor's text to the row (no model change yet).
    void EndEdit(TGlobalRow &row, int column, const QString &text);
    // The accepted declaration in upper case, or false.
    bool ValidateDataTypeText(const TGlobalRow &row, QString &text) const;
    bool ValidateAttribute(const TGlobalRow &row, const QString &text, const QStringList &items) const;
    // Writes the row into the model; after every ended edit.
    void ConfirmRow(TGlobalRow &row);
    void ConfirmMember(TGlobalRow &row);

    // The cell editors.
    bool LinesStale() const override { return Stale(); }
    bool CellEditAllowed(const QModelIndex &index) const override;
    TCellEditor PrepareCellEdit(const QModelIndex &index) override;
    void EndCellEdit(const QModelIndex &index, const QString &text) override;
    bool IsNameCell(const QModelIndex &index) const override { return GetColumnType(index.column()) == gcName; }

    // Context menu.
    TGlobalMenuState MenuState(bool clipboardHasVariables) const;
    TIECAttribute GetDefaultAttribute(const TGlobalRow &row) const;
    // An empty row above the top-level row (data blocks of the user area).
    void InsertRow(int before);
    // Deletes the variables of the top-level rows.
    void DeleteRows(const std::vector<int> &topRows);
    void CopyVariables(const std::vector<int> &topRows) const;
    // Pastes from the top-level row down; false when the clipboard held no
    // variables. The row to show afterwards stays `from`.
    bool PasteVariables(int from);
    bool PasteDescriptions(int from);

    // QAbstractItemModel.
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    // Every row was built again: no row is focused or selected.
    void RowsRedrawn();

private:
    void BeginDraw();
    void EndDraw();
    void DrawIOGrid(const TGlobalEntry &entry);
    void DrawRemoteIOGrid(const TGlobalEntry &entry);
    void DrawGrid(TIECGlobalVariables &group);
    void DrawNoFreeRegion(TIECGlobalVariables &group);
    void DrawFreeRegion(TIECGlobalVariables &group);
    TGlobalRow &AppendTop();
    void FillFromVariable(TPropertyData &data, const TIECReference &variable) const;
    void UpdateChildNodes(TGlobalRow &row);
    void RefreshKeysAndAddresses();
    void RowChanged(const TGlobalRow &row);

    QString AttributeText(const TGlobalRow &row) const;
    QString PhysicalAddressText(const TGlobalRow &row) const;
    QString ModbusText(const TGlobalRow &row) const;
    bool ShowsDataBlockAddress(const TGlobalRow &row) const;

    QStringList DataTypeChoices(const TGlobalRow &row) const;
    QStringList AttributeChoices(TGlobalRow &row, int &selected);
    void EndNameEdit(TPropertyData &data, const QString &text);
    void SetChildAttribute(TGlobalRow &row, TIECAttribute attribute);

    bool NameTaken(const QString &name, const TIECReference *own) const;
    void CreateVariable(TGlobalRow &row);
    void UpdateVariable(TGlobalRow &row);
    // Asks whether the controller's other objects follow a renamed
    // variable, and renames its uses there on Yes.
    void OfferToReplaceUses(const QString &oldName, const QString &newName);
    // Asks before deleting variables that the programs use; true when
    // nothing is used or the user confirmed.
    bool ConfirmDeleteUsed(const std::vector<const TIECReference *> &variables) const;
    void AfterDataBlockChange();
    void ClearNode(TGlobalRow &row);
    void MarkUnsaved() const;
    bool IsFixedBoolUserGroup() const;

    TController *FController = nullptr;
    TGlobalMemGroup FMemGroup = mgSystem;
    std::vector<TGlobalEntry> FEntries;
    int FEntryIndex = -1;
    TIECDataType *FDefaultDataType = nullptr;
    int FRetentiveIndex = 0;
    int FSeenChanges = 0;
    bool FDrawing = false;
    std::vector<std::unique_ptr<TGlobalRow>> FRows;
    QStringList FEditorItems; // of the last prepared editor
    std::map<std::pair<int, int>, int> FLastNodes;
};
