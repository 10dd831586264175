#pragma once

#include <QString>
#include <QtGlobal>

class TIECReference;
class TPOU;

// What a window tells the supervision thread about the variable a request
// is for. The address of the variable's byte in the controller's RAM is the
// key of every queue.
class TOnlineVariable {
public:
    QString Name;                             // as the user gave it
    const TIECReference *Reference = nullptr; // the variable
    quint16 Address = 0;
    QString Location;          // where the variable lives, as the lists show it
    const TPOU *Pou = nullptr; // the POU of a local variable; nullptr for a global one
    int InstanceIndex = -1;    // FAT index of the function block instance; -1 for none
};

#include <memory>
#include <vector>

// The first request of a queue for that address, or nullptr.
template <typename TEntry> TEntry *FindByAddress(const std::vector<std::unique_ptr<TEntry>> &items, quint16 address)
{
    for (const auto &entry : items)
        if (entry->Address == address)
            return entry.get();
    return nullptr;
}

// The request of a queue for the variable's address; a new one, filled from
// the variable, is appended when there is none.
template <typename TEntry>
TEntry *FindOrAppend(std::vector<std::unique_ptr<TEntry>> &items, const TOnlineVariable &variable)
{
    if (TEntry *entry = FindByAddress(items, variable.Address))
        return entry;
    auto created = std::make_unique<TEntry>();
    static_cast<TOnlineVariable &>(*created) = variable;
    items.push_back(std::move(created));
    return items.back().get();
}
