#pragma once

#include <algorithm>
#include <memory>
#include <vector>

// Removes and frees the member of an owning list; nothing when absent.
template <typename T> void EraseOwned(std::vector<std::unique_ptr<T>> &list, const T *member)
{
    const auto found = std::find_if(list.begin(), list.end(),
                                    [member](const std::unique_ptr<T> &owned) { return owned.get() == member; });
    if (found != list.end())
        list.erase(found);
}
