#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

class TController;

// The two image files of a whole build: `<ctrl>.bin`, the image itself,
// and `<ctrl>.image.bin`, the same bytes after their length and checksum,
// which the download sends.
enum class TImageFile { Image, ImageWithHeader };

QString ImageFileName(const TController &controller, TImageFile file);

// Writes both image files of the image; returns its checksum. Raises
// K7Exception naming a file that cannot be written.
uint32_t WriteImageFiles(const TController &controller, const QByteArray &image);
