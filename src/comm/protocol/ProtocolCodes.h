#pragma once

#include <QtGlobal>

// The codes of the controller protocol, shared by the workbench and the
// simulator so that both sides agree: the command of a frame (the byte after
// the net id) and the status byte that starts the answer of the commands
// that report one.
enum TProtocolCommand : quint8 {
    cmdReadBlock = 0,
    cmdWriteBlock = 1,
    cmdForcePrg = 2,
    cmdForceRun = 3,
    cmdReadInfo = 4,
    cmdEraseBlock = 5,
    cmdEraseSector = 6,
    cmdRecordFlash = 7,
    cmdWriteDirect = 8,
    cmdReadFlash = 9,
    cmdSetDateTime = 10,
    cmdFlashConfig = 11,
    cmdForceReset = 12,
    cmdShutDown = 13,
    cmdFillBlock = 14,
    cmdGetDateTime = 15,
    cmdSlave = 16,
    cmdRunOnline = 17,
    cmdSaveOnline = 18,
    cmdCancelOnline = 19,
    cmdEnableForce = 20,
    cmdReadBlockEx = 21,
    cmdGetHardware = 23,
};

enum TProtocolStatus : quint8 {
    psDone = 0,
    psInvalidAddress = 1,
    psInvalidQuantity = 2,
    psFlashWriting = 3,
    psFlashErasing = 4,
    psSlaveNotFound = 6,
    psSlaveFlashWriting = 7,
    psSlaveSectorSize = 8,
};
