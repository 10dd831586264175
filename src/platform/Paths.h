#pragma once

#include <QString>

// The folder of the running executable, where the program's data lies.
// K7SOFT_PROGRAM_DIR replaces it (tests point it at the build's bin/).
QString ProgramFolder();

// The user's documents folder ("My Documents"). K7SOFT_DOCUMENTS replaces
// it, so tests work in a temporary folder and never touch the home folder.
// Empty when it cannot be determined.
QString DocumentsFolder();
