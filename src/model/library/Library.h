#pragma once

#include <QString>

enum TLibraryOwner { loSystem, loUser };

// One loaded library folder.
class TLibrary {
public:
    QString Name; // the folder name; "IEC61131" for the base library
    QString Path;
    TLibraryOwner Owner = loSystem;
    bool IsMandatory = false;
    QString FamilyName;  // the controller family it was loaded for
    bool Shared = false; // from the libraries every family uses
};
