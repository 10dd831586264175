#include "build/image/ImageFiles.h"

#include "build/driver/BinWriter.h"
#include "model/checksum/Crc32.h"
#include "project/controller/Controller.h"

QString ImageFileName(const TController &controller, TImageFile file)
{
    return controller.GetBaseCompiledFileName() +
           (file == TImageFile::Image ? QStringLiteral("bin") : QStringLiteral("image.bin"));
}

uint32_t WriteImageFiles(const TController &controller, const QByteArray &image)
{
    const uint32_t crc = BufferCRC32(image.constData(), image.size());
    WriteBinFile(ImageFileName(controller, TImageFile::Image), image);
    TBinWriter withHeader;
    withHeader.W32(uint32_t(image.size()));
    withHeader.W32(crc);
    withHeader.Bytes(image);
    WriteBinFile(ImageFileName(controller, TImageFile::ImageWithHeader), withHeader.Data());
    return crc;
}
