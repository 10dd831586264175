#pragma once

#include <QString>

class TAvailableBlock;

// How many instances of the system function blocks of one maximum id the
// application uses, for the statistics dialog.
struct TFBUseStatistic {
    int MaximumId = 0;
    TAvailableBlock *Block = nullptr;
    QString Names; // the blocks of that id, "/" between them
    int Used = 0;
    int Maximum = 0;

    int Free() const { return Maximum - Used > 0 ? Maximum - Used : 0; }
};
