/*
 * Names and writes a controller's two image files from one buffer, so both hold the same image and
 * the returned checksum is the one in the header.
 */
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
    // If the second file cannot be written, this one stays on disk.
    WriteBinFile(ImageFileName(controller, TImageFile::Image), image);
    TBinWriter header;
    header.W32(uint32_t(image.size()));
    header.W32(crc);
    WriteBinFile(ImageFileName(controller, TImageFile::ImageWithHeader), {header.Data(), image});
    return crc;
}
