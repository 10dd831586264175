#pragma once

// The grid every ladder POU is laid out on.
inline constexpr int RungColumns = 14; // columns of a rung; coils stand in the last but one
inline constexpr int RungSpacing = 2;  // rows between two rungs
inline constexpr int SeriesGap = 0;    // columns between two elements in series

// Bounds of an element's size in cells. Sizes read from a document or the
// clipboard are kept inside them, so no sum of positions can overflow.
inline constexpr int MaxBlockColumns = 1024;
inline constexpr int MaxBlockRows = 1024;
