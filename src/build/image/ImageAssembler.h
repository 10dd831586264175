#pragma once

#include <QByteArray>
#include <QString>

class TBuilder;
class TInstancesFAT;

// Assembles the controller image from the files of a whole build and the
// plan of its builder, and writes `<ctrl>.bin` and `<ctrl>.image.bin`
// (the image-only mode of the download; a transfer adds nothing here).
class TImageAssembler {
public:
    explicit TImageAssembler(TBuilder &builder) : FBuilder(builder) {}

    // The image bytes; raises K7Exception naming a file that is missing,
    // longer than its planned place, or past the image's capacity.
    QByteArray AssembleImage();
    // Assembles and writes both files; sets the controller's checksum and
    // marks the project modified when it changed. Raises K7Exception.
    void SaveImage();

    QString ImageFileName() const;
    QString ImageWithHeaderFileName() const;

private:
    // Copies bytes to the address; `planned` (when not negative) is the
    // room the build gave the section.
    void Place(uint32_t address, const QByteArray &bytes, const QString &source, qint64 planned = -1);
    // A table of instances, each header followed by its code.
    void PlaceInstances(const TInstancesFAT &instances);

    TBuilder &FBuilder;
    QByteArray FImage;
    uint32_t FLength = 0;
};
