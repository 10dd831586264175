#pragma once

#include "hardware/devices/SavedIOArea.h"

#include <QString>
#include <memory>
#include <vector>

class TMemoryArea;

// Serves the I/O variables that the global variables reader left in the
// I/O Temp area to the hardware reader, which gives the devices' fresh
// variables their saved names. The sets of devices the catalog does not
// know go over to the I/O area as they were read.
class TSavedIOAreaAdapter : public ISavedIOArea {
public:
    // `prefix` names the controller in messages of the I/O area's reader.
    TSavedIOAreaAdapter(TMemoryArea &saved, TMemoryArea &ioArea, const QString &prefix);
    ~TSavedIOAreaAdapter() override;

    const ISavedIOSet *FindGlobalVariables(const QString &prefix, int slot, int rack) const override;
    bool FindVariable(const QString &iecName, TSavedIOVariable &variable) const override;
    void DestroyVariables(const std::vector<int> &keepIds) override;

private:
    class TSet;
    void MoveToIOArea(const std::vector<int> &keepIds);

    TMemoryArea &FSaved;
    TMemoryArea &FIOArea;
    QString FPrefix;
    mutable std::vector<std::unique_ptr<TSet>> FSets;
};
