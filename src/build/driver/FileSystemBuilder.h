#pragma once

#include "comm/protocol/RemoteFileDescriptor.h"

#include <QByteArray>
#include <vector>

class TBuildOutputs;
class TController;

// The files a controller keeps whole in a region of its user flash: the
// project archive, so that the project can be uploaded back, and the OPC
// tag file. `Build` places them one after the other from the region's
// start (each next one at a multiple of 4096) and makes the table that
// lists them, which the build writes as `<ctrl>.fst.bin`; the download
// sends every listed file that exists to its place.
class TFileSystemBuilder {
public:
    // Lists the controller's files from `dataAddress` on and makes the
    // table (also with no file listed). A file the build made has the size
    // of its bytes among the outputs, any other its size on disk.
    void Build(const TController &controller, quint32 dataAddress, const TBuildOutputs &outputs);

    const std::vector<TRemoteFileDescriptor> &Files() const { return FList; }
    const QByteArray &TableBytes() const { return FTable; }
    int TableSize() const { return int(FTable.size()); }

    // The files a table written by `Build` lists, named again from the
    // controller (status 0 the project archive, 1 the OPC tag file);
    // entries of another status are left out. Empty when the table is
    // missing or damaged.
    static std::vector<TRemoteFileDescriptor> ReadTable(const TController &controller);

private:
    static QByteArray Table(const std::vector<TRemoteFileDescriptor> &files);

    std::vector<TRemoteFileDescriptor> FList;
    QByteArray FTable;
};
