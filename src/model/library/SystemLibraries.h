#pragma once

#include <QString>

class TFunctionGroups;
class TAvailableBlocks;
class TLibraries;

// The collections of the libraries loaded for the open project's family;
// nullptr while none are loaded. The data types are the global
// IECDataTypes(), emptied with them.
TFunctionGroups *FunctionGroups();
TAvailableBlocks *AvailableBlocks();
TLibraries *Libraries();

// The program folder's lib/system.
QString SystemLibraryFolder();

// Frees what is loaded, creates the collections anew and loads the family's
// libraries from the folder; clears the family-changed flag. A library
// document that does not parse raises K7Exception.
void LoadSystemLibraries(const QString &family, const QString &libraryFolder = SystemLibraryFolder());
// Adds the family's own libraries to what is loaded, freeing nothing, so
// that the controllers of the families already loaded keep their types and
// blocks; nothing when they are loaded already. Loads everything as
// LoadSystemLibraries when nothing is loaded.
void AddSystemLibraries(const QString &family, const QString &libraryFolder = SystemLibraryFolder());
// Frees the data types, groups, blocks and libraries.
void FreeSystemLibraries();
void ScanSystemLibraries(const QString &family, const QString &libraryFolder = SystemLibraryFolder());
// Whether the folder's spec document has a `mandatory` element.
bool IsMandatoryLibraryFolder(const QString &folder);
// Reads the documents of the libraries every family shares on a thread of
// their own (see TLibraryReader::StartReadAhead), for a load soon to come:
// the start reads them while it builds the window, before the project on
// its command line needs them. TLibraryReader::EndReadAhead ends it.
void ReadSharedLibrariesAhead(const QString &libraryFolder = SystemLibraryFolder());
