#pragma once

#include "model/library/Library.h"

#include <memory>
#include <vector>

// The libraries loaded for the open project's controller family.
class TLibraries {
public:
    // The library of that name and family only takes the new path when it is
    // already there; otherwise a new one is appended. The caller sets Owner
    // and IsMandatory.
    TLibrary *Add(const QString &name, const QString &path, const QString &familyName);
    // Exact comparison; an empty family matches any family.
    TLibrary *Find(const QString &name, const QString &familyName) const;
    // The first library loaded for the family.
    TLibrary *Find(const QString &familyName) const;
    int Count() const { return int(FItems.size()); }
    TLibrary *Items(int index) const { return FItems.at(size_t(index)).get(); }
    void Clear();

private:
    std::vector<std::unique_ptr<TLibrary>> FItems;
};
