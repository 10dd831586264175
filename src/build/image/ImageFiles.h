#pragma once

#include <QString>

class TController;

// The two image files of a whole build: `<ctrl>.bin`, the image itself,
// and `<ctrl>.image.bin`, the same bytes after their length and checksum,
// which the download sends.
enum class TImageFile { Image, ImageWithHeader };

QString ImageFileName(const TController &controller, TImageFile file);
