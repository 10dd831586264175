#pragma once

#include "build/image/ImageLayout.h"

#include <QByteArray>
#include <cstdint>

// The main table of section addresses at the start of the image, with the
// addresses it holds but does not write.
struct TMainFAT {
    uint32_t FUserAreaInfoAddress = ImageLayout::MainTableArea;
    uint32_t FPousFATAddress = ImageLayout::AbsentAddress;
    uint32_t FFunctionsFATAddress = ImageLayout::AbsentAddress;
    uint32_t FFunctionBlocksFATAddress = ImageLayout::AbsentAddress;
    uint32_t FHardwareConfigurationFATAddress = ImageLayout::AbsentAddress;
    uint32_t FHMIAddress = ImageLayout::AbsentAddress;
    uint32_t FRecipesAddress = ImageLayout::AbsentAddress;
    uint32_t FProjectCommentsAddress = ImageLayout::AbsentAddress;
    uint32_t FPOUCommentsAddress = ImageLayout::AbsentAddress;
    uint32_t FLineCommentsAddress = ImageLayout::AbsentAddress;
    uint32_t FWatchDogTimer = 0;
    uint32_t FWarnDiffHardware = 1;
    uint32_t FMasterAAdress = ImageLayout::AbsentAddress;
    uint32_t FMasterBAdress = ImageLayout::AbsentAddress;
    uint32_t FProjectNameAddress = ImageLayout::AbsentAddress;
    uint32_t FGlobalsInitializationAddress = ImageLayout::AbsentAddress;
    uint32_t FUsedBooleanAddress = ImageLayout::AbsentAddress;
    uint32_t FForcesAddress = ImageLayout::AbsentAddress;
    uint32_t FFileSystemAddress = ImageLayout::AbsentAddress;
    uint32_t FFileSystemTableAddress = ImageLayout::AbsentAddress;
    uint32_t FMotorolaAddress = ImageLayout::AbsentAddress;
    uint32_t FCpuIOAddress = ImageLayout::AbsentAddress;
    // Instance counters of the system function-block groups 22, 0, 1, 21.
    uint32_t FFBCounters[4] = {0, 0, 0, 0};

    // The 92 bytes written at image offset 0.
    QByteArray ToBytes() const;
};
