#pragma once

#include "model/opc/OPCItem.h"

#include <QString>
#include <memory>
#include <vector>

// A named group of OPC items that the server polls at one refresh rate.
// The group owns its items.
class TOPCGroup {
public:
    static constexpr int DefaultRefreshRate = 1000;

    explicit TOPCGroup(QString name, TOPCGroup *parent = nullptr);

    const QString &Name() const { return FName; }
    void SetName(const QString &name) { FName = name; }
    TOPCGroup *Parent() const { return FParent; }
    // Milliseconds between two polls.
    int RefreshRate() const { return FRefreshRate; }
    void SetRefreshRate(int rate) { FRefreshRate = rate; }

    int Count() const { return int(FList.size()); }
    TOPCItem *GetItem(int index) const { return FList.at(size_t(index)).get(); }
    // Appends an item for the variable ("Variable Name" when empty).
    TOPCItem *Add(const QString &variable = {});
    // Removes and frees the item when it belongs to the group.
    void Delete(TOPCItem *item);
    // Items are not looked up by name: always nullptr.
    TOPCItem *Find(const QString &variable) const;
    void Clear();

private:
    QString FName;
    TOPCGroup *FParent = nullptr;
    int FRefreshRate = DefaultRefreshRate;
    std::vector<std::unique_ptr<TOPCItem>> FList;
};
