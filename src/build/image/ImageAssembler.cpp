/*
 * Builds the controller image by copying build outputs to the addresses that the builder's tables
 * planned. AssembleImage goes through the sections in turn; Output fetches the bytes of a file and
 * Place checks, copies and records them. FImage and FLength carry the state between the calls and
 * are reset at the start of each assembly. The tables and outputs must be complete beforehand,
 * since nothing is compiled or laid out here.
 */
#include "build/image/ImageAssembler.h"

#include "build/driver/BinWriter.h"
#include "build/driver/Builder.h"
#include "build/image/ImageFiles.h"
#include "build/image/ImageLayout.h"
#include "build/result/BuildResult.h"
#include "model/checksum/Crc32.h"
#include "model/pou/POU.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"

#include <QDir>
#include <algorithm>
#include <utility>

using namespace ImageLayout;

const QByteArray &TImageAssembler::Output(const QString &fileName) const
{
    const QByteArray *bytes = FBuilder.Result().Outputs().Find(fileName);
    if (!bytes)
        throw K7Exception(Format(_("%s not found"), {QDir::toNativeSeparators(fileName)}));
    return *bytes;
}

void TImageAssembler::Place(uint32_t address, const QByteArray &bytes, const QString &source, qint64 planned)
{
    // A 64-bit sum keeps an address near the top of the 32-bit range from wrapping round and
    // passing the capacity test.
    const uint64_t end = uint64_t(address) + uint64_t(bytes.size());
    if (address == AbsentAddress || end > ImageCapacity || (planned >= 0 && bytes.size() > planned))
        throw K7Exception(Format(_("%s does not fit its place in the image."), {QDir::toNativeSeparators(source)}));
    // The image grows as its sections come, the room between them filled.
    if (end > uint64_t(FImage.size()))
        FImage.resize(qsizetype(end), char(FillByte));
    std::copy(bytes.begin(), bytes.end(), FImage.begin() + address);
    // This is the end of the section placed last, not the highest end so far, so the order of the
    // calls matters to whoever reads FLength.
    FLength = uint32_t(end);
    // ApplyBinModifiers looks this address up by file name to find where a patch lands in the
    // image.
    FBuilder.Result().SetImagePlacement(source, address);
}

void TImageAssembler::PlaceInstances(const TInstancesFAT &instances)
{
    // A table with no address or no output is passed over whole. Once it is placed, a missing
    // header or code file raises through Output.
    if (instances.FInitialAddress == AbsentAddress || !FBuilder.Result().Outputs().Find(instances.FFileName))
        return;
    Place(instances.FInitialAddress, Output(instances.FFileName), instances.FFileName);
    for (int i = 0; i < instances.Count(); ++i) {
        const TInstanceFat *instance = instances.Item(i);
        // The POU of each instance must already be in the build result, because its sizes limit
        // both parts.
        const TCompiledPou *compiled = FBuilder.Result().FindPou(instance->FPou);
        const QByteArray &header = Output(instance->FBinHeaderFileName);
        Place(instance->FFatHeaderAddress, header, instance->FBinHeaderFileName, compiled->HeaderSize());
        // The code follows the real end of the header, not its planned size: a 32-byte header at
        // 0x1000 puts the code at 0x1020.
        Place(instance->FFatHeaderAddress + uint32_t(header.size()), Output(instance->FBinCodeFileName),
              instance->FBinCodeFileName, compiled->CodeSize());
    }
}

QByteArray TImageAssembler::AssembleImage()
{
    // Only the room the image takes, not the controller's whole memory:
    // filling half a megabyte and copying the image out of it cost a build
    // more than placing every section.
    const TMainFAT &fat = FBuilder.FMainFAT;
    FImage = QByteArray();
    // This only reserves memory; the size stays 0, so Place still fills the gaps as it grows the
    // array.
    FImage.reserve(
        qsizetype(std::min<uint64_t>(uint64_t(fat.FFileSystemTableAddress) + FileSystemTableArea, ImageCapacity)));
    FLength = 0;
    TController *controller = FBuilder.FController;

    Place(0, fat.ToBytes(), QStringLiteral("main table"), MainTableSize);
    // The output is cut to the size of its area, so a longer file is shortened here instead of
    // being refused by Place.
    Place(fat.FUserAreaInfoAddress, Output(FBuilder.UserAreaInfoFileName()).left(int(UserAreaInfoSize)),
          FBuilder.UserAreaInfoFileName(), UserAreaInfoSize);

    const TPousFAT &programs = FBuilder.FPousFAT;
    Place(fat.FPousFATAddress, Output(programs.FFileName), programs.FFileName);
    for (const TPouFAT *entry : programs.Entries()) {
        const TCompiledPou *compiled = FBuilder.Result().FindPou(entry->POU);
        const QString headerName = entry->POU->BinHeaderFileName(), codeName = entry->POU->BinCodeFileName();
        const QByteArray &header = Output(headerName);
        Place(entry->InitialAddress, header, headerName, compiled->HeaderSize());
        Place(entry->InitialAddress + uint32_t(header.size()), Output(codeName), codeName, compiled->CodeSize());
    }

    for (const TInstancesFAT *instances : {static_cast<const TInstancesFAT *>(&FBuilder.FFunctionsFAT),
                                           static_cast<const TInstancesFAT *>(&FBuilder.FFbsFat)})
        PlaceInstances(*instances);

    const THardwareFAT &hardware = FBuilder.FHardwareFAT;
    Place(fat.FHardwareConfigurationFATAddress, Output(hardware.FFileName).left(int(hardware.FTotalSize)),
          hardware.FFileName, hardware.FTotalSize);
    const QString globals = controller->GlobalDBInitFileName();
    Place(fat.FGlobalsInitializationAddress, Output(globals), globals, FBuilder.FGlobalsInitSize);
    // A master with an address must have its output, or Output raises; the optional files in the
    // next loop are skipped when theirs is missing.
    for (const auto &[address, master] : {std::pair{fat.FMasterAAdress, 0}, std::pair{fat.FMasterBAdress, 1}})
        if (address != AbsentAddress)
            Place(address, Output(FBuilder.MasterFile(master)), FBuilder.MasterFile(master));
    for (const auto &[address, file] : {std::pair{fat.FRecipesAddress, controller->GetBinRecipesFileName()},
                                        std::pair{fat.FMotorolaAddress, controller->MotorolaFileName()},
                                        std::pair{fat.FCpuIOAddress, controller->CpuIOFileName()}})
        if (address != AbsentAddress && FBuilder.Result().Outputs().Find(file))
            Place(address, Output(file), file);
    Place(fat.FProjectNameAddress, FBuilder.ProjectNameBlock(), QStringLiteral("project name"), ProjectNameSize);
    Place(fat.FUsedBooleanAddress, FBuilder.UsedBooleanTable(), QStringLiteral("used booleans"));
    const QString fst = FBuilder.FileSystemTableFileName();
    Place(fat.FFileSystemTableAddress, Output(fst).left(FBuilder.FFileSystemTableSize), fst, FileSystemTableArea);
    // The file system table counts with its whole area even when its bytes are fewer, so the
    // length is set by hand after Place.
    FLength = fat.FFileSystemTableAddress + FileSystemTableArea;
    // Taken before the panel is placed, so the user part and the panel are reported as separate
    // sizes.
    const uint32_t userLength = FLength;
    const QByteArray *panel = FBuilder.Result().Outputs().Find(FBuilder.HMIFileName());
    const bool placed = panel && fat.FHMIAddress != AbsentAddress;
    if (placed)
        Place(fat.FHMIAddress, *panel, FBuilder.HMIFileName());
    FBuilder.Result().SetImageSizes(int(userLength), placed ? int(panel->size()) : 0);
    // Without a panel, this pads the image to the end of the file system table's area.
    FImage.resize(qsizetype(std::min(FLength, ImageCapacity)), char(FillByte));
    // Moving hands the bytes over without a copy; the member is given a new array at the next
    // assembly.
    return std::move(FImage);
}

void TImageAssembler::SaveImage()
{
    // The image is assembled before WriteImageFiles runs, so a section that does not fit raises
    // before either file is written.
    FBuilder.Result().SetImageChecksum(WriteImageFiles(*FBuilder.FController, AssembleImage()));
}
