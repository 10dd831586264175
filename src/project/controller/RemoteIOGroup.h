#pragma once

#include "hardware/canopen/CanopenHost.h"

#include <memory>
#include <vector>

class TIECGlobalVariable;
class TIECGlobalVariables;

// A CANopen node's group of the Remote I/O area as the CANopen model sees
// it. The adapters of the variables follow the group's variables.
class TRemoteIOGroup : public ICanRemoteGroup {
public:
    explicit TRemoteIOGroup(TIECGlobalVariables &group);
    ~TRemoteIOGroup() override;

    TIECGlobalVariables &Group() const { return FGroup; }

    int Id() const override;
    int Count() const override;
    ICanRemoteVariable *Item(int index) const override;
    ICanRemoteVariable *FindVariable(const QString &name) const override;
    void Add(const TRemoteVariableSpec &variable) override;
    void SetRackSlot(int rack, int slot) override;

private:
    class TVariable;
    TVariable *Wrap(TIECGlobalVariable *variable) const;

    TIECGlobalVariables &FGroup;
    mutable std::vector<std::unique_ptr<TVariable>> FVariables;
};
