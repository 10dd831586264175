#pragma once

#include <QByteArray>
#include <QString>

class TBuilder;
class TInstancesFAT;

// Assembles the controller image from the outputs of a whole build, in
// memory, and the plan of its builder, and writes `<ctrl>.bin` and
// `<ctrl>.image.bin` (the image-only mode of the download; a transfer adds
// nothing here).
class TImageAssembler {
public:
    explicit TImageAssembler(TBuilder &builder) : FBuilder(builder) {}

    // The image bytes; records their length in the build result. Raises
    // K7Exception naming a file the build did not make, one longer than its
    // planned place, or one past the image's capacity.
    QByteArray AssembleImage();
    // Assembles and writes both files; the build result learns the image's
    // checksum. Raises K7Exception.
    void SaveImage();

private:
    // Copies bytes to the address; `planned` (when not negative) is the
    // room the build gave the section.
    void Place(uint32_t address, const QByteArray &bytes, const QString &source, qint64 planned = -1);
    // A table of instances, each header followed by its code.
    void PlaceInstances(const TInstancesFAT &instances);
    // The bytes the build made for that file.
    const QByteArray &Output(const QString &fileName) const;

    TBuilder &FBuilder;
    QByteArray FImage;
    uint32_t FLength = 0;
};
