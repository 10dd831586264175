/*
 * Owns the block groups and finds them by exact name. Add does not check for duplicates; Find
 * returns the earliest group of a name.
 */
#include "model/library/FunctionGroups.h"

TFunctionGroup *TFunctionGroups::Add(const QString &name, const QString &caption)
{
    auto group = std::make_unique<TFunctionGroup>();
    group->Name = name;
    group->Caption = caption;
    FItems.push_back(std::move(group));
    return FItems.back().get();
}

TFunctionGroup *TFunctionGroups::Find(const QString &name) const
{
    for (const auto &group : FItems)
        if (group->Name == name)
            return group.get();
    return nullptr;
}
