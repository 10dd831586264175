/*
 * Narrows the available blocks to those the chooser lists, turns a block into the texts and image
 * number of a list row, and sorts such rows. The functions do not call one another; the caller
 * chains them. Results and rows hold plain pointers to blocks they do not own, so the blocks must
 * outlive them.
 */
#include "ladder/dialogs/BlockFilter.h"

#include "model/library/AvailableBlock.h"
#include "model/library/AvailableBlocks.h"
#include "model/library/FunctionGroup.h"
#include "platform/Translate.h"

#include <algorithm>

namespace {

bool Keeps(const TAvailableBlock &block, const TBlockFilter &filter)
{
    // Library and group names must match exactly, letter case included, unlike the search text.
    if (filter.Library && filter.Scope != bsfApplication && block.LocationName != *filter.Library)
        return false;
    if (filter.Group && (!block.Group || block.Group->Caption != *filter.Group))
        return false;
    // A block that is neither a function nor a function block passes only under btfAll.
    if (filter.Type == btfFunctions && block.Kind != bkFunction)
        return false;
    if (filter.Type == btfFunctionBlocks && block.Kind != bkFunctionBlock)
        return false;
    return filter.Prefix.isEmpty() || block.Name.startsWith(filter.Prefix, Qt::CaseInsensitive);
}

} // namespace

std::vector<TAvailableBlock *> FilterBlocks(const TAvailableBlocks &blocks, const TBlockFilter &filter,
                                            const TAvailableBlock *calling)
{
    std::vector<TAvailableBlock *> kept;
    for (int i = 0; i < blocks.Count(); ++i) {
        TAvailableBlock *block = blocks.Items(i);
        if (block != calling && Keeps(*block, filter))
            kept.push_back(block);
    }
    return kept;
}

TBlockRow BlockRow(TAvailableBlock &block)
{
    TBlockRow row;
    row.Block = &block;
    row.Name = block.Name;
    row.Description = block.Description;
    // Added to the kind's even base number: a user's function block gets 2 + 1 = 3.
    const int user = block.Owner == loUser ? 1 : 0;
    switch (block.Kind) {
    case bkFunction:
        row.TypeText = _("Function");
        row.Image = 0 + user;
        break;
    case bkFunctionBlock:
        row.TypeText = _("Function Block");
        row.Image = 2 + user;
        break;
    default:
        row.TypeText = _("Unknown");
        break;
    }
    return row;
}

bool SortBlockRows(std::vector<TBlockRow> &rows, TBlockColumn column)
{
    if (column == bcDescription)
        return false;
    const auto key = [column](const TBlockRow &row) -> const QString & {
        return column == bcName ? row.Name : row.TypeText;
    };
    // Stable, so sorting by name and then by type leaves the names in order within each type.
    std::stable_sort(rows.begin(), rows.end(), [&key](const TBlockRow &a, const TBlockRow &b) {
        return key(a).compare(key(b), Qt::CaseInsensitive) < 0;
    });
    return true;
}
