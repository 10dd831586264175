#pragma once

class TLadderBlocks;

// Places the unplaced segments of a rung's elements on the grid, pass after
// pass, until every segment is placed or a pass places nothing (a graph
// the editing rules never produce). Returns whether every segment is
// placed. Positions already set stay.
bool PlaceRungSegments(const TLadderBlocks &blocks);
