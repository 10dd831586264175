#pragma once

#include <QString>

// True when the name matches a file mask the way Windows matches one: "*"
// stands for any run of characters, "?" for exactly one, every other
// character (also "[") for itself, letter case ignored. "*.*" matches every
// name, with or without a dot.
bool MatchesFileMask(const QString &name, const QString &mask);
