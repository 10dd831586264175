#pragma once

#include <QString>

class TRecent;

// The welcome page of a language: the template `<settings>/web/<web
// language>/index.htm` with its recent-projects placeholder filled from
// the recent list (web/menu.xml).
class TWelcomePage {
public:
    // The placeholder the templates hold where the list goes.
    static QString Placeholder();
    // The template's file in the settings folder.
    static QString TemplateFile(const QString &settingsFolder, const QString &webLanguage);

    // The template with one row per recent project (a link that opens it,
    // its date and its file), or the "no recent projects" row.
    static QString Fill(const QString &templateHtml, const TRecent &recent);
    // Reads the template and the recent list of the settings folder; an
    // unreadable template gives a page with the list alone.
    static QString Html(const QString &settingsFolder, const QString &webLanguage);
};
