#pragma once

#include "hardware/devices/SavedIOArea.h"

#include <map>
#include <memory>

class TMemoryArea;
class TIECGlobalVariables;

// Serves the I/O variables saved with the project (the I/O Temp area) to the
// hardware document reader; the sets it keeps move into the I/O area.
class TSavedIOAreaAdapter : public ISavedIOArea {
public:
    TSavedIOAreaAdapter(TMemoryArea &saved, TMemoryArea &ioArea);
    ~TSavedIOAreaAdapter() override;

    const ISavedIOSet *FindGlobalVariables(const QString &prefix, int slot, int rack) const override;
    bool FindVariable(const QString &iecName, TSavedIOVariable &variable) const override;
    void DestroyVariables(const std::vector<int> &keepIds) override;

private:
    class TSet;

    TMemoryArea &FSaved;
    TMemoryArea &FIOArea;
    mutable std::map<const TIECGlobalVariables *, std::unique_ptr<TSet>> FSets;
};
