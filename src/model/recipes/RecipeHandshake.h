#pragma once

#include <cstdint>

// How a build switched the recipe function on: the variables of the
// handshake that the program's recipe block names (0xFFFF: none) and who
// enabled it. The build keeps it in its result; the recipes binary is
// made from it.
struct TRecipeHandshake {
    uint16_t LoadTag = 0xFFFF;
    uint16_t StoreTag = 0xFFFF;
    uint16_t BusyTag = 0xFFFF;
    uint16_t InvalidTag = 0xFFFF;
    uint16_t IndexVariable = 0xFFFF;
    bool EnabledByHmi = false;
    bool EnabledByProgram = false;
};
