#pragma once

#include <QString>

// A program's own variable is named outside the program (on a graph's pen)
// as "<program>.<variable>". After the program took a new
// name: that name followed by the same rest, for a name of the old program
// (its name in any letter case); any other name as it is.
QString RenamedProgramVariable(const QString &name, const QString &oldProgram, const QString &newProgram);
