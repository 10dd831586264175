#pragma once

#include "build/result/ILText.h"
#include "build/result/LinkList.h"
#include "build/result/PouInstanceInfo.h"
#include "build/result/SpecialClaims.h"
#include "build/result/VarsInstanceDesc.h"
#include "model/globals/UnnamedVariables.h"
#include "model/pou/DataBlockLayout.h"
#include "model/recipes/RecipeHandshake.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class TBackgroundWriter;
class TIECFunctionBlockInstance;
class TIECReference;
class TPOU;

// A deferred 16-bit patch of a built file: the word written now and the
// one the download writes over it when the recognised hardware is a CPU
// with a one-slot chassis on its bus.
struct TAuxBinModifier {
    int offset = 0;
    uint16_t wordSaved = 0;
    uint16_t wordOption = 0;
    QString fileName;
};

// A configuration file the build made for a configurable device, as the
// download sends it to the module: the module's address and kind byte, and
// its model for the status lines.
struct TSlaveFile {
    int DeviceClass = 0;
    QString Model;
    uint8_t SlaveId = 0;
    uint8_t VarType = 0;
    QString FileName;
};

// What one compile of a POU made: its instruction-list text, its code with
// the link information of its labels, jumps and calls, and the locals it
// saw used; a program or an instance adds its header and its place in the
// image. The stages hand these on in memory.
class TCompiledPou {
public:
    // The instruction-list text; whether the last compile made it.
    const TILText &Il() const { return FIl; }
    bool HasIl() const { return FHasIl; }
    void SetIl(TILText text);
    // The code and the places in it the linker knows of; whether the last
    // compile assembled it.
    const QByteArray &Code() const { return FCode; }
    const TLinkList &Links() const { return FLinks; }
    bool HasCode() const { return FHasCode; }
    void SetCode(QByteArray code, TLinkList links);
    const QByteArray &Header() const { return FHeader; }
    void SetHeader(QByteArray header) { FHeader = std::move(header); }
    int CodeSize() const { return int(FCode.size()); }
    int HeaderSize() const { return int(FHeader.size()); }

    // The image address of the header; the code follows it.
    uint32_t HeaderAddress() const { return FHeaderAddress; }
    uint32_t CodeAddress() const { return FHeaderAddress + uint32_t(FHeader.size()); }
    void PlaceAt(uint32_t headerAddress) { FHeaderAddress = headerAddress; }
    // A program's data block as the build placed it (an instance's is in
    // its table).
    const TDataBlockLayout &DataBlock() const { return FDataBlock; }
    void SetDataBlock(TDataBlockLayout block) { FDataBlock = std::move(block); }

    // The locals the code reads or writes, and those a call wrote as an
    // output (the compiler's warnings use both).
    std::vector<TIECReference *> &UsedLocals() { return FUsedLocals; }
    const std::vector<TIECReference *> &UsedLocals() const { return FUsedLocals; }
    std::vector<TIECReference *> &LocalOutputs() { return FLocalOutputs; }
    // Forgets the text and links of an earlier compile; its code (and
    // so its size) and its uses stay until replaced.
    void StartCompile();

private:
    bool FHasIl = false;
    bool FHasCode = false;
    TILText FIl;
    QByteArray FCode;
    TLinkList FLinks;
    QByteArray FHeader;
    uint32_t FHeaderAddress = 0;
    TDataBlockLayout FDataBlock;
    std::vector<TIECReference *> FUsedLocals;
    std::vector<TIECReference *> FLocalOutputs;
};

// The files a build names, in the order they were made: a file made again
// replaces its bytes, and each is written once, when the build ends, or as
// it is made once WriteAsMade was asked.
class TBuildOutputs {
public:
    TBuildOutputs();
    ~TBuildOutputs();
    TBuildOutputs(const TBuildOutputs &) = delete;
    TBuildOutputs &operator=(const TBuildOutputs &) = delete;

    // From now on the disk follows the outputs while the build goes on, on
    // a thread of its own when `threaded`: first the old files of
    // `clearedFolder` go, then each file goes as it is made (again only
    // when its bytes changed) or taken back. WriteAll waits for it.
    void WriteAsMade(const QString &clearedFolder, bool threaded);
    // Returns once the disk holds what was asked so far.
    void WaitWritten();

    void Put(const QString &fileName, QByteArray bytes);
    // Text outputs: Windows-1252, CR LF after every line.
    void PutLines(const QString &fileName, const QStringList &lines);
    void Remove(const QString &fileName);
    // The bytes made for that file; nullptr when none.
    const QByteArray *Find(const QString &fileName) const;
    // Writes every file not written yet; raises K7Exception naming a file
    // that cannot be written.
    void WriteAll();

private:
    struct TFile {
        QString Name;
        QByteArray Bytes;
        bool Written = false;
        bool Removed = false;
    };

    std::vector<TFile> FFiles;
    QHash<QString, size_t> FIndex;
    std::unique_ptr<TBackgroundWriter> FWriter;
};

// What a build computes about a controller and its POUs: each POU's last
// compile, the global variables the code uses, the data memory the locals
// reach, where every program and instance was placed, the variables the
// online inspectors list, the CPU functions and the recipe handshake the
// code claims, the counters
// of the system block instances, the image's length and checksum, and the
// files it names. The builder fills it; the linker and the image assembler
// read it, and the controller keeps its last whole build for the download
// and the online views.
class TBuildResult {
public:
    // Positions of the system function-block instance counters.
    static constexpr int FBCounterCount = 64;

    // The POU's own compile (a program's is the one the image holds).
    TCompiledPou &Pou(const TPOU *pou);
    const TCompiledPou *FindPou(const TPOU *pou) const;

    std::vector<TIECReference *> &UsedGlobals() { return FUsedGlobals; }
    // The variables the build answered direct addresses with that no
    // declaration names; they live as long as the result that uses them.
    TUnnamedVariables &UnnamedGlobals() { return FUnnamedGlobals; }

    // The highest data-memory address the compiled locals reach: a local
    // past it raises it to the local's end.
    uint32_t LastAllocatedAddress() const { return FLastAllocatedAddress; }
    void NoteLocal(uint32_t address, uint32_t size);

    // The image's length before the operator panel's section, and that
    // section's size; set by the image assembly.
    int ImageSize() const { return FImageSize; }
    int PanelSize() const { return FPanelSize; }
    void SetImageSizes(int image, int panel);

    // The checksum of the assembled image; 0 until the image is made.
    uint32_t ImageChecksum() const { return FImageChecksum; }
    void SetImageChecksum(uint32_t crc) { FImageChecksum = crc; }

    // Where the programs and the instances of functions and function
    // blocks were placed.
    TPouInstancesInfo &Instances() { return FInstances; }
    const TPouInstancesInfo &Instances() const { return FInstances; }
    // The used-boolean list (the variables forcing can reach) and the
    // locals of every program and instance, for the online inspectors.
    TVarsInstanceDesc &UsedBooleans() { return FUsedBooleans; }
    const TVarsInstanceDesc &UsedBooleans() const { return FUsedBooleans; }
    TVarsInstanceDesc &Locals() { return FLocals; }
    const TVarsInstanceDesc &Locals() const { return FLocals; }

    TSpecialClaims &Claims() { return FClaims; }
    const TSpecialClaims &Claims() const { return FClaims; }
    // The recipe function as the program's recipe block switched it on.
    TRecipeHandshake &Recipes() { return FRecipes; }

    // The highest instance index met per maximum id of a system block; an
    // id outside 0..63 reads 0 and raises K7Exception when written.
    int FBCounter(int id) const;
    void SetFBCounter(int id, int value);

    // The table index of a declared instance of a user function block; 0
    // for one not placed (yet).
    int FatIndex(const TIECFunctionBlockInstance *instance) const;
    void SetFatIndex(const TIECFunctionBlockInstance *instance, int index) { FFatIndexes[instance] = index; }

    // The index the code gives a system function-block instance: the one
    // the build numbered for the copy of the block compiled last, else
    // `own`.
    int InstanceIndex(const TIECFunctionBlockInstance &instance, int own) const;
    void SetInstanceIndex(const TIECFunctionBlockInstance *instance, int index) { FInstanceIndexes[instance] = index; }

    TBuildOutputs &Outputs() { return FOutputs; }
    const TBuildOutputs &Outputs() const { return FOutputs; }

    // The deferred patches of the built files, kept for the download.
    const std::vector<TAuxBinModifier> &BinModifiers() const { return FBinModifiers; }
    void AddBinModifier(TAuxBinModifier modifier) { FBinModifiers.push_back(std::move(modifier)); }

    // The configuration file the build made for a communication module
    // (its access-path or CANopen binary, among the outputs); empty when
    // none.
    QString ModuleConfiguration(int deviceId) const { return FModuleConfigurations.value(deviceId); }
    void SetModuleConfiguration(int deviceId, const QString &fileName) { FModuleConfigurations[deviceId] = fileName; }

    // The first file of every configurable device of the access path, in
    // its order (the CPU's among them), for the download.
    const std::vector<TSlaveFile> &SlaveFiles() const { return FSlaveFiles; }
    void AddSlaveFile(TSlaveFile file) { FSlaveFiles.push_back(std::move(file)); }

    // Where the image assembly placed a built file; -1 when it did not.
    qint64 ImagePlacement(const QString &fileName) const { return FImagePlacements.value(fileName, -1); }
    void SetImagePlacement(const QString &fileName, uint32_t address) { FImagePlacements[fileName] = address; }

private:
    std::map<const TPOU *, std::unique_ptr<TCompiledPou>> FPous;
    std::vector<TIECReference *> FUsedGlobals;
    TUnnamedVariables FUnnamedGlobals;
    uint32_t FLastAllocatedAddress = 0;
    int FImageSize = 0;
    int FPanelSize = 0;
    uint32_t FImageChecksum = 0;
    TPouInstancesInfo FInstances;
    TVarsInstanceDesc FUsedBooleans;
    TVarsInstanceDesc FLocals;
    TSpecialClaims FClaims;
    TRecipeHandshake FRecipes;
    std::array<int, FBCounterCount> FFBCounters{};
    std::map<const TIECFunctionBlockInstance *, int> FFatIndexes;
    std::map<const TIECFunctionBlockInstance *, int> FInstanceIndexes;
    TBuildOutputs FOutputs;
    std::vector<TAuxBinModifier> FBinModifiers;
    QHash<int, QString> FModuleConfigurations;
    std::vector<TSlaveFile> FSlaveFiles;
    QHash<QString, qint64> FImagePlacements;
};

// The index the code gives the instance: the one the build numbered (see
// TBuildResult::InstanceIndex), else the instance's own.
int InstanceIndexIn(const TBuildResult &build, const TIECFunctionBlockInstance &instance);

// The POU's parameters and locals where the build placed it last (a
// program's block, a function's or block's last instance), laid out from
// the declarations as they are now so that a local declared since is found
// too; empty, every reference answering its own address, when the build
// (or nullptr) placed none.
TDataBlockLayout LastPlacedDataBlock(const TBuildResult *build, const TPOU &pou);
