/*
 * Keeps the records of placed instances in a list and finds them by linear search. Add appends an
 * empty record owned by the list, which the caller fills, for instance with CopyDataFromPou. The
 * Find overloads return the first match in placement order, or nullptr. Each record is its own
 * heap object, so pointers to it survive later calls of Add but not Clear.
 */
#include "build/result/PouInstanceInfo.h"

#include "model/pou/DataBlockLayout.h"
#include "model/pou/POU.h"

#include <functional>

void TPouInstanceInfo::CopyDataFromPou(TPOU *source, const TDataBlockLayout &block)
{
    pou = source;
    fatIndex = 0;
    // Only the low 16 bits are kept: 0x12345 would be stored as 0x2345.
    dbAddress = uint16_t(block.DataBlockAddress() & 0xFFFF);
    dbSize = int(block.DataBlockSize());
    instanceName = source->Name();
    strId = source->Name();
    // Until a task is set, Find with a null task matches this record.
    task = nullptr;
    guid = source->Guid();
}

TPouInstanceInfo *TPouInstancesInfo::Add()
{
    FItems.push_back(std::make_unique<TPouInstanceInfo>());
    return FItems.back().get();
}

namespace {

TPouInstanceInfo *FindFirst(const std::vector<std::unique_ptr<TPouInstanceInfo>> &items,
                            const std::function<bool(const TPouInstanceInfo &)> &matches)
{
    for (const auto &item : items)
        if (matches(*item))
            return item.get();
    return nullptr;
}

} // namespace

bool TPouInstancesInfo::ExistsInstance(const TPOU *pou) const
{
    return FindFirst(FItems, [pou](const TPouInstanceInfo &i) { return i.pou == pou; }) != nullptr;
}

TPouInstanceInfo *TPouInstancesInfo::Find(const QString &guid) const
{
    return FindFirst(FItems, [&guid](const TPouInstanceInfo &i) { return i.guid == guid; });
}

TPouInstanceInfo *TPouInstancesInfo::Find(const TPOU *pou, const TTask *task) const
{
    return FindFirst(FItems, [pou, task](const TPouInstanceInfo &i) { return i.pou == pou && i.task == task; });
}

TPouInstanceInfo *TPouInstancesInfo::Find(const TPOU *pou, int fatIndex) const
{
    return FindFirst(FItems,
                     [pou, fatIndex](const TPouInstanceInfo &i) { return i.pou == pou && i.fatIndex == fatIndex; });
}

std::vector<uint32_t> TPouInstancesInfo::DataBlocksOf(const TPOU *pou) const
{
    std::vector<uint32_t> blocks;
    for (const auto &item : FItems)
        if (item->pou == pou)
            blocks.push_back(item->dbAddress);
    return blocks;
}
