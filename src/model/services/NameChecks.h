#pragma once

#include <QString>

// True when the name holds a character that project and task names may not
// hold: the blank, ! ^ ( ) + { } [ ] | \ / ? " ; : > < , and the single
// quote. (POU and variable names are checked by IsValidIdentifier.)
bool HasInvalidNameChars(const QString &name);

// True when the name, read from a project file, can become part of a file
// name in the project's folder: not empty, not "." or "..", and without a
// folder separator, drive colon, file-mask character or control character.
// Controller and POU names read from a file must be.
bool IsPlainFileName(const QString &name);
