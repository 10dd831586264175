#pragma once

#include <QString>

// Whether environmentOptions.additionalOptions switches the word on: the
// text is cut at each ';' into entries, taken as they are (not trimmed),
// and compared without regard to letter case.
bool HasAdditionalOption(const QString &word);
bool HasOption(const QString &options, const QString &word);
