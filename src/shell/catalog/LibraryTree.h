#pragma once

#include <QString>
#include <vector>

class TController;

// One node of the library window's tree: a caption and an icon of the
// project tree's icons, nothing that could outlive a library or a POU.
struct TLibraryNode {
    QString Caption;
    int Icon = -1;
    std::vector<TLibraryNode> Children;
};

// Icons of the library tree.
enum TLibraryIcon {
    liSystem = 23,
    liApplication = 24,
    liLibrary = 25,
    liDataTypes = 26,
    liDataType = 27,
    liFunctions = 7,
    liFunction = 10,
    liFunctionBlocks = 6,
    liFunctionBlock = 9,
};

// The roots "System" (one node per system library of the controller) and
// "Application"; none without a controller. Each library and the
// application hold their data types, functions and function blocks in the
// order of the run's lists.
std::vector<TLibraryNode> BuildLibraryTree(const TController *controller);
// The "Application" root alone.
TLibraryNode BuildApplicationNode();
