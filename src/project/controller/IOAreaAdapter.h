#pragma once

#include "hardware/devices/IOVariableArea.h"

#include <functional>
#include <memory>
#include <vector>

class TMemoryArea;
class TIECGlobalVariables;

// Serves a memory area's groups to the device composition, which reaches the
// controller's I/O variables only through the hardware's interfaces.
class TIOAreaAdapter : public IIOVariableArea {
public:
    // `deleting` hears of each group before it is freed (the controller's
    // windows and supervision let go of its variables).
    explicit TIOAreaAdapter(TMemoryArea &area, std::function<void(const TIECGlobalVariables &)> deleting = {});
    ~TIOAreaAdapter() override;

    IIOVariableSet *AddVariables(int length, int initialAddress, int rack, int slot, const QString &prefix,
                                 int varLength) override;
    void AddVariable(IIOVariableSet *set, const TIOPoint &point) override;
    void AddDataType(IIOVariableSet *set, const QString &typeName) override;
    void DeleteGlobalVariables(IIOVariableSet *set) override;
    bool DataTypeSize(const QString &typeName, int &size, bool &isBool) const override;

    // The group behind a set of this adapter, or nullptr.
    TIECGlobalVariables *Group(const IIOVariableSet *set) const;

private:
    class TSet;
    TSet *Find(const IIOVariableSet *set) const;

    TMemoryArea &FArea;
    std::function<void(const TIECGlobalVariables &)> FDeleting;
    std::vector<std::unique_ptr<TSet>> FSets;
};
