#pragma once

#include <QString>

// The newest firmware the program folder's `firmware` folder holds for a
// controller model: among the .ldr files whose base name is longer than 7
// characters and whose 3rd and 4th characters are the two-character model
// code, the greatest of the last 8 base-name characters; "00000000" when
// there is none.
QString LatestFirmwareVersion(const QString &modelCode);
QString LatestFirmwareVersion(const QString &firmwareFolder, const QString &modelCode);
