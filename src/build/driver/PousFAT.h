#pragma once

#include <QString>
#include <cstdint>
#include <vector>

class TBuildResult;
class TController;
class TDataBlockLayout;
class TIECReferences;
class TPOU;
class TTask;

// One entry of the programs table.
struct TPouFAT {
    TPOU *POU = nullptr;
    TTask *Task = nullptr;
    uint32_t InitialAddress = 0;
};

// The programs table: the image addresses of every program header, grouped
// by the kind of task that runs the program, followed in the image by each
// header and its code. Also makes the program headers.
class TPousFAT {
public:
    std::vector<TPouFAT> FNonPreemptivePous;
    std::vector<TPouFAT> FPreemptiveTimePous;
    std::vector<TPouFAT> FPreemptiveEventPous;
    uint32_t FInitialAddress = 0;
    uint32_t FTotalSize = 0;
    QString FFileName;

    // Places the programs that `result` holds compiled and puts the table
    // and their headers among its outputs.
    void Build(TController *controller, uint32_t address, TBuildResult &result);
    void MakeTasksLists();
    // Every entry of the three lists, in table order.
    std::vector<const TPouFAT *> Entries() const;

private:
    TController *FController = nullptr;
};

// Makes a program's header, in `result` and among its outputs.
void BuildProgramHeader(TController *controller, TPOU *pou, TTask *task, TBuildResult &result);

// Offers the variables of a POU instance to the inspector's list and their
// BOOLs to the used-boolean list, under that scope, each at the address
// the instance's data block gives it.
void ListVarsInstanceDesc(TBuildResult &result, const TIECReferences *variables, const QString &scope,
                          const TDataBlockLayout &block);
