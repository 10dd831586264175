#pragma once

#include "build/accesspath/SectionedFile.h"

#include <QByteArray>

class TAccessPathPort;
class TController;
class TDevice;

// The sectioned file of the PROFIBUS-DP module: one port, its status record
// and the In and Out frames it exchanges with the master.
class TProfibusModuleFile {
public:
    TProfibusModuleFile(TController &controller, const TDevice &device);

    QByteArray Build();

private:
    void WriteFrames(const TAccessPathPort &port);

    TController &FController;
    const TDevice &FDevice;
    TSectionedFile FFile;
};
