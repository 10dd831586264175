#pragma once

#include <QString>

// Appends one line to "logdebug.txt" in the project folder: the progress
// markers of a save. With restart, or when the file does not exist, the file
// is started anew. A marker must never stop the save it describes: a
// failure to write is reported by the result only.
bool LogDebug(const QString &projectFolder, bool restart, const QString &text) noexcept;
