#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

// A collection that owns its items: add, count, indexed access, find,
// delete and iteration over plain pointers. Items keep their addresses for
// as long as they are in the list.
template <typename T> class TOwningList {
    using TItems = std::vector<std::unique_ptr<T>>;

public:
    class const_iterator {
    public:
        explicit const_iterator(typename TItems::const_iterator at) : FAt(at) {}
        T *operator*() const { return FAt->get(); }
        const_iterator &operator++()
        {
            ++FAt;
            return *this;
        }
        bool operator==(const const_iterator &other) const = default;

    private:
        typename TItems::const_iterator FAt;
    };

    T *Add(std::unique_ptr<T> item)
    {
        FItems.push_back(std::move(item));
        return FItems.back().get();
    }
    int Count() const { return int(FItems.size()); }
    // Throws std::out_of_range outside 0..Count()-1.
    T *Item(int index) const { return FItems.at(std::size_t(index)).get(); }
    T *operator[](int index) const { return Item(index); }
    // The position of the item, -1 when it is not in the list.
    int IndexOf(const T *item) const
    {
        for (std::size_t i = 0; i < FItems.size(); ++i)
            if (FItems[i].get() == item)
                return int(i);
        return -1;
    }
    // The first item the test accepts, or nullptr.
    template <typename Test> T *FindIf(Test test) const
    {
        for (const auto &item : FItems)
            if (test(*item))
                return item.get();
        return nullptr;
    }
    // Frees the item; one not in the list is ignored.
    void Delete(const T *item)
    {
        std::erase_if(FItems, [item](const auto &entry) { return entry.get() == item; });
    }
    void Clear() { FItems.clear(); }

    const_iterator begin() const { return const_iterator(FItems.begin()); }
    const_iterator end() const { return const_iterator(FItems.end()); }

private:
    TItems FItems;
};
