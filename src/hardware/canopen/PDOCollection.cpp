/*
 * Owns a node's receive and transmit PDOs in two separate lists that share the same helpers for
 * appending and searching. Pointers handed out stay owned by the collection and end with Clear or
 * its destruction.
 */
#include "hardware/canopen/PDOCollection.h"

namespace {

TPDO *Append(std::vector<std::unique_ptr<TPDO>> &list, const QString &name, int index)
{
    // Each PDO has its own allocation, so earlier pointers survive when the list grows.
    list.push_back(std::make_unique<TPDO>(name, index));
    return list.back().get();
}

TPDO *FindByIndex(const std::vector<std::unique_ptr<TPDO>> &list, int index)
{
    for (const auto &pdo : list)
        if (pdo->Index == index)
            return pdo.get();
    return nullptr;
}

} // namespace

TPDO *TPDOCollection::AddPdoRec(const QString &name, int index)
{
    return Append(FReceive, name, index);
}

TPDO *TPDOCollection::AddPdoSend(const QString &name, int index)
{
    return Append(FSend, name, index);
}

TPDO *TPDOCollection::FindReceivePDO(int index) const
{
    return FindByIndex(FReceive, index);
}

TPDO *TPDOCollection::FindSendPDO(int index) const
{
    return FindByIndex(FSend, index);
}

void TPDOCollection::Clear()
{
    FReceive.clear();
    FSend.clear();
}

std::unique_ptr<TPDOCollection> TPDOCollection::Clone() const
{
    auto copy = std::make_unique<TPDOCollection>();
    copy->MaxReceive = MaxReceive;
    copy->MaxSend = MaxSend;
    // CopyFrom duplicates the mappings too, so the clone can be edited or dropped without touching
    // this collection.
    for (const auto &pdo : FReceive)
        copy->AddPdoRec(pdo->Name, pdo->Index)->CopyFrom(*pdo);
    for (const auto &pdo : FSend)
        copy->AddPdoSend(pdo->Name, pdo->Index)->CopyFrom(*pdo);
    return copy;
}
