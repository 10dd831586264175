/*
 * Keeps what a build makes in memory and gets its files to disk. StartCompile resets a POU's
 * entry, and SetIl and SetCode refill it. Until WriteAsMade is called, files put here stay in
 * memory and WriteAll writes them; from then on Put and Remove pass changes to the background
 * writer, which WriteAll finishes and drops. The Written and Removed flags of each file carry that
 * state between the calls.
 */
#include "build/result/BuildResult.h"

#include "build/driver/BackgroundWriter.h"
#include "build/driver/BinWriter.h"
#include "model/pou/IECFunctionBlockInstance.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

void TCompiledPou::SetIl(TILText text)
{
    FIl = std::move(text);
    FHasIl = true;
}

void TCompiledPou::SetCode(QByteArray code, TLinkList links)
{
    FCode = std::move(code);
    FLinks = std::move(links);
    FHasCode = true;
}

// Code() keeps its old bytes here, so HasCode, not a filled Code(), tells whether they belong to
// the current compile.
void TCompiledPou::StartCompile()
{
    FHasIl = false;
    FHasCode = false;
    FIl.Clear();
    FLinks.clear();
}

TBuildOutputs::TBuildOutputs() = default;

// Defined here, where TBackgroundWriter is complete: the header only declares it, and unique_ptr
// needs the full type to delete it.
TBuildOutputs::~TBuildOutputs() = default;

void TBuildOutputs::WriteAsMade(const QString &clearedFolder, bool threaded)
{
    FWriter = std::make_unique<TBackgroundWriter>(threaded);
    // Asked for before the writes below; the other way round, the clearing could take away files
    // just written.
    FWriter->Clear(clearedFolder);
    for (TFile &file : FFiles)
        if (!file.Written && !file.Removed) {
            FWriter->Write(file.Name, file.Bytes);
            file.Written = true;
        }
}

void TBuildOutputs::WaitWritten()
{
    if (FWriter)
        FWriter->Wait();
}

void TBuildOutputs::Put(const QString &fileName, QByteArray bytes)
{
    const auto it = FIndex.constFind(fileName);
    if (it == FIndex.constEnd()) {
        // The index holds positions, not pointers, as FFiles may move its elements when it grows.
        FIndex.insert(fileName, FFiles.size());
        FFiles.push_back({fileName, std::move(bytes)});
        if (FWriter) {
            FWriter->Write(fileName, FFiles.back().Bytes);
            FFiles.back().Written = true;
        }
        return;
    }
    TFile &file = FFiles[*it];
    // The disk holds these bytes already.
    if (FWriter && file.Written && !file.Removed && file.Bytes == bytes)
        return;
    file.Bytes = std::move(bytes);
    file.Written = false;
    file.Removed = false;
    if (FWriter) {
        FWriter->Write(fileName, file.Bytes);
        file.Written = true;
    }
}

void TBuildOutputs::PutLines(const QString &fileName, const QStringList &lines)
{
    Put(fileName, TextLinesBytes(lines));
}

void TBuildOutputs::Remove(const QString &fileName)
{
    const auto it = FIndex.constFind(fileName);
    if (it == FIndex.constEnd())
        return;
    TFile &file = FFiles[*it];
    // Written as it was made: the disk loses it again.
    if (FWriter && file.Written && !file.Removed)
        FWriter->Remove(fileName);
    // The entry stays in FFiles so that the positions in FIndex remain right; Find and WriteAll
    // pass over it by this flag, and a later Put revives it in its old place.
    file.Removed = true;
    file.Bytes.clear();
}

const QByteArray *TBuildOutputs::Find(const QString &fileName) const
{
    const auto it = FIndex.constFind(fileName);
    return it == FIndex.constEnd() || FFiles[*it].Removed ? nullptr : &FFiles[*it].Bytes;
}

void TBuildOutputs::WriteAll()
{
    if (FWriter) {
        QString failure;
        // Files handed to the writer are already marked Written, so after a good Finish the loop
        // below finds nothing left to write.
        const bool written = FWriter->Finish(failure);
        FWriter.reset();
        if (!written)
            throw K7Exception(failure);
    }
    QString madeFolder;
    for (TFile &file : FFiles)
        if (!file.Written && !file.Removed) {
            WriteBinFile(file.Name, file.Bytes, &madeFolder);
            file.Written = true;
        }
}

TCompiledPou &TBuildResult::Pou(const TPOU *pou)
{
    std::unique_ptr<TCompiledPou> &entry = FPous[pou];
    // Makes an empty entry the first time a POU is asked for, where FindPou answers nullptr.
    if (!entry)
        entry = std::make_unique<TCompiledPou>();
    return *entry;
}

const TCompiledPou *TBuildResult::FindPou(const TPOU *pou) const
{
    const auto it = FPous.find(pou);
    return it == FPous.end() ? nullptr : it->second.get();
}

void TBuildResult::NoteLocal(uint32_t address, uint32_t size)
{
    if (address > FLastAllocatedAddress)
        FLastAllocatedAddress = address + size;
}

void TBuildResult::SetImageSizes(int image, int panel)
{
    FImageSize = image;
    FPanelSize = panel;
}

int TBuildResult::FBCounter(int id) const
{
    return id >= 0 && id < FBCounterCount ? FFBCounters[size_t(id)] : 0;
}

void TBuildResult::SetFBCounter(int id, int value)
{
    // Id 64 raises here, naming the range 0 to 63, while FBCounter(64) answers 0.
    if (id < 0 || id >= FBCounterCount)
        throw K7Exception(Format(_("Function block id %d is out of range (0 to %d)"), {id, FBCounterCount - 1}));
    FFBCounters[size_t(id)] = value;
}

int TBuildResult::FatIndex(const TIECFunctionBlockInstance *instance) const
{
    const auto found = FFatIndexes.find(instance);
    return found == FFatIndexes.end() ? 0 : found->second;
}

int TBuildResult::InstanceIndex(const TIECFunctionBlockInstance &instance, int own) const
{
    const auto found = FInstanceIndexes.find(&instance);
    return found != FInstanceIndexes.end() ? found->second : own;
}

int InstanceIndexIn(const TBuildResult &build, const TIECFunctionBlockInstance &instance)
{
    return build.InstanceIndex(instance, instance.InstanceIndex);
}

TDataBlockLayout LastPlacedDataBlock(const TBuildResult *build, const TPOU &pou)
{
    // A null build takes the same way as a POU without blocks; of blocks 0x100 and 0x180, in that
    // order, 0x180 is used.
    const std::vector<uint32_t> blocks = build ? build->Instances().DataBlocksOf(&pou) : std::vector<uint32_t>();
    return blocks.empty() ? TDataBlockLayout() : TDataBlockLayout(pou, blocks.back());
}
