#pragma once

#include <QString>

// The interface language as config.ini names it ("pt_BR", "en_US", "fr";
// empty: the system's) and what follows from it.

// The language of the run when config.ini names none.
QString SystemLanguageCode();
// The code to use: the configured one, else the system's.
QString EffectiveLanguageCode(const QString &configured);
// The catalog that translates a code: the part before "_" ("pt_BR" gives
// "pt"); English, the source language, needs none ("").
QString CatalogOfLanguage(const QString &code);
// The welcome pages' language: "en-us" when the code contains "en", else
// "fr" when it contains "fr", else "pt-br".
QString WebLanguageOf(const QString &code);

// The web language of the run, set from the interface language's code
// ("pt-br" until set).
void SetGlobalCurrentLanguage(const QString &code);
QString CurrentWebLanguage();

// Which of the three language actions a code ticks.
enum class TLanguageAction { Portuguese, English, French, None };
TLanguageAction LanguageActionOf(const QString &code);

// The help folder of a language under the program folder's help/: the
// code's own folder when it exists, else the one named by the part before
// "_"; empty when neither exists.
QString HelpFolderOf(const QString &programFolder, const QString &code);
