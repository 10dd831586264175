#pragma once

#include <QModelIndex>
#include <QString>
#include <QStringList>

// How an edited cell is edited: its editor, first text, list and limit.
struct TCellEditor {
    bool Combo = false;
    QString Text;
    QStringList Items;
    int Selected = -1;
    int MaxLength = 0; // 0: none
};

// The editing side of a variable grid's model, as its cell editors use it.
class IGridCells {
public:
    virtual ~IGridCells() = default;

    // The model changed under the lines: they must be drawn again before
    // one is edited.
    virtual bool LinesStale() const { return false; }
    virtual bool CellEditAllowed(const QModelIndex &index) const = 0;
    // The editor of the cell (may store defaults into the line).
    virtual TCellEditor PrepareCellEdit(const QModelIndex &index) = 0;
    // Applies the ended edit's text to the line and confirms what changed.
    virtual void EndCellEdit(const QModelIndex &index, const QString &text) = 0;
    // Whether typed characters pass the name filter.
    virtual bool IsNameCell(const QModelIndex &index) const = 0;
};
