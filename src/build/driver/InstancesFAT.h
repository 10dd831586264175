#pragma once

#include "model/pou/DataBlockLayout.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class TBuildResult;
class TCompiler;
class TController;
class TIECFunctionBlockInstance;
class TPouInstancesInfo;
class TPOU;
class TTask;

// One compiled copy of a user function or function block: its own data
// block, code file and header file, named in the code by its index in the
// table.
struct TInstanceFat {
    TPOU *FPou = nullptr;
    int FFatIndex = 0;
    QString FBinCodeFileName;
    QString FBinHeaderFileName;
    TDataBlockLayout FDataBlock;
    uint32_t FFatHeaderAddress = 0;
    // Functions: the preemptive task served, nullptr for the shared copy.
    TTask *FTask = nullptr;
    // Function blocks: the declared instance.
    QString FInstanceName;
    QString FGuid;
};

// A table of instances and their headers: the function instances or the
// function-block instances. The table lists the image addresses of the
// headers; each header is followed by the instance's code.
class TInstancesFAT {
public:
    virtual ~TInstancesFAT() = default;

    uint32_t FInitialAddress = 0;
    uint32_t FTotalSize = 0;
    QString FFileName;

    // Lays out the table at `address`; `dataBlockAddress` advances past the
    // instances' data blocks. No instance: the address is -1 and no file.
    void Build(TController *controller, uint32_t address, TCompiler &compiler, uint32_t &dataBlockAddress);
    virtual void MakeLists() = 0;
    void Clear() { FList.clear(); }
    int Count() const { return int(FList.size()); }
    TInstanceFat *Item(int index) const { return FList.at(size_t(index)).get(); }

protected:
    explicit TInstancesFAT(TController *controller) : FController(controller) {}

    virtual const char *FileSuffix() const = 0;
    virtual bool IsFunctionBlock() const = 0;
    virtual QString Scope(const TInstanceFat &instance) const = 0;
    virtual void CreateInstanceInfo(const TInstanceFat &instance, TPouInstancesInfo &instances) = 0;
    // Tells the build the table index of every declared instance the
    // table holds a copy for.
    virtual void NumberInstances(TBuildResult &) const {}
    TInstanceFat *Append(TPOU *pou);

    TController *FController;
    std::vector<std::unique_ptr<TInstanceFat>> FList;

private:
    bool CompilePous(TCompiler &compiler);
    void CompileHeader(TInstanceFat &instance, TBuildResult &result);
    void ListInstanceVariables(const TInstanceFat &instance, TBuildResult &result);

    uint32_t FDataBlockAddress = 0;
};

// One instance of each used user function per preemptive task whose
// programs use it, and one shared by the other programs.
class TFunctionsFAT : public TInstancesFAT {
public:
    explicit TFunctionsFAT(TController *controller) : TInstancesFAT(controller) {}
    void MakeLists() override;
    // A non-preemptive task counts as none; the name compares exactly.
    TInstanceFat *FindFunctionTask(const TTask *task, const QString &functionName) const;

protected:
    const char *FileSuffix() const override { return "functions_fat.bin"; }
    bool IsFunctionBlock() const override { return false; }
    QString Scope(const TInstanceFat &instance) const override;
    void CreateInstanceInfo(const TInstanceFat &instance, TPouInstancesInfo &instances) override;
};

// One instance of a user function block for each instance a program
// declares.
class TFBsFat : public TInstancesFAT {
public:
    explicit TFBsFat(TController *controller) : TInstancesFAT(controller) {}
    void MakeLists() override;

protected:
    const char *FileSuffix() const override { return "functionBlocks_fat.bin"; }
    bool IsFunctionBlock() const override { return true; }
    QString Scope(const TInstanceFat &instance) const override;
    void CreateInstanceInfo(const TInstanceFat &instance, TPouInstancesInfo &instances) override;
    void NumberInstances(TBuildResult &result) const override;

private:
    // The declared instance of each copy, by table index.
    std::vector<const TIECFunctionBlockInstance *> FDeclared;
};
