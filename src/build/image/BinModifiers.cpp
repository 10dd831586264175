/*
 * Patches option words into files that are already built. Each patch goes into its own file at
 * once, while the image is read a single time, gathers the patches in memory and is written after
 * the loop, so an exception on the way leaves the image files as they were.
 */
#include "build/image/BinModifiers.h"

#include "build/driver/BinWriter.h"
#include "build/image/ImageFiles.h"
#include "build/result/BuildResult.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"

#include <QDir>
#include <QFile>

namespace {

// A word written least significant byte first; nothing past the end.
void PutPatchWord(QByteArray &bytes, qint64 offset, uint16_t word)
{
    // The word must fit whole: in a 10-byte file, 8 is the last offset that is written.
    if (offset < 0 || offset + 2 > bytes.size())
        return;
    bytes[offset] = char(word & 0xFF);
    bytes[offset + 1] = char(word >> 8);
}

} // namespace

uint32_t ApplyBinModifiers(const TController &controller, const TBuildResult &result)
{
    QFile imageFile(ImageFileName(controller, TImageFile::Image));
    if (!imageFile.open(QIODevice::ReadOnly))
        throw K7Exception(_("Cannot open file %1").arg(QDir::toNativeSeparators(imageFile.fileName())));
    QByteArray image = imageFile.readAll();
    imageFile.close();
    for (const TAuxBinModifier &patch : result.BinModifiers()) {
        QFile file(patch.fileName);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QByteArray bytes = file.readAll();
        file.close();
        PutPatchWord(bytes, patch.offset, patch.wordOption);
        WriteBinFile(patch.fileName, bytes);
        // A negative placement means the file is not in the image. For a file placed at 4096, a
        // patch at offset 10 changes the image at 4106.
        const qint64 placed = result.ImagePlacement(patch.fileName);
        if (placed >= 0)
            PutPatchWord(image, placed + patch.offset, patch.wordOption);
    }
    return WriteImageFiles(controller, image);
}
