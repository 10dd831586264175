#pragma once

// The code words of the controller's instruction set that the ladder
// compiler writes and the simulator executes: one table for both. Header
// only and free of Qt, so that the simulator's interpreter includes it
// without the build.

#include <cstdint>

namespace CodeWords {

inline constexpr uint16_t None = 0xFFFF;
inline constexpr uint16_t EndOfCode = 0xFFFF;

// Words of their own (the operators that are no contact or coil).
inline constexpr uint16_t AndLoad = 0x000C;
inline constexpr uint16_t OrLoad = 0x000D;
inline constexpr uint16_t Call = 0x000E;
inline constexpr uint16_t Return = 0x000F;
inline constexpr uint16_t Jump = 0x0030;
inline constexpr uint16_t EndLine = 0x0031;
inline constexpr uint16_t UserFunction = 0x02F1;
inline constexpr uint16_t UserFunctionBlock = 0x02F2;

// Rows: LD, AND, OR, OUT_LD, OUT_AND, OUT_OR, OUT_END, OUT_OR_END.
inline constexpr int LogicRows = 8;
// Columns: opened, closed, positive and negative transition contacts; coil,
// negated, set, reset, positive and negative transition, set-reset coils.
inline constexpr int LogicColumns = 11;
inline constexpr int FirstCoilColumn = 4;

inline constexpr uint16_t LogicTable[LogicRows][LogicColumns] = {
    {0x0000, 0x0003, 0x0006, 0x0009, None, None, None, None, None, None, None},
    {0x0001, 0x0004, 0x0007, 0x000A, None, None, None, None, None, None, None},
    {0x0002, 0x0005, 0x0008, 0x000B, None, None, None, None, None, None, None},
    {None, None, None, None, 0x0010, 0x0016, 0x002A, 0x0024, 0x001E, 0x0022, 0x0033},
    {None, None, None, None, 0x0014, 0x001A, 0x002E, 0x0028, 0x001E, 0x0022, 0x0033},
    {None, None, None, None, 0x0015, 0x001B, 0x002F, 0x0029, 0x001F, 0x0023, 0x0033},
    {None, None, None, None, 0x0012, 0x0018, 0x002C, 0x0026, 0x001C, 0x0020, 0x0032},
    {None, None, None, None, 0x0013, 0x0019, 0x002D, 0x0027, 0x001D, 0x0021, 0x0033},
};

// The row and column of a contact or coil word: the first cell that holds
// it; false for any other word.
inline constexpr bool FindLogicWord(uint16_t word, int &row, int &column)
{
    for (int r = 0; r < LogicRows; ++r)
        for (int c = 0; c < LogicColumns; ++c)
            if (word != None && LogicTable[r][c] == word) {
                row = r;
                column = c;
                return true;
            }
    return false;
}

} // namespace CodeWords
