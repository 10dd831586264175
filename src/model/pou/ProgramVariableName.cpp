/*
 * Swaps the program prefix of a dotted variable name.
 */
#include "model/pou/ProgramVariableName.h"

QString RenamedProgramVariable(const QString &name, const QString &oldProgram, const QString &newProgram)
{
    // For "Main" renamed to "Pump", "main.Level" becomes "Pump.Level", but "Main2.Level" stays:
    // index 4 holds no dot.
    const qsizetype length = oldProgram.size();
    if (length == 0 || name.size() <= length || name.at(length) != QLatin1Char('.') ||
        !name.startsWith(oldProgram, Qt::CaseInsensitive))
        return name;
    return newProgram + name.mid(length);
}
