/*
 * Transfers a built program to a controller and runs the smaller online commands over the same
 * link. Execute starts a worker on its own thread; the worker checks family, racks, firmware and
 * hardware version, writes the image, and then either sends module configurations and files and
 * resets the controller, or activates the image as an online change. The worker never calls the
 * host's status or question methods directly: it posts them to a relay object living on the
 * calling thread, so that thread must keep handling events. Errors travel as K7Exception and
 * become status lines in the worker, while the direct commands let them reach their caller.
 */
#include "comm/online/Download.h"

#include "build/image/BinModifiers.h"
#include "build/image/ImageFiles.h"
#include "build/result/BuildResult.h"
#include "comm/interface/CommInterface.h"
#include "comm/link/CommLink.h"
#include "comm/online/HardwareComparison.h"
#include "comm/protocol/Lnk05pp.h"
#include "comm/protocol/TransferProgress.h"
#include "hardware/accesspath/AccessPath.h"
#include "hardware/catalog/CurrentGlobalHardware.h"
#include "hardware/catalog/DeviceProfile.h"
#include "hardware/catalog/GlobalHardware.h"
#include "hardware/devices/Device.h"
#include "model/app/App.h"
#include "model/log/LogManager.h"
#include "model/services/FirmwareVersion.h"
#include "model/settings/Settings.h"
#include "platform/Format.h"
#include "platform/K7Exception.h"
#include "platform/Translate.h"
#include "project/controller/Controller.h"
#include "project/controller/NetLocalCanPort.h"
#include "project/project/Project.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QStringList>
#include <QThread>
#include <memory>

// A simulating controller that has no simulation interface falls back to its configured one. The
// result can be null, which Execute tests before it starts a thread.
TCommInterface *ProgrammingInterface(const TController &controller)
{
    return controller.IsSimulating() && controller.CommInterfaceSimulation() ? controller.CommInterfaceSimulation()
                                                                             : controller.CommInterface();
}

void ConfigureLog(TLnk05pp &protocol, const TController &controller)
{
    protocol.EnableLog = Settings().debug.saveFrames;
    const TProject *project = controller.Project();
    protocol.LogFileName = (project ? project->Folder : QString()) + QStringLiteral("/logcomm.txt");
}

namespace {

// A firmware name of the list that accepts the controller's release: a
// release ("R...") must be listed; a beta ("B...") needs a listed beta not
// newer than itself.
QString CheckRelease(const QString &release, const QStringList &firmwares)
{
    // An empty result means accepted. Names are compared as whole strings, so a release must match
    // a listed name exactly.
    if (release.startsWith(QLatin1Char('R')) && !firmwares.contains(release))
        return _("Controller firmware is not compatible to K7.");
    if (release.startsWith(QLatin1Char('B'))) {
        // The comparison is by character order, not by number. With "B105" listed, "B110" passes
        // because "B105" <= "B110", while "B100" is refused unless another listed beta sorts at or
        // before it.
        for (const QString &name : firmwares)
            if (name.startsWith(QLatin1Char('B')) && name <= release)
                return QString();
        return _("Controller firmware is not compatible to this K7 version.");
    }
    // A release that begins with neither letter is not checked against the list and passes.
    return QString();
}

bool RecognisesModules(const TController &controller)
{
    // A family without the property counts as not recognising its modules, so its racks are
    // neither read nor compared.
    return controller.GetFamilyProperty(QStringLiteral("auto_recognize"), QStringLiteral("false")) ==
           QLatin1String("true");
}

// The controller's racks, for families that recognise their modules; false
// when there is nothing to compare (a controller that cannot report its
// racks counts as equal).
bool ReadControllerRacks(TLnk05pp &protocol, const TController &controller, THardwareComparison &comparison)
{
    if (!RecognisesModules(controller))
        return false;
    // One word per slot, 32 in all: ReadRacks takes the first 16 as rack 1 and the rest as rack 2.
    std::array<quint16, 32> words{};
    const TGlobalHardware *catalog = GlobalHardware();
    if (!catalog || !protocol.GetHardware(words))
        return false;
    // Fills only the controller's side and the one-slot flag; HardwareAccepted adds the project's
    // racks and the result.
    comparison.Real =
        ReadRacks(words, catalog->DevicesProfiles, controller.Family(), &comparison.HasHardware1SlotWithBus);
    return true;
}

void CheckCancelled(const ITransferProgress *progress)
{
    // Cancelling works by exception: the throw unwinds the transfer from whatever depth it has
    // reached, and Run turns it into a status line. Without a progress object there is nothing to
    // cancel.
    if (progress && progress->Cancelled())
        throw K7Exception(_("Download canceled by user"));
}

// A write failed: because the user cancelled it, or the link.
[[noreturn]] void Failed(const ITransferProgress *progress)
{
    // The cancel is tested first because an interrupted write also comes back as a failure; in the
    // other order the user's own cancel would be reported as a broken link.
    CheckCancelled(progress);
    throw K7Exception(_("Communication failure"));
}

// A listed file that is gone is passed over; one that is there but
// cannot be read stops the download, which would otherwise leave its
// module or its place in flash without it and still say success.
bool OpenListed(QFile &file)
{
    if (!file.exists())
        return false;
    if (!file.open(QIODevice::ReadOnly))
        throw K7Exception(
            Format(_("Cannot read the file %s: %s"), {QDir::toNativeSeparators(file.fileName()), file.errorString()}));
    return true;
}

// Every listed file goes to its place in user flash in chunks of 4096
// bytes; one the build found missing (listed without bytes) is passed over.
// A file that is no longer the size the build planned would overrun the
// next file's place: it stops the transfer.
void SendControllerFiles(TLnk05pp &protocol, const std::vector<TRemoteFileDescriptor> &files,
                         ITransferProgress *progress, const std::function<void(const QString &)> &status)
{
    for (const TRemoteFileDescriptor &descriptor : files) {
        QFile file(descriptor.fileName);
        // The image lists a file that was there at the build with its size:
        // gone now, its place would hold whatever lay there before.
        if (!OpenListed(file)) {
            // Size 0 marks a file that was already missing at the build, so no place in flash
            // waits for it. With any other size the image counts on the file, and the transfer
            // must stop.
            if (descriptor.dataSize == 0)
                continue;
            throw K7Exception(Format(_("Cannot read the file %s: %s"),
                                     {QDir::toNativeSeparators(descriptor.fileName), _("it is gone since the build")}));
        }
        // Checked before the first byte of this file is written, so a file of the wrong size
        // changes nothing in its place. Files sent earlier in the loop stay written.
        if (file.size() != qint64(descriptor.dataSize))
            throw K7Exception(Format(_("The file %s changed after the build; build and download again."),
                                     {QDir::toNativeSeparators(descriptor.fileName)}));
        // SendFiles passes neither a status function nor a progress object, so both are optional
        // here.
        if (status)
            status(Format(_("Transfering file %s"), {QDir::toNativeSeparators(descriptor.fileName)}));
        if (progress) {
            progress->SetMaximum(file.size());
            progress->SetPosition(0);
        }
        // Counts bytes of the file, not bytes written. A file of 10000 bytes read in full chunks
        // goes out as 4096, 4096 and 1808, at offsets 0, 4096 and 8192.
        for (quint32 sent = 0; sent < descriptor.dataSize;) {
            CheckCancelled(progress);
            QByteArray chunk = file.read(4096);
            // An empty read before the planned size is reached means an error or a file that
            // shrank meanwhile. Without this stop, sent would no longer grow and the loop would
            // not end.
            if (chunk.isEmpty())
                throw K7Exception(Format(_("Cannot read the file %s: %s"),
                                         {QDir::toNativeSeparators(descriptor.fileName), file.errorString()}));
            // The length is taken before the padding byte is added, so that sent stays in step
            // with the file. For 4099 bytes the last chunk holds 3, is written as 4 with 0xFF at
            // its end, and sent finishes at 4099.
            const int length = int(chunk.size());
            if (chunk.size() % 2)
                chunk.append(char(0xFF));
            if (!protocol.WriteMem(mdUserFlash, reinterpret_cast<const quint8 *>(chunk.constData()),
                                   descriptor.dataAddress + sent, chunk.size(), progress, false))
                Failed(progress);
            sent += quint32(length);
        }
    }
}

} // namespace

// The transfer as it runs in the worker thread: status lines are queued to
// the user-interface thread, questions wait for its answer.
class TDownload::TWorker {
public:
    // Runs on the thread that calls Execute, so the host is asked for its progress object there.
    // The job's type and lists are copied, which keeps them fixed for the whole transfer even if
    // the TDownload is changed meanwhile.
    TWorker(TController &controller, const TDownload &job, QObject &relay, IDownloadHost *host)
        : FController(controller), FType(job.ProgramDownloadType), FSlaves(job.Slaves), FFiles(job.Files),
          FRelay(relay), FHost(host), FProgress(host ? host->Progress() : nullptr), FName(controller.Name())
    {
    }

    // The body of the worker thread. Both catch blocks matter, because an exception that left the
    // thread function would end the whole program; each failure becomes a status line and a false
    // result instead.
    bool Run()
    {
        try {
            TCommJob job(*ProgrammingInterface(FController));
            TLnk05pp &protocol = job.Link().Protocol();
            ConfigureLog(protocol, FController);
            // A named local, so it lives until the transfer is over and not just for the test
            // below.
            const TLoadedProtocol loaded(protocol);
            if (!loaded.Loaded()) {
                Status(_("Connection to controller is not available"));
                return false;
            }
            const bool done = Transfer(protocol);
            // A cancel that came too late to stop a step still is no success.
            if (done && Cancelled()) {
                Status(_("Download canceled by user"));
                return false;
            }
            return done;
        } catch (const K7Exception &error) {
            Status(error.Message());
        } catch (const std::exception &error) {
            Status(QString::fromLocal8Bit(error.what()));
        }
        return false;
    }

    // The checksum of the image the one-slot patches changed; 0 when
    // nothing was patched.
    uint32_t PatchedChecksum() const { return FPatchedChecksum; }
    // The modules that did not take their configuration.
    const QStringList &MissingSlaves() const { return FMissingSlaves; }

private:
    // The order carries meaning: queries first, then the checks that can refuse, then the writes.
    // A true result means the controller got the new program, even when some modules missed their
    // configuration.
    bool Transfer(TLnk05pp &protocol)
    {
        if (!protocol.GetFlashConfig()) {
            Status(_("Controller is not connected"));
            return false;
        }
        Status(_("Controller connected..."));
        // Has to succeed before the checks below, which rely on what the protocol object reports
        // about the connected CPU: family, firmware date, release and hardware version.
        if (!protocol.ReadInfo()) {
            Status(_("Controller is not connected"));
            return false;
        }
        if (FController.GetFamilyProperty(QStringLiteral("spiid"), QStringLiteral("00")) != protocol.CpuFamily) {
            Status(_("Connected CPU doesn't belong to the family of the controller project"));
            return false;
        }
        // Besides asking the user, this call sets FHardware1SlotWithBus, on which the patch step
        // further down depends, so it cannot move below that step.
        if (!HardwareAccepted(protocol)) {
            Status(_("Download canceled by user"));
            return false;
        }
        // The question is put only when the controller's firmware is older than the latest known
        // for its family; a refusal ends the transfer without a status line of its own.
        if (protocol.FirmwareDate < LatestFirmwareVersion(protocol.CpuFamily) && !AskOlderFirmware())
            return false;
        // A controller that reports no release name skips both the list check and the beta notice.
        if (!protocol.ReleaseVersion.isEmpty()) {
            if (const QString refused = CheckRelease(protocol.ReleaseVersion, FController.Firmwares);
                !refused.isEmpty()) {
                Status(refused);
                return false;
            }
            if (protocol.ReleaseVersion.startsWith(QLatin1Char('B'))) {
                Status(_("Controller has a firmware BETA version"));
                QThread::msleep(1000);
            }
        }
        const TBuildResult *build = FController.LastBuild();
        // The claims come from the last build, so without one these two limits are not tested.
        if (protocol.HardwareVersion == 0 && build) {
            if (build->Claims().HasCpuCounterZ) {
                Status(_("This hardware version does not support FB CPU_COUNTER_Z."));
                return false;
            }
            if (build->Claims().HasHiCounterPrecision) {
                Status(_("This hardware version does not support counters with precision different of 1:1"));
                return false;
            }
        }
        // A CPU on the bus of its one-slot chassis answers at its own
        // address: the build's deferred patches go in before the image.
        if (FHardware1SlotWithBus && build && !build->BinModifiers().empty())
            FPatchedChecksum = ApplyBinModifiers(FController, *build);
        // A cancel noticed here still stops before the controller is put in program mode and
        // before anything is written to it.
        CheckCancelled();
        // Only an offline download forces program mode; an online change leaves out this call and
        // writes to the online-programming buffer.
        if (FType == pdtOffline)
            protocol.ForcePrg();
        SendImage(protocol);
        if (FType == pdtOffline) {
            if (FController.BuildConfig == 1) {
                QThread::msleep(500);
                TransferSlaveConfigurations(protocol);
            }
            QThread::msleep(500);
            TransferFiles(protocol);
            // A cancel during the file transfer ends here, before the reset is sent.
            CheckCancelled();
            Status(_("Booting controller..."));
            protocol.ForceReset();
        } else {
            Status(_("Executing online program..."));
            // Gives the data blocks a POU's instances occupy according to the last build, or an
            // empty list when there is no build.
            const auto dataBlocks = [build](const TPOU &pou) {
                return build ? build->Instances().DataBlocksOf(&pou) : std::vector<uint32_t>();
            };
            // Needs FSent, which SendImage sets, so the image must have been written first.
            if (!protocol.RunPgmOnline(FSent, FController.App()->BuildOnlineDifferences(dataBlocks))) {
                Status(protocol.LastError());
                return false;
            }
            // Reached only after the controller accepted the change. A refusal returns above and
            // leaves the recorded differences in place.
            FController.App()->ResetOnlineDifferences();
            FController.SetDownloadedOnline();
        }
        // The controller runs the new image, but a module without its
        // configuration is no success.
        if (!FMissingSlaves.isEmpty()) {
            Status(Format(_("Download finished with warnings: Slave %s not found!"),
                          {FMissingSlaves.join(QStringLiteral(", "))}));
            // Still true, because the program itself runs. Execute looks at MissingSlaves
            // separately and reports Finished(false), so the host can keep the warning visible.
            return true;
        }
        Status(_("Download sucessfull"));
        return true;
    }

    // Families that recognise their modules compare the controller's racks
    // with the project's; differences are shown and the user decides. A
    // controller that cannot report its racks counts as equal.
    bool HardwareAccepted(TLnk05pp &protocol)
    {
        THardwareComparison comparison;
        if (!ReadControllerRacks(protocol, FController, comparison))
            return true;
        // Stored before the comparison, since the patches are needed for a one-slot chassis even
        // when the racks turn out equal.
        FHardware1SlotWithBus = comparison.HasHardware1SlotWithBus;
        comparison.Project = ProjectRacks(FController);
        comparison.Result = CompareRacks(comparison.Real, comparison.Project, FController);
        if (comparison.Result == 0)
            return true;
        // Without a host nobody can agree to the differences, so the download is refused.
        bool accepted = false;
        if (FHost)
            QMetaObject::invokeMethod(
                &FRelay,
                [&accepted, &comparison, host = FHost] {
                    // The host is asked first, so the differences are shown in any case, but its
                    // consent counts only for result 1. Results 2 and 3, where a CPU differs, stop
                    // the download whatever the answer.
                    accepted = host->ContinueWithHardwareDifferences(comparison) && comparison.Result < 2;
                },
                Qt::BlockingQueuedConnection);
        return accepted;
    }

    // Writes the image file (length, checksum, image) at the start of the
    // flash or of the online-programming buffer.
    void SendImage(TLnk05pp &protocol)
    {
        QFile file(ImageFileName(FController, TImageFile::ImageWithHeader));
        if (!file.open(QIODevice::ReadOnly))
            throw K7Exception(_("Cannot open file %1").arg(file.fileName()));
        QByteArray image = file.readAll();
        // The written length is made even, as for the controller files: an image of 1001 bytes
        // goes out as 1002.
        if (image.size() % 2)
            image.append(char(0xFF));
        Status(FType == pdtOffline ? _("Transfering project to controller flash memory")
                                   : _("Transfering project to controller memory"));
        const TMemoryDevice device = FType == pdtOffline ? mdUserFlash : mdOnlineProg;
        if (!protocol.WriteMem(device, reinterpret_cast<const quint8 *>(image.constData()), 0, image.size(), FProgress))
            Failed();
        // The padded size, that is, the number of bytes actually written to the controller;
        // RunPgmOnline is given this value.
        FSent = quint32(image.size());
    }

    // Each module's configuration; a module that does not take it is
    // reported and the next one follows.
    void TransferSlaveConfigurations(TLnk05pp &protocol)
    {
        for (const TSlaveConfiguration &slave : FSlaves) {
            CheckCancelled();
            QFile file(slave.FileName);
            // A configuration file that no longer exists is passed over without a message and is
            // not counted among the missing modules.
            if (!OpenListed(file))
                continue;
            const QByteArray bytes = file.readAll();
            Status(Format(_("Transfering configuration of Slave %s"), {slave.Model}));
            if (!protocol.WriteSlave(reinterpret_cast<const quint8 *>(bytes.constData()), bytes.size(), slave.SlaveId,
                                     slave.VarType, FProgress)) {
                // A cancelled write fails like an absent module does. Testing the cancel first
                // keeps a module that was merely interrupted out of the missing list.
                CheckCancelled();
                Status(Format(_("Slave %s not found!"), {slave.Model}));
                FMissingSlaves << slave.Model;
                QThread::msleep(1000);
            }
        }
    }

    void TransferFiles(TLnk05pp &protocol)
    {
        SendControllerFiles(protocol, FFiles, FProgress, [this](const QString &status) { Status(status); });
    }

    bool Cancelled() const { return FProgress && FProgress->Cancelled(); }
    // The leading :: reaches the free function above; without it the name would find this member,
    // which takes no argument. The same holds for Failed.
    void CheckCancelled() const { ::CheckCancelled(FProgress); }
    [[noreturn]] void Failed() const { ::Failed(FProgress); }

    void Status(const QString &status)
    {
        // The call runs later, on the relay's thread, when the worker's locals may be gone, so
        // name, text and host pointer are captured by value. Queued calls to one relay keep their
        // order, and the message log is reached from that thread too.
        QMetaObject::invokeMethod(
            &FRelay,
            [name = FName, status, host = FHost] {
                if (LogManager())
                    LogManager()->Add(name, _("Download"), status);
                if (host)
                    host->ShowStatus(status);
            },
            Qt::QueuedConnection);
        QThread::msleep(10);
    }

    bool AskOlderFirmware()
    {
        // With no host the answer is yes, the opposite of the hardware question: old firmware
        // alone does not stop an unattended download. Capturing the local by reference works
        // because the blocking call waits until the answer is stored. Such a call must come from
        // the worker thread, as on the relay's own thread it would deadlock.
        bool yes = true;
        if (FHost)
            QMetaObject::invokeMethod(
                &FRelay, [&yes, host = FHost] { yes = host->ContinueWithOlderFirmware(); },
                Qt::BlockingQueuedConnection);
        return yes;
    }

    TController &FController;
    const TProgramDownloadType FType;
    const std::vector<TSlaveConfiguration> FSlaves;
    const std::vector<TRemoteFileDescriptor> FFiles;
    // Lives on the stack of Execute, which waits for the thread before it leaves.
    QObject &FRelay;
    IDownloadHost *const FHost;
    ITransferProgress *const FProgress;
    const QString FName;
    // Bytes of image written, padding included; 0 until SendImage has succeeded.
    quint32 FSent = 0;
    bool FHardware1SlotWithBus = false;
    uint32_t FPatchedChecksum = 0;
    // Models in the order they failed. Execute reads the list only once the thread has finished.
    QStringList FMissingSlaves;
};

TDownload::TDownload(TController &controller) : FController(controller)
{
}

std::vector<TSlaveConfiguration> TDownload::ModuleSlaves(const TController &controller)
{
    std::vector<TSlaveConfiguration> slaves;
    const TBuildResult *build = controller.LastBuild();
    // No build, or a build configuration above 1, gives an empty list.
    if (!build || controller.BuildConfig > 1)
        return slaves;
    // The build also lists files for devices of the CPU and combo classes; these are left out.
    for (const TSlaveFile &file : build->SlaveFiles())
        if (file.DeviceClass != DC_CPU && file.DeviceClass != DC_COMBO)
            slaves.push_back({file.Model, file.SlaveId, file.VarType, file.FileName});
    return slaves;
}

std::vector<TSlaveConfiguration> TDownload::NetworkSlaves(const TController &controller)
{
    std::vector<TSlaveConfiguration> slaves;
    const TAccessPath *path = controller.AccessPath();
    for (int i = 0; path && i < path->CountNetLocal(); ++i) {
        const auto *port = dynamic_cast<const TNetLocalCanPort *>(path->GetNetLocal(i));
        // Ports of another kind, and CAN ports for which no file was compiled, have nothing to
        // send.
        if (!port || port->Port().CompiledFileName.isEmpty())
            continue;
        TSlaveConfiguration slave;
        const TDevice *device = port->Device();
        // The model serves only the status lines, so a port without a device or profile is still
        // sent, with an empty name.
        slave.Model = device && device->Profile ? device->Profile->Model : QString();
        slave.SlaveId = quint8(port->Port().GetSlaveId());
        slave.VarType = quint8(port->Port().GetSlaveVarType());
        slave.FileName = port->Port().CompiledFileName;
        slaves.push_back(slave);
    }
    return slaves;
}

void TDownload::TakePatchedChecksum(TBuildResult &build, uint32_t crc)
{
    // Build and controller must record the same value, otherwise one of them would still describe
    // the image as it was before the patches.
    build.SetImageChecksum(crc);
    FController.TakeImageChecksum(crc);
}

bool TDownload::HasHardware1SlotWithBus()
{
    if (!RecognisesModules(FController))
        return false;
    bool found = false;
    QString error;
    // The error text is dropped on purpose of the result: when the link does not load, the job is
    // not run and found stays false.
    WithProtocol(
        [this, &found](TLnk05pp &protocol) {
            THardwareComparison comparison;
            found = ReadControllerRacks(protocol, FController, comparison) && comparison.HasHardware1SlotWithBus;
        },
        error);
    return found;
}

// Runs the job on the caller's thread and returns after it, so jobs may capture locals by
// reference. False means only that the protocol did not load; a job reports its own failure
// through a captured variable or an exception.
bool TDownload::WithProtocol(const std::function<void(TLnk05pp &)> &job, QString &error)
{
    TCommJob commJob(*ProgrammingInterface(FController));
    TLnk05pp &protocol = commJob.Link().Protocol();
    ConfigureLog(protocol, FController);
    const TLoadedProtocol loaded(protocol);
    if (!loaded.Loaded()) {
        error = _("Connection to controller is not available");
        return false;
    }
    job(protocol);
    return true;
}

TPlcRunningStatus TDownload::GetPlcRunningStatus()
{
    TPlcRunningStatus status = prsProg;
    QString error;
    if (!WithProtocol(
            [&status](TLnk05pp &protocol) {
                // Preset before the read, whose result is not tested, so program mode is the
                // starting value that ReadInfo may replace.
                protocol.SetRunningStatus(prsProg);
                protocol.ReadInfo();
                status = protocol.RunningStatus();
            },
            error))
        throw K7Exception(error);
    return status;
}

void TDownload::RunCommand(const std::function<bool(TLnk05pp &)> &command)
{
    QString error;
    // Two kinds of failure meet in one exception: a link that did not load, and a command the
    // controller refused, whose text the job puts in error. The call has to stand left of the ||,
    // since it fills the string tested on the right.
    if (!WithProtocol(
            [&command, &error](TLnk05pp &protocol) {
                if (!command(protocol))
                    error = protocol.LastError();
            },
            error) ||
        !error.isEmpty())
        throw K7Exception(error);
}

void TDownload::SaveOnlineProgram()
{
    RunCommand([](TLnk05pp &protocol) { return protocol.SavePgmOnline(); });
}

void TDownload::CancelOnlineProgram()
{
    RunCommand([](TLnk05pp &protocol) { return protocol.CancelPgmOnline(QByteArray(2, 0)); });
}

void TDownload::SendFiles()
{
    QString error;
    // Runs on the caller's thread without progress or status, so it blocks until the last file is
    // written and cannot be cancelled.
    if (!WithProtocol([this](TLnk05pp &protocol) { SendControllerFiles(protocol, Files, nullptr, nullptr); }, error))
        throw K7Exception(error);
}

bool TDownload::Execute(IDownloadHost *host)
{
    if (!ProgrammingInterface(FController))
        return false;
    // Created on the calling thread, which is why calls posted to it from the worker run here.
    QObject relay;
    TWorker worker(FController, *this, relay, host);
    bool success = false;
    bool ended = false;
    std::unique_ptr<QThread> thread(QThread::create([&] { success = worker.Run(); }));
    QEventLoop loop;
    // Queued to this thread, after every status line of the transfer.
    QObject::connect(thread.get(), &QThread::finished, &relay, [&] {
        ended = true;
        if (host)
            host->Finished(success && worker.MissingSlaves().isEmpty());
        loop.quit();
    });
    thread->start();
    if (host)
        host->Run();
    // The host's window may close before the transfer ends, and the worker may then still wait for
    // an answer; this loop keeps events flowing. If the end was already handled inside
    // host->Run(), the quit is spent and exec would never return, hence the flag.
    if (!ended)
        loop.exec();
    // The finished signal comes shortly before the thread has really ended. Waiting here makes it
    // certain that the worker is no longer running when its results are read and it is destroyed.
    thread->wait();
    // The last status lines are shown before the transfer is over.
    QCoreApplication::sendPostedEvents(&relay);
    TBuildResult *build = FController.LastBuild();
    // Done after the wait and on this thread, and also when the download failed later on, since
    // the patches were applied all the same.
    if (build && worker.PatchedChecksum() != 0)
        TakePatchedChecksum(*build, worker.PatchedChecksum());
    // These lists are dropped after each transfer, successful or not, unless the debug settings
    // ask to view them.
    if (build) {
        if (!Settings().debug.viewForcedVars)
            build->UsedBooleans().Clear();
        if (!Settings().debug.viewLocalVars)
            build->Locals().Clear();
    }
    return success;
}
