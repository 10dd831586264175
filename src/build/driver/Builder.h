#pragma once

#include "build/accesspath/AccessPathBuilder.h"
#include "build/compiler/Compiler.h"
#include "build/driver/FileSystemBuilder.h"
#include "build/driver/InstancesFAT.h"
#include "build/driver/MainFAT.h"
#include "build/driver/PousFAT.h"
#include "build/hardware/HardwareFAT.h"
#include "build/result/BuildResult.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class TController;
class TPOU;
class TRung;
class TTask;

// Builds one controller into the files of its project's `bin` folder and
// decides the image address of every section. A fresh builder serves one
// build; its result holds what the stages made, handed on in memory, and
// the files it names are written once, when the build ends. The image
// assembly that follows a whole build reads the plan and the result from
// it.
class TBuilder {
public:
    TController *FController = nullptr;
    TCompiler FCompiler;
    TMainFAT FMainFAT;
    TPousFAT FPousFAT;
    TFunctionsFAT FFunctionsFAT{nullptr};
    TFBsFat FFbsFat{nullptr};
    THardwareFAT FHardwareFAT;
    TFileSystemBuilder FFileSystemBuilder;
    uint32_t FDataBlockAddress = 0;
    uint32_t FLastResourceAddress = 0;
    uint32_t FUserAreaInfoSize = 0;
    uint32_t FGlobalsInitSize = 0;
    int FFileSystemTableSize = 0;

    // The whole build; true when it reached its end without an error.
    bool Build(TController *controller);
    // Compiles one POU (the Compile command).
    bool Build(TController *controller, TPOU *pou);
    // Checks one rung of a POU (the ladder editor's rung check).
    bool Build(TController *controller, TPOU *pou, const TRung *rung);

    TBuildResult &Result() { return *FResult; }
    const TBuildResult &Result() const { return *FResult; }

    // Whether data memory up to that address (exclusive end or last used
    // byte + 1) stays within the 16-bit addresses of the code.
    static bool LocalVariablesFit(uint32_t lastAllocated) { return lastAllocated <= 0xFFFF; }
    // The chip-select word that addresses the module of a rack slot
    // (1 to 32) when its firmware is written; none for another slot.
    static std::optional<uint16_t> Get8250CS(int slot);

    bool CompilePous();
    bool LinkEditFunctions();
    bool LinkEditFunctionBlocks();
    bool LinkEditPrograms();
    // The task of the program that declares a function-block instance.
    TTask *FindTaskAssociation(const TInstanceFat &fbFat) const;
    // Patches the code the build made for that file at the POU's links
    // and puts it back among the outputs.
    bool LinkEditPou(const QString &codeFileName, TPOU *pou, TTask *task);
    int InitializeGlobals();
    void AddDataBlockBool();
    void AddIOBool();
    void AdjustUsedBoolean();
    void MakeMainFAT();
    int GetWatchdogTime() const;
    int GetWarnDiffHardware() const;
    // The 64-byte project name block and the used-boolean table.
    QByteArray ProjectNameBlock() const;
    QByteArray UsedBooleanTable() const;

    // The configurable devices of the access path and their files.
    const TAccessPathBuilder &AccessPathBuilder() const { return FAccessPathBuilder; }
    // The CPU port file placed as master A (0) or B (1); empty when none.
    const QString &MasterFile(int master) const { return FMasterFiles[master]; }

    QString BinFile(const QString &name) const;
    QString UserAreaInfoFileName() const { return BinFile(QStringLiteral("global_db_user_info.bin")); }
    QString FileSystemTableFileName() const { return BinFile(QStringLiteral("fst.bin")); }
    QString HMIFileName() const;
    // The operator-panel binary's place: the first multiple of 64 KB past
    // the planned image's end.
    uint32_t PanelAddress() const;

private:
    // The POU's data block at the next free data address, which moves past
    // it.
    TDataBlockLayout PlaceDataBlock(TPOU *pou);
    // The word a link fills in and its width in bytes (0: nothing to fill
    // in); false, logged, when what it names is not there.
    bool ResolveLink(const TLinkEntry &link, const TLinkList &links, TPOU *pou, TTask *task, int &width,
                     uint32_t &value);
    bool RunBuild();
    void StartSingleBuild(TController *controller);
    // Writes the outputs made so far; a failure is an error line.
    bool WriteOutputs();
    // Runs a step; an exception becomes an error line and false.
    bool Guarded(const std::function<void()> &step);
    void Progress(const QString &context, const char *text);
    // Places a section of `size` bytes at the cursor; its address.
    uint32_t Place(uint32_t size);
    void ResetBuildState();
    void BuildUserAreaInfo();
    void BuildFileSystemTable();
    // The OPC tag file; false when an item is invalid (each is logged).
    bool BuildOPCTags();
    bool BuildPanel();
    // Places the CPU's port files as masters A and B.
    void PlaceMasters();
    void LogPouLine(const QString &text);

    uint32_t FCursor = 0;
    TAccessPathBuilder FAccessPathBuilder;
    QString FMasterFiles[2];
    const TInstanceFat *FCurrentFBFat = nullptr;
    // A whole build hands it to its controller as the last build.
    std::shared_ptr<TBuildResult> FResult = std::make_shared<TBuildResult>();
};
