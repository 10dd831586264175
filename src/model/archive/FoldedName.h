#pragma once

#include <QString>

// The name with its letter case folded, exactly as QString::toCaseFolded
// folds it, for looking entries up whatever their case. Entry names are
// nearly always ASCII: those are folded without the Unicode tables (which
// cost about a hundred instructions a character, tens of thousands of names
// an opening) and are not copied when they hold no capital.
QString FoldedName(const QString &name);
