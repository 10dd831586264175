#pragma once

#include <QString>
#include <QStringList>

// Where the workbench finds EDS files: the user's imported ones under the
// settings folder, then those shipped in the program's catalog.
QString UserEdsFolder();
QString ProgramEdsFolder();
// The EDS files (regular, readable, not hidden, "*.eds" in any case) of the
// user's folder and then of the program's, each sorted by name; a program
// file whose name the user's folder also has is left out.
QStringList EdsCatalogFiles();
