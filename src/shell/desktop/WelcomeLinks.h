#pragma once

#include <QString>

// The welcome pages' virtual links: addresses on a host of the reserved
// ".invalid" domain that are never loaded; the welcome window turns them
// into workbench commands.
struct TWelcomeLink {
    enum TKind { Other, NewProject, OpenProject, OpenThisProject };
    TKind Kind = Other;
    QString FileName; // OpenThisProject: the project file

    static QString NewProjectAddress();
    static QString OpenProjectAddress();
    // The link that opens a project file, escaped as in an address (blanks
    // written "%20").
    static QString OpenThisProjectAddress(const QString &fileName);

    // What a requested address means: the two fixed links compared as a
    // whole, or an address holding the open-this-project prefix, whose rest
    // is the file with its escapes decoded.
    static TWelcomeLink Classify(const QString &address);
};
