#pragma once

#include <QString>
#include <optional>
#include <vector>

class TAvailableBlock;
class TAvailableBlocks;

// The "Type" choice of the block chooser.
enum TBlockTypeFilter { btfAll, btfFunctions, btfFunctionBlocks };
// The "Scope" choice: "Application" takes the library choice away.
enum TBlockScopeFilter { bsfAll, bsfLibraries, bsfApplication };

// What the chooser's boxes and search text ask for. An absent library or
// group is "[all]" (or no choice at all).
struct TBlockFilter {
    std::optional<QString> Library; // a library name, compared with LocationName
    std::optional<QString> Group;   // a group caption
    TBlockTypeFilter Type = btfAll;
    TBlockScopeFilter Scope = bsfAll;
    QString Prefix; // the typed search text
};

// The blocks the chooser lists, in the collection's order: never `calling`
// (a POU cannot call itself); a chosen library keeps its own blocks unless
// the scope is "Application"; a chosen group keeps the blocks of that
// caption (a block without group never matches); a type keeps its kind; the
// search text keeps the names that begin with it, whatever the case.
std::vector<TAvailableBlock *> FilterBlocks(const TAvailableBlocks &blocks, const TBlockFilter &filter,
                                            const TAvailableBlock *calling);

// One line of the chooser's list.
struct TBlockRow {
    TAvailableBlock *Block = nullptr;
    QString Name;
    QString TypeText; // translated "Function", "Function Block" or "Unknown"
    QString Description;
    int Image = -1; // 0 function, 1 user function, 2 function block, 3 user one; -1 none
};
TBlockRow BlockRow(TAvailableBlock &block);

// The columns of the list; only "Name" and "Type" sort.
enum TBlockColumn { bcName, bcType, bcDescription };
// Sorts ascending by the column's text, ignoring case; false (rows
// untouched) for a column that does not sort.
bool SortBlockRows(std::vector<TBlockRow> &rows, TBlockColumn column);
