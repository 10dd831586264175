/*
 * Keeps the loaded libraries, identified by name and controller family, in the order they were
 * added. Add reuses an entry that Find already knows, so loading a library again does not
 * duplicate it.
 */
#include "model/library/Libraries.h"

TLibrary *TLibraries::Add(const QString &name, const QString &path, const QString &familyName)
{
    if (TLibrary *library = Find(name, familyName)) {
        // The other fields of the entry, such as Owner, keep their values.
        library->Path = path;
        return library;
    }
    auto library = std::make_unique<TLibrary>();
    library->Name = name;
    library->Path = path;
    library->FamilyName = familyName;
    FItems.push_back(std::move(library));
    return FItems.back().get();
}

TLibrary *TLibraries::Find(const QString &name, const QString &familyName) const
{
    for (const auto &library : FItems)
        if (library->Name == name && (familyName.isEmpty() || library->FamilyName == familyName))
            return library.get();
    return nullptr;
}

TLibrary *TLibraries::Find(const QString &familyName) const
{
    for (const auto &library : FItems)
        if (library->FamilyName == familyName)
            return library.get();
    return nullptr;
}

void TLibraries::Clear()
{
    // Removed from the last to the first.
    while (!FItems.empty())
        FItems.pop_back();
}
