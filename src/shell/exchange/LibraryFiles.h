#pragma once

#include <QString>

// Where function and data-type libraries live and how their file choosers
// and entries are named.

// The user's libraries: lib/user under the settings folder.
QString UserLibraryFolder();
// The libraries shipped beside the program: lib/user under its folder.
QString ProgramLibraryFolder();
// The folder a library chooser starts in: the user's, or the program's
// while the user has none.
QString LibraryChooserFolder();

QString FunctionLibraryFilter();
QString DataTypeLibraryFilter();

// The archive entry of a POU or a data type, and the prefix its writer and
// reader name their part entries from.
QString PouEntryPrefix(bool functionBlock, const QString &name);
QString DataTypeEntryPrefix(const QString &name);
