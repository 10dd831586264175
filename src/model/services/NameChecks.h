#pragma once

#include <QString>

// True when the name holds a character that project and task names may not
// hold: the blank, ! ^ ( ) + { } [ ] | \ / ? " ; : > < , and the single
// quote. (POU and variable names are checked by IsValidIdentifier.)
bool HasInvalidNameChars(const QString &name);
