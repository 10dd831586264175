#pragma once

#include <QString>

// Translates a user-visible text into the current language. English is the
// source language: a text without translation comes back unchanged.
QString _(const char *text);
QString _(const QString &text);

// Marks a text for extraction without translating it (for tables of texts
// that are translated where they are shown).
#define N_(text) text

// The current language: "" or "en" for English, else the name of a folder
// under the program folder's locale/ holding default.mo. Switching takes
// effect at once; false when the catalog is missing (English stays).
bool SetLanguage(const QString &language);
QString CurrentLanguage();
// Where catalogs are read from; the program folder's locale/ by default.
void SetLocaleFolder(const QString &folder);
