#pragma once

#include "comm/protocol/MemoryDevice.h"
#include "comm/protocol/RemoteFileDescriptor.h"

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class ITransferProgress;
struct THardwareComparison;
class TBuildResult;
class TController;
class TLnk05pp;
class TCommInterface;

enum TProgramDownloadType { pdtOffline, pdtOnline };

// Where online programming reaches the controller: its simulator while it
// simulates, else its configured interface.
TCommInterface *ProgrammingInterface(const TController &controller);

// The controller's frame log follows the configuration (`debug.saveFrames`),
// into the project folder's logcomm.txt.
void ConfigureLog(TLnk05pp &protocol, const TController &controller);

// A module's configuration file that the download sends to the module.
struct TSlaveConfiguration {
    QString Model; // the module's model, for the status lines
    quint8 SlaveId = 0;
    quint8 VarType = 0;
    QString FileName;
};

// What a transfer asks of the user interface while it runs; every call
// arrives on the user-interface thread.
class IDownloadHost {
public:
    virtual ~IDownloadHost() = default;
    // A status line of the transfer (also written to the message log).
    virtual void ShowStatus(const QString &status) = 0;
    // "There is a newer firmware version ...": true to go on.
    virtual bool ContinueWithOlderFirmware() = 0;
    // The controller's racks differ from the project's: true to go on.
    // Without a window to show them the download stops.
    virtual bool ContinueWithHardwareDifferences(const THardwareComparison &comparison)
    {
        Q_UNUSED(comparison)
        return false;
    }
    // The bar the transfers advance from their thread; none by default.
    virtual ITransferProgress *Progress() { return nullptr; }
    // Shows the host's window while the transfer runs and returns when it
    // closed; returns at once when there is none.
    virtual void Run() {}
    // The transfer ended; `success` only when all of it succeeded (a module
    // that did not take its configuration leaves a warning to read).
    virtual void Finished(bool success) { Q_UNUSED(success) }
};

// Brings a built controller into the real one: checks that the controller
// fits the project, switches it to program mode, writes the image the build
// left in `bin/<controller>.image.bin` into its flash and restarts it. The
// transfer runs in a worker thread with its own link; status lines and
// questions reach the user interface as queued and blocking calls while
// `Execute` lets events through. One download runs at a time per interface.
class TDownload {
public:
    explicit TDownload(TController &controller);
    TDownload(const TDownload &) = delete;
    TDownload &operator=(const TDownload &) = delete;

    TProgramDownloadType ProgramDownloadType = pdtOffline;
    // After the image of an offline download: the module configurations
    // (for build configuration 1), then the controller files the build
    // listed, each to its place in user flash.
    std::vector<TSlaveConfiguration> Slaves;
    std::vector<TRemoteFileDescriptor> Files;

    // The configuration files of the access path's communication modules
    // the last build made, for a controller of build configuration 1.
    static std::vector<TSlaveConfiguration> ModuleSlaves(const TController &controller);
    // The configurations the network ports of the controller's access
    // path compiled, in port order.
    static std::vector<TSlaveConfiguration> NetworkSlaves(const TController &controller);

    // The controller's state read over its programming interface; raises
    // K7Exception "Connection to controller is not available" when the
    // link cannot connect.
    TPlcRunningStatus GetPlcRunningStatus();
    // The controller's racks (of a family that recognises its modules) hold
    // its CPU alone in rack 1 slot 1: a one-slot chassis with a bus. False
    // when the link cannot connect.
    bool HasHardware1SlotWithBus();
    // Make the online change in the controller permanent, or discard it.
    // Raise K7Exception with "Connection to controller is not available"
    // or the controller's refusal.
    void SaveOnlineProgram();
    void CancelOnlineProgram();
    // Sends the controller files of `Files` to their places in user flash,
    // as an offline download sends them after its image, without touching
    // the program that runs. Raises K7Exception with what failed.
    void SendFiles();
    // Runs the transfer and returns when its thread ended; true when the
    // download succeeded. Never raises: failures end with a status line.
    bool Execute(IDownloadHost *host);

private:
    class TWorker;
    // Runs `job` with a loaded protocol of the controller's interface;
    // false (with the text in `error`) when the link could not connect.
    bool WithProtocol(const std::function<void(TLnk05pp &)> &job, QString &error);
    // Sends one command over a loaded protocol; raises its failure.
    void RunCommand(const std::function<bool(TLnk05pp &)> &command);
    // The image the transfer patched has a new checksum, which the project
    // records.
    void TakePatchedChecksum(TBuildResult &build, uint32_t crc);

    TController &FController;
};
