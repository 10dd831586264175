#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class TDataBlockLayout;
class TPOU;
class TTask;

// Where the last build placed one instance of a program, function or
// function block.
class TPouInstanceInfo {
public:
    TPOU *pou = nullptr;
    int fatIndex = 0;
    uint16_t dbAddress = 0;
    int dbSize = 0;
    QString instanceName;
    QString strId;
    TTask *task = nullptr;
    QString guid;

    // The data block placed for it, the POU's names and GUID; no task, FAT
    // index 0.
    void CopyDataFromPou(TPOU *source, const TDataBlockLayout &block);
};

// The programs and instances a build placed in its image.
class TPouInstancesInfo {
public:
    TPouInstanceInfo *Add();
    TPouInstanceInfo *GetItem(int index) const { return FItems.at(size_t(index)).get(); }
    int Count() const { return int(FItems.size()); }
    void Clear() { FItems.clear(); }

    bool ExistsInstance(const TPOU *pou) const;
    // Exactly that GUID text.
    TPouInstanceInfo *Find(const QString &guid) const;
    // A task of nullptr finds the record placed without a task.
    TPouInstanceInfo *Find(const TPOU *pou, const TTask *task) const;
    TPouInstanceInfo *Find(const TPOU *pou, int fatIndex) const;
    // The data-block addresses of the POU's instances, in placement order.
    std::vector<uint32_t> DataBlocksOf(const TPOU *pou) const;

private:
    std::vector<std::unique_ptr<TPouInstanceInfo>> FItems;
};
