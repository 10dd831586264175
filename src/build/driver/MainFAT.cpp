/*
 * Turns the filled-in address table into the bytes at the start of the image. The order of the
 * list is the layout: a value's place in it times four is its byte offset, so inserting or moving
 * one shifts what follows.
 */
#include "build/driver/MainFAT.h"

#include "build/driver/BinWriter.h"

QByteArray TMainFAT::ToBytes() const
{
    TBinWriter out;
    // FWatchDogTimer is the fifteenth value and so stands at offset 56. The tenth, at offset 36,
    // is written as absent whatever the fields hold.
    for (uint32_t value : {FUserAreaInfoAddress,
                           FPousFATAddress,
                           FFunctionsFATAddress,
                           FFunctionBlocksFATAddress,
                           FHardwareConfigurationFATAddress,
                           FHMIAddress,
                           FRecipesAddress,
                           FFileSystemTableAddress,
                           FMotorolaAddress,
                           ImageLayout::AbsentAddress,
                           FFBCounters[0],
                           FFBCounters[1],
                           FFBCounters[2],
                           FFBCounters[3],
                           FWatchDogTimer,
                           FMasterAAdress,
                           FMasterBAdress,
                           FProjectNameAddress,
                           FGlobalsInitializationAddress,
                           FUsedBooleanAddress,
                           FForcesAddress,
                           FCpuIOAddress,
                           FWarnDiffHardware})
        out.W32(value);
    return out.Data();
}
