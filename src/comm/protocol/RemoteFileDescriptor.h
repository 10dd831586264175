#pragma once

#include <QString>
#include <QtGlobal>

// One entry of a controller's file table: what kind of file, where it lies
// in user flash and how long it is.
struct TRemoteFileDescriptor {
    quint32 status = 0;
    quint32 dataAddress = 0;
    quint32 dataSize = 0;
    QString fileName; // on the workstation; not filled from the controller
};
