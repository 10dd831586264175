#pragma once

#include "ladder/variables/GridCells.h"
#include "ladder/variables/PouVarLine.h"

#include <QAbstractItemModel>
#include <QStringList>
#include <vector>

class TPOUReferences;
class TPOU;
class TXmlRecord;

// What the context menu of a POU grid shows.
struct TPouGridMenuState {
    bool EditItemsShown = false; // delete, insert, copy and the pastes
    bool PasteEnabled = false;
};

// One variable grid of a POU's editor: the references of one collection
// of the POU as top-level lines (member lines below arrays and
// structures), followed by one empty entry line; their cell texts, which
// cells edit and how, and the confirming of edited lines into the POU.
// Lines hold references only between refills: whoever changes the
// collection elsewhere refills the grid.
class TPouGridModel : public QAbstractItemModel, public IGridCells {
    Q_OBJECT

public:
    static constexpr int MaxParameters = 32;

    TPouGridModel(TPOU &pou, PouGrid::TVarGrid grid, QObject *parent = nullptr);
    ~TPouGridModel() override;

    TPOU &Pou() const { return FPou; }
    PouGrid::TVarGrid Grid() const { return FGrid; }
    // The collection of the POU the grid edits; nullptr when the POU has
    // none of that kind.
    TPOUReferences *Collection() const;
    // The column's kind (gcNone for the row header and beyond the last).
    PouGrid::TVarGridColumn GetColumnType(int column) const;
    // The column of that kind; -1 when the grid has none.
    int ColumnOf(PouGrid::TVarGridColumn kind) const;
    static QString ColumnCaption(PouGrid::TVarGridColumn kind);
    // Hidden columns exist but are not shown.
    bool ColumnHidden(int column) const;
    int ColumnWidth(int column) const;
    // The Global Variables grid shows Description sixth and Access
    // Variables last; other grids in column order.
    int VisualColumn(int column) const;

    // Fills the lines again from the collection (the Global Variables grid
    // stays empty).
    void Refill();
    int TopCount() const { return int(FLines.size()); }
    PouGrid::TLine *Top(int index) const { return FLines.at(size_t(index)).get(); }
    int TopIndex(const PouGrid::TLine *line) const;
    PouGrid::TLine *LineOf(const QModelIndex &index) const;
    QModelIndex IndexOf(const PouGrid::TLine *line, int column = 1) const;
    QString CellText(const PouGrid::TLine &line, int column) const;
    // The row-state image: 1 confirmed, 2 unconfirmed, 3 member line.
    static int RowImage(const PouGrid::TLine &line);

    // Cell editing.
    bool EditIsAllowed(const PouGrid::TLine *line, int column) const;
    TCellEditor PrepareEdit(PouGrid::TLine &line, int column);
    // Applies the text to the line; false when a refusal stopped the edit.
    bool EndEdit(PouGrid::TLine &line, int column, const QString &text);
    // Writes a changed line into the POU.
    void ConfirmRow(PouGrid::TLine &line);
    // Inputs before outputs (Parameters grid).
    void CheckParametersOrder();

    // Lines.
    // A new empty line after the last one; false (with the message) when a
    // Parameters grid is full.
    bool AppendLine();
    // An empty line before the top-level line.
    void InsertLine(int before);
    // Deletes the top-level lines' variables (Local Variables and
    // Parameters grids); stops at a function's output parameter.
    void DeleteLines(const std::vector<int> &topRows);
    // Moves the top-level line before the target line (drag and drop).
    bool MoveLine(int from, int before);
    bool CanDrag(const PouGrid::TLine &line) const;
    // Whether a full Parameters grid refuses another line; shows the
    // message when it does.
    bool ParametersFull() const;

    // Clipboard.
    TPouGridMenuState MenuState(bool clipboardHasVariables) const;
    void CopyVariables(const std::vector<const PouGrid::TLine *> &lines) const;
    // The clipboard's variables pasted from the top-level line on; false
    // when the clipboard holds none.
    bool PasteVariables(int from);
    bool PasteDescriptions(int from);
    // The same from the clipboard payload's variables.
    void PasteVariables(const std::vector<TXmlRecord> &items, int from);
    void PasteDescriptions(const std::vector<TXmlRecord> &items, int from);

    // The model changed under the lines since they were filled.
    bool Stale() const;

    // IGridCells.
    bool LinesStale() const override { return Stale(); }
    bool CellEditAllowed(const QModelIndex &index) const override;
    TCellEditor PrepareCellEdit(const QModelIndex &index) override;
    void EndCellEdit(const QModelIndex &index, const QString &text) override;
    bool IsNameCell(const QModelIndex &index) const override;

    // QAbstractItemModel.
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction | Qt::CopyAction; }
    // Dragged lines carry the grid they come from: drops are taken from the
    // same grid only.
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool IsOwnDrag(const QMimeData *data) const;

signals:
    // A confirmed line changed the POU: its code area repaints.
    void CodeChanged();

private:
    bool IsFunction() const;
    bool ProgrammingOnline() const;
    bool IsFunctionOutput(const PouGrid::TLine &line) const;
    void FillLine(PouGrid::TPropertyData &data, TIECReference &reference) const;
    void UpdateChildNodes(PouGrid::TLine &line);
    void CreateMemberLines(PouGrid::TLine &line, const TIECDataType *type);
    void RemoveChildren(PouGrid::TLine &line);
    void LineChanged(const PouGrid::TLine &line);

    bool IsLineValid(PouGrid::TLine &line);
    bool NameIsFree(const QString &name) const;
    void CreateReference(PouGrid::TLine &line);
    void SetReferenceProperties(PouGrid::TLine &line);
    void DeleteReference(PouGrid::TLine &line);
    void MoveReference(int from, int to);
    void SynchronizeList();
    void ConfirmMember(PouGrid::TLine &line);

    QStringList DataTypeChoices() const;
    QStringList AttributeChoices(PouGrid::TPropertyData &data, int &selected) const;
    bool EndNameEdit(PouGrid::TLine &line, const QString &text);
    bool EndDataTypeEdit(PouGrid::TLine &line, const QString &text);
    bool UpdateDataType(const QString &text, PouGrid::TPropertyData &data) const;
    void SetChildAttribute(PouGrid::TLine &line, TIECAttribute attribute);

    void InsertTop(int at);
    void PasteLine(const TXmlRecord &item, PouGrid::TLine &line);
    void Synchronized();

    TPOU &FPou;
    PouGrid::TVarGrid FGrid;
    std::vector<std::unique_ptr<PouGrid::TLine>> FLines;
    QStringList FEditorItems; // of the last prepared combo box
    int FSeenChanges = 0;
    bool FResetting = false;
};
