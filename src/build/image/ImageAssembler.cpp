#include "build/image/ImageAssembler.h"

#include "build/driver/BinWriter.h"
#include "build/driver/Builder.h"
#include "build/image/ImageLayout.h"
#include "model/checksum/Crc32.h"
#include "model/controller/Controller.h"
#include "model/pou/POU.h"
#include "model/project/Project.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

#include <QDir>
#include <QFile>

using namespace ImageLayout;

QString TImageAssembler::ImageFileName() const
{
    return FBuilder.BinFile(QStringLiteral("bin"));
}

QString TImageAssembler::ImageWithHeaderFileName() const
{
    return FBuilder.BinFile(QStringLiteral("image.bin"));
}

void TImageAssembler::Place(uint32_t address, const QByteArray &bytes, const QString &source, qint64 planned)
{
    const uint64_t end = uint64_t(address) + uint64_t(bytes.size());
    if (address == AbsentAddress || end > ImageCapacity || (planned >= 0 && bytes.size() > planned))
        throw K7Exception(Format(_("%s does not fit its place in the image."), {QDir::toNativeSeparators(source)}));
    std::copy(bytes.begin(), bytes.end(), FImage.begin() + address);
    FLength = uint32_t(end);
}

void TImageAssembler::PlaceInstances(const TInstancesFAT &instances)
{
    if (instances.FInitialAddress == AbsentAddress || !QFile::exists(instances.FFileName))
        return;
    Place(instances.FInitialAddress, ReadBinFile(instances.FFileName), instances.FFileName);
    for (int i = 0; i < instances.Count(); ++i) {
        const TInstanceFat *instance = instances.Item(i);
        const QByteArray header = ReadBinFile(instance->FBinHeaderFileName);
        Place(instance->FFatHeaderAddress, header, instance->FBinHeaderFileName, instance->FPou->BinHeaderSize);
        Place(instance->FFatHeaderAddress + uint32_t(header.size()), ReadBinFile(instance->FBinCodeFileName),
              instance->FBinCodeFileName, instance->FPou->BinCodeSize);
    }
}

QByteArray TImageAssembler::AssembleImage()
{
    FImage = QByteArray(int(ImageCapacity), char(FillByte));
    FLength = 0;
    const TMainFAT &fat = FBuilder.FMainFAT;
    TController *controller = FBuilder.FController;

    Place(0, fat.ToBytes(), QStringLiteral("main table"), MainTableSize);
    Place(fat.FUserAreaInfoAddress, ReadBinFile(FBuilder.UserAreaInfoFileName()).left(int(UserAreaInfoSize)),
          FBuilder.UserAreaInfoFileName(), UserAreaInfoSize);

    const TPousFAT &programs = FBuilder.FPousFAT;
    Place(fat.FPousFATAddress, ReadBinFile(programs.FFileName), programs.FFileName);
    for (const TPouFAT *entry : programs.Entries()) {
        const QByteArray header = ReadBinFile(entry->POU->BinHeaderFileName());
        const QByteArray code = ReadBinFile(entry->POU->BinCodeFileName());
        Place(entry->InitialAddress, header, entry->POU->BinHeaderFileName(), entry->POU->BinHeaderSize);
        Place(entry->InitialAddress + uint32_t(header.size()), code, entry->POU->BinCodeFileName(),
              entry->POU->BinCodeSize);
    }

    for (const TInstancesFAT *instances : {static_cast<const TInstancesFAT *>(&FBuilder.FFunctionsFAT),
                                           static_cast<const TInstancesFAT *>(&FBuilder.FFbsFat)})
        PlaceInstances(*instances);

    const THardwareFAT &hardware = FBuilder.FHardwareFAT;
    Place(fat.FHardwareConfigurationFATAddress, ReadBinFile(hardware.FFileName).left(int(hardware.FTotalSize)),
          hardware.FFileName, hardware.FTotalSize);
    const QString globals = controller->GlobalDBInitFileName();
    Place(fat.FGlobalsInitializationAddress, ReadBinFile(globals), globals, FBuilder.FGlobalsInitSize);
    for (const auto &[address, file] : {std::pair{fat.FRecipesAddress, controller->GetBinRecipesFileName()},
                                        std::pair{fat.FMotorolaAddress, controller->MotorolaFileName()}})
        if (address != AbsentAddress && QFile::exists(file))
            Place(address, ReadBinFile(file), file);
    Place(fat.FProjectNameAddress, FBuilder.ProjectNameBlock(), QStringLiteral("project name"), ProjectNameSize);
    Place(fat.FUsedBooleanAddress, FBuilder.UsedBooleanTable(), QStringLiteral("used booleans"));
    const QString fst = FBuilder.FileSystemTableFileName();
    Place(fat.FFileSystemTableAddress, ReadBinFile(fst).left(FBuilder.FFileSystemTableSize), fst, FileSystemTableArea);
    FLength = fat.FFileSystemTableAddress + FileSystemTableArea;
    controller->UserBinSize = int(FLength);
    controller->HMIBinSize = 0;
    return FImage.left(int(FLength));
}

void TImageAssembler::SaveImage()
{
    const QByteArray image = AssembleImage();
    const uint32_t crc = BufferCRC32(image.constData(), image.size());
    WriteBinFile(ImageFileName(), image);
    TBinWriter withHeader;
    withHeader.W32(uint32_t(image.size()));
    withHeader.W32(crc);
    withHeader.Bytes(image);
    WriteBinFile(ImageWithHeaderFileName(), withHeader.Data());
    TController *controller = FBuilder.FController;
    if (crc != controller->ProjectCRC)
        if (TProject *project = controller->Project())
            project->Modified = true;
    controller->ProjectCRC = crc;
}
