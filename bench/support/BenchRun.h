#pragma once

#include "bench/support/LargeProject.h"

#include <QStringList>

// What every benchmark on the generated large project does around its own
// measuring.

// Finds the program folder the way the workbench does (K7SOFT_PROGRAM_DIR,
// else the executable's folder), else the build's program folder beside
// bench/, so that a benchmark runs from the build folder as it stands.
void FindProgramFolder();

// The scale from the command line "[POUs [rungs [globals]]]": the goal
// scale by default, rungs 20 and globals 10 per POU unless given.
TLargeProjectScale ScaleFrom(const QStringList &arguments);

// The peak resident memory since the last reset, in MiB (Linux).
void ResetPeakMemory();
double PeakMemoryMiB();
