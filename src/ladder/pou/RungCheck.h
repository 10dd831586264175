#pragma once

#include <functional>

class TPOULadder;
class TRung;

// Checks one rung of a ladder POU by compiling it alone, its lines in the
// Build list; true when it has no error. The build installs it when the
// process starts.
using TRungCheck = std::function<bool(TPOULadder &pou, const TRung &rung)>;
void SetRungCheck(TRungCheck check);

// Checks the rung with the installed check; false without one.
bool CheckRung(TPOULadder &pou, const TRung &rung);
