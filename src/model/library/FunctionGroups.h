/*
 * Holds the groups by pointer, so a group's address survives later additions. Clear destroys them,
 * and pointers to them must be dropped first.
 */
#pragma once

#include "model/library/FunctionGroup.h"

#include <memory>
#include <vector>

class TFunctionGroups {
public:
    TFunctionGroup *Add(const QString &name, const QString &caption);
    // Exact comparison.
    TFunctionGroup *Find(const QString &name) const;
    int Count() const { return int(FItems.size()); }
    TFunctionGroup *Items(int index) const { return FItems.at(size_t(index)).get(); }
    void Clear() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<TFunctionGroup>> FItems;
};
