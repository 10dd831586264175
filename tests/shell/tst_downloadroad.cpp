// A download into the real k7sim sends everything the build made for the
// controller, as its road lists it: the image, the configuration of every
// communication module, the controller files, and the build's one-slot
// patches when the controller's CPU answers on the bus of its one-slot
// chassis. What a simulation holds comes back through "Upload From PLC".
#include "build/driver/FileSystemBuilder.h"
#include "build/image/ImageFiles.h"
#include "build/result/BuildResult.h"
#include "comm/interface/CommTcp.h"
#include "comm/link/CommLink.h"
#include "comm/online/HardwareComparison.h"
#include "comm/protocol/Lnk05pp.h"
#include "comm/protocol/MemoryDevice.h"
#include "comm/ui/FrmCommWindow.h"
#include "comm/ui/FrmHardwareDiff.h"
#include "comm/ui/FrmPlcTools.h"
#include "hardware/canopen/NetLocalCan.h"
#include "hardware/catalog/ControllerFamily.h"
#include "hardware/catalog/DeviceProfile.h"
#include "hardware/devices/Device.h"
#include "hardware/devices/Devices.h"
#include "model/iec/IECReference.h"
#include "model/settings/Settings.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "project/project/ProjectFile.h"
#include "shell/commands/ControllerServices.h"
#include "shell/messages/MessageLines.h"
#include "shell/ui/MainForm.h"
#include "support/AccessPathProject.h"
#include "support/BuildFixtures.h"
#include "support/CanopenProject.h"
#include "support/ModulesProject.h"
#include "support/Simulator.h"
#include "support/SupervisionSupport.h"
#include "support/TestSupport.h"
#include "support/Workbench.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace K7Test;

namespace {

constexpr int OneSlotChassis = 211;
constexpr int CountingCpu = 110; // its CPU I/O table carries its module word
constexpr int EightSlotRack = 202;
// The supply and the modules whose files the download sends.
const QList<int> ModulesRack = {901, SerialModule, ProfibusModule, Lnk05Module, ModbusModule};

// A K7M controller whose CPU sits alone in a one-slot chassis (rack 1) and
// whose supply and communication modules, their ports with frames, fill a
// second rack.
void WriteOneSlotModulesProject(const QString &file)
{
    auto project = MakeComposedProject(file, QStringLiteral("K7M"), OneSlotChassis, {TPlacement{CountingCpu, {}}});
    TController &c = *project->Controllers()[0];
    TDevices &devices = *c.Devices();
    QVERIFY(devices.Add(nullptr, nullptr, ShippedProfile(EightSlotRack), 0));
    TDevice *rack = devices.GetChassis(2);
    QVERIFY(rack);
    for (int slot = 0; slot < ModulesRack.size(); ++slot) {
        TDevice *device = devices.Add(devices.GetSlotDevice(rack, slot), rack, ShippedProfile(ModulesRack[slot]), slot);
        QVERIFY(device);
        device->SelJumper = uint8_t(slot);
    }
    AddBigEndianGlobal(c, "DpStatus", "UINT", 0, 0)->SetIsMotorola(false);
    ConfigureModulePorts(c);
    QVERIFY(TProjectFile(*project).SaveProject(true));
}

// The communication modules of a K7M controller, each at the selection
// jumper of its place in the list plus one.
const QList<int> EveryModule = {SerialModule, ProfibusModule, Lnk05Module, ModbusModule, CanopenMasterModule};

int JumperOf(int code)
{
    return int(EveryModule.indexOf(code)) + 1;
}

// A K7M controller with every communication module above, their ports
// with frames and a CANopen node.
void WriteEveryModuleProject(const QString &file)
{
    QList<TPlacement> placements{{CountingCpu, {}}};
    for (const int code : EveryModule)
        placements.append(TPlacement{code, {}});
    placements.append(TPlacement{901, {}});
    auto project = MakeComposedProject(file, QStringLiteral("K7M"), 203, placements);
    TController &c = *project->Controllers()[0];
    for (const int code : EveryModule)
        DeviceOfCode(c, code)->SelJumper = uint8_t(JumperOf(code));
    AddBigEndianGlobal(c, "DpStatus", "UINT", 0, 0)->SetIsMotorola(false);
    ConfigureModulePorts(c);
    QVERIFY(project->AddNetRemote(&c, CanPort(c), FixtureEds()));
    QVERIFY(TProjectFile(*project).SaveProject(true));
}

// That project, written among the workbench's documents and opened there:
// its controller, or nullptr when it did not open.
TController *OpenEveryModuleProject(TWorkbench &w)
{
    const QString file = w.Documents.FilePath(QStringLiteral("modules/modules.qrj"));
    QDir().mkpath(QFileInfo(file).absolutePath());
    WriteEveryModuleProject(file);
    w.Form->OpenArgument(file);
    return w.Project() ? w.Project()->Controllers()[0] : nullptr;
}

// Reads a controller's user flash over a link of the test's own.
QByteArray ReadUserFlash(int port, quint32 address, int size)
{
    TCommTcp settings;
    settings.CommPort().HostIP = QStringLiteral("127.0.0.1");
    settings.CommPort().SetHostPort(port);
    TCommLink link(settings);
    QByteArray bytes(size, 0);
    if (!link.Protocol().Load())
        return QByteArray();
    const bool read = link.Protocol().ReadMem(mdUserFlash, U(bytes), address, size);
    link.Protocol().Unload();
    return read ? bytes : QByteArray();
}

quint16 WordAt(const QByteArray &bytes, qint64 offset)
{
    return quint16(quint8(bytes.at(offset)) | quint8(bytes.at(offset + 1)) << 8);
}

// The family recognises its modules for the test's run: no family of the
// catalog both recognises them and has a one-slot chassis.
class TRecognisingFamily {
public:
    explicit TRecognisingFamily(TControllerFamily &family) : FFamily(family), FSaved(family.Metadata)
    {
        FFamily.Metadata.replaceInStrings(QStringLiteral("auto_recognize=false"),
                                          QStringLiteral("auto_recognize=true"));
    }
    ~TRecognisingFamily() { FFamily.Metadata = FSaved; }

private:
    TControllerFamily &FFamily;
    const QStringList FSaved;
};

// The download window, not shown, recording its status lines.
class TRecordingCommWindow : public TFrmCommWindow {
public:
    void ShowStatus(const QString &status) override
    {
        Statuses << status;
        TFrmCommWindow::ShowStatus(status);
    }
    void Run() override {}

    QStringList Statuses;
};

} // namespace

class TestDownloadRoad : public QObject {
    Q_OBJECT

private slots:
    void everyListedFileReachesTheController();
    void aFirstDownloadConfiguresEveryModule_data();
    void aFirstDownloadConfiguresEveryModule();
    void aListedFileThatCannotBeReadStopsTheDownload_data();
    void aListedFileThatCannotBeReadStopsTheDownload();
    void aTimeoutOfNoTimeLeavesThePortItsOwn_data();
    void aTimeoutOfNoTimeLeavesThePortItsOwn();
    void uploadFromTheSimulationGivesTheProjectBack();
    void anUploadDoesNotWriteOverTheOpenProject();
    void downloadWithSourceWhileSimulatingGoesToTheSimulator();

private:
    // Presses Download and waits for its window's last status.
    static QString Download(TWorkbench &w);
    // Simulates the open project's first controller on a free port; the
    // controller.
    static TController *Simulate(TWorkbench &w);
};

void TestDownloadRoad::everyListedFileReachesTheController()
{
    TWorkbench w;
    const QString file = w.Documents.FilePath(QStringLiteral("modules/modules.qrj"));
    QDir().mkpath(QFileInfo(file).absolutePath());
    WriteOneSlotModulesProject(file);
    w.Form->OpenArgument(file);
    QVERIFY(w.Project());
    TController *c = w.Project()->Controllers()[0];
    const TRecognisingFamily recognising(*const_cast<TControllerFamily *>(c->Family()));
    c->SetKeepPrjInDevice(true); // the project's source is a controller file
    const bool built = ControllerServices().Build(*c, false);
    const TMessageLines &lines = w.Form->Board().Lines(TMessageList::Build);
    QStringList log;
    for (int i = 0; i < lines.Count(); ++i)
        log << lines.Text(i);
    QVERIFY2(built, qPrintable(log.join(QLatin1Char('\n'))));
    const TBuildResult &build = *c->LastBuild();
    const QString cpuIO = c->CpuIOFileName();
    QVERIFY(!build.BinModifiers().empty());
    QCOMPARE(WordAt(ReadFile(cpuIO), 32), quint16(0xF800));

    // The controller runs this project already, so its modules are in its
    // racks; its CPU answers at rack 1 slot 1, on the bus of its chassis.
    QTemporaryDir modules;
    const TDeviceProfile &cpu = *ShippedProfile(CountingCpu);
    const QString cpuWord = QString::number(cpu.TypeByte | cpu.VarByte << 8, 16);
    TSimulatorProcess controller;
    QVERIFY2(controller.Start({QStringLiteral("-f"), ImageFileName(*c, ::TImageFile::Image), QStringLiteral("--rack"),
                               cpuWord, QStringLiteral("--modules"), modules.path()}),
             controller.Output().constData());
    ConnectToLocalPort(*c, controller.Port());

    // Its second rack is missing there: the user goes on.
    int differences = -1;
    w.Dialogs.FillModal([&differences](QObject &dialog) {
        auto &window = static_cast<TFrmHardwareDiff &>(dialog);
        differences = window.ContinueButton()->isEnabled() ? 1 : 2;
        window.ContinueButton()->click();
        return window.result();
    });
    TRecordingCommWindow host;
    QVERIFY2(DownloadController(*c, host), qPrintable(host.Statuses.join(QLatin1Char('\n'))));
    QCOMPARE(differences, 1);
    QCOMPARE(host.Statuses.last(), QStringLiteral("Download sucessfull"));
    QVERIFY(host.Statuses.filter(QStringLiteral("not found")).isEmpty());

    // The patched words, in the built file and in the image the controller
    // holds, whose checksum the project now records.
    for (const TAuxBinModifier &patch : build.BinModifiers())
        QCOMPARE(WordAt(ReadFile(patch.fileName), patch.offset), patch.wordOption);
    QCOMPARE(WordAt(ReadFile(cpuIO), 32), quint16(0x0000));
    const QByteArray image = ReadFile(ImageFileName(*c, ::TImageFile::ImageWithHeader));
    QCOMPARE(ReadUserFlash(controller.Port(), 0, int(image.size())), image);
    const qint64 placed = build.ImagePlacement(cpuIO);
    QVERIFY(placed >= 0);
    QCOMPARE(WordAt(image, 8 + placed + 32), quint16(0x0000));
    QCOMPARE(c->ProjectCRC(), quint32(WordAt(image, 4) | quint32(WordAt(image, 6)) << 16));

    // Every module got the file the build made for it.
    const TDevices &devices = *c->Devices();
    for (const int code : ModulesRack.mid(1)) {
        const TDevice *module = nullptr;
        for (int i = 0; i < devices.Count() && !module; ++i)
            if (devices.GetItem(i)->Profile && devices.GetItem(i)->Profile->Code == code)
                module = devices.GetItem(i);
        QVERIFY(module);
        const QString model = module->Profile->Model;
        QVERIFY2(host.Statuses.contains(QStringLiteral("Transfering configuration of Slave ") + model),
                 qPrintable(model));
        const QByteArray built = ReadFile(build.ModuleConfiguration(module->Id));
        QVERIFY2(!built.isEmpty(), qPrintable(model));
        const QByteArray kept = ReadFile(modules.filePath(QStringLiteral("module%1.bin").arg(module->SelJumper)));
        QCOMPARE(kept.left(built.size()), built);
    }

    // And every controller file lies at its place in user flash.
    const std::vector<TRemoteFileDescriptor> files = TFileSystemBuilder::ReadTable(*c);
    QVERIFY(!files.empty());
    for (const TRemoteFileDescriptor &entry : files) {
        const QByteArray bytes = ReadFile(entry.fileName);
        QVERIFY2(host.Statuses.contains(QStringLiteral("Transfering file ") + QDir::toNativeSeparators(entry.fileName)),
                 qPrintable(entry.fileName));
        QCOMPARE(ReadUserFlash(controller.Port(), entry.dataAddress, int(bytes.size())), bytes);
    }
}

void TestDownloadRoad::aFirstDownloadConfiguresEveryModule_data()
{
    // The catalog code of a module pulled out of the controller's rack.
    QTest::addColumn<int>("absent");
    QTest::newRow("every module plugged") << 0;
    QTest::newRow("the CANopen module pulled out") << int(CanopenMasterModule);
}

// The download into a controller that never ran an image configures its
// modules: they are those of the image it receives. A module that is not
// there makes the download end with a warning that names it.
void TestDownloadRoad::aFirstDownloadConfiguresEveryModule()
{
    QFETCH(int, absent);
    TWorkbench w;
    TController *c = OpenEveryModuleProject(w);
    QVERIFY(c);
    w.SelectController(c);

    QTemporaryDir modules;
    QStringList options{QStringLiteral("--modules"), modules.path()};
    if (absent)
        options << QStringLiteral("--absent") << QString::number(JumperOf(absent));
    TSimulatorProcess controller;
    QVERIFY2(controller.Start(options), controller.Output().constData());
    ConnectToLocalPort(*c, controller.Port());

    const QString status = Download(w);
    const TDevice *pulled = absent ? DeviceOfCode(*c, absent) : nullptr;
    QCOMPARE(status,
             pulled ? QStringLiteral("Download finished with warnings: Slave %1 not found!").arg(pulled->Profile->Model)
                    : QStringLiteral("Download sucessfull"));

    // What each module took, read back from the simulator's modules: the
    // file the build made for it.
    const TBuildResult &build = *c->LastBuild();
    for (const int code : EveryModule) {
        const TDevice *module = DeviceOfCode(*c, code);
        const QString model = module->Profile->Model;
        const QString kept = modules.filePath(QStringLiteral("module%1.bin").arg(JumperOf(code)));
        if (code == absent) {
            QVERIFY2(!QFileInfo::exists(kept), qPrintable(model));
            continue;
        }
        const QByteArray built = ReadFile(code == CanopenMasterModule ? CanPort(*c).CompiledFileName
                                                                      : build.ModuleConfiguration(module->Id));
        QVERIFY2(!built.isEmpty(), qPrintable(model));
        QVERIFY2(QFileInfo::exists(kept), qPrintable(model + QLatin1Char('|') + w.Said()));
        QCOMPARE(ReadFile(kept).left(built.size()), built);
    }
}

QString TestDownloadRoad::Download(TWorkbench &w)
{
    QString status;
    w.Dialogs.FillModal([&status](QObject &dialog) {
        auto &window = static_cast<TFrmCommWindow &>(dialog);
        WaitFor(
            [&window] {
                const QString now = window.Status();
                return now.startsWith(QStringLiteral("Download ")) || now.contains(QStringLiteral("fail")) ||
                       now.contains(QStringLiteral("not connected")) || now.contains(QStringLiteral("not available"));
            },
            60000);
        status = window.Status();
        return int(QDialog::Accepted);
    });
    w.Trigger("ActionDownload");
    return status;
}

void TestDownloadRoad::aTimeoutOfNoTimeLeavesThePortItsOwn_data()
{
    QTest::addColumn<QString>("timeout");
    QTest::newRow("zero") << "0";
    QTest::newRow("negative") << "-20";
}

// Tools > PLC stores the time-out its field holds, as config.ini gave it,
// into the controller, whose project keeps it. One of no time made every
// exchange of the download end before the controller could answer: the
// port keeps its own instead, and the stored value stays as written.
void TestDownloadRoad::aTimeoutOfNoTimeLeavesThePortItsOwn()
{
    QFETCH(QString, timeout);
    TWorkbench w;
    w.OpenGoodProject();
    TController *c = w.Project()->Controllers()[0];
    w.SelectController(c);
    TSimulatorProcess controller;
    QVERIFY2(controller.Start({}), controller.Output().constData());

    w.Dialogs.FillModal([&controller, &timeout](QObject &dialog) {
        auto &tools = static_cast<TFrmPlcTools &>(dialog);
        tools.Control<QComboBox>(QStringLiteral("Type"))->setCurrentIndex(1);
        tools.Control<QLineEdit>(QStringLiteral("Ip"))->setText(QStringLiteral("127.0.0.1"));
        tools.Control<QLineEdit>(QStringLiteral("Port"))->setText(QString::number(controller.Port()));
        tools.Control<QLineEdit>(QStringLiteral("TcpTimeout"))->setText(timeout);
        tools.accept();
        return int(QDialog::Accepted);
    });
    w.Trigger("ActionPLC");
    QVERIFY(c->CommInterface()->GetType() == citTcp);
    QCOMPARE(static_cast<TCommTcp *>(c->CommInterface())->CommPort().Timeout, timeout.toInt());

    QCOMPARE(Download(w), QStringLiteral("Download sucessfull"));
    QCOMPARE(static_cast<TCommTcp *>(c->CommInterface())->CommPort().Timeout, timeout.toInt());
}

TController *TestDownloadRoad::Simulate(TWorkbench &w)
{
    TController *c = w.Project()->Controllers()[0];
    w.SelectController(c);
    Settings().simulator.tcpPort = FreePort();
    w.Trigger("ActionSimulate");
    return c;
}

void TestDownloadRoad::aListedFileThatCannotBeReadStopsTheDownload_data()
{
    QTest::addColumn<bool>("module"); // a module's configuration, else a controller file
    QTest::addColumn<bool>("gone");   // removed, else a folder in its place
    QTest::newRow("module configuration") << true << false;
    QTest::newRow("controller file") << false << false;
    QTest::newRow("controller file gone") << false << true;
}

// A file the build listed for the download that is there but cannot be
// read (a folder has taken its place) stops the download with its name,
// instead of leaving a module or a place in flash without it and saying
// success. So does a controller file the image lists with its size that
// is gone: the upload would read whatever lay at its place.
void TestDownloadRoad::aListedFileThatCannotBeReadStopsTheDownload()
{
    QFETCH(bool, module);
    QFETCH(bool, gone);
    TWorkbench w;
    TController *c = OpenEveryModuleProject(w);
    QVERIFY(c);
    c->SetKeepPrjInDevice(true); // the project's source is a controller file
    QVERIFY(ControllerServices().Build(*c, false));
    const std::vector<TRemoteFileDescriptor> files = TFileSystemBuilder::ReadTable(*c);
    QVERIFY(!files.empty());
    const QString blocked =
        module ? c->LastBuild()->ModuleConfiguration(DeviceOfCode(*c, SerialModule)->Id) : files.front().fileName;
    const QString aside = blocked + QStringLiteral(".aside");
    QVERIFY(QFile::rename(blocked, aside));
    if (!gone)
        QVERIFY(QDir().mkpath(blocked));

    TSimulatorProcess controller;
    QVERIFY2(controller.Start({}), controller.Output().constData());
    ConnectToLocalPort(*c, controller.Port());
    TRecordingCommWindow host;
    const bool done = DownloadController(*c, host);
    QVERIFY(gone || QDir().rmdir(blocked));
    QVERIFY(QFile::rename(aside, blocked));
    const QString said = host.Statuses.join(QLatin1Char('\n'));
    QVERIFY2(!done, qPrintable(said));
    QVERIFY2(
        host.Statuses.last().startsWith(QStringLiteral("Cannot read the file ") + QDir::toNativeSeparators(blocked)),
        qPrintable(said));
}

// A project is simulated, nothing downloaded before: "Upload From PLC"
// reads that simulation and gives the project file back byte for byte.
void TestDownloadRoad::uploadFromTheSimulationGivesTheProjectBack()
{
    TWorkbench w;
    const QString project = w.OpenGoodProject();
    TController *c = Simulate(w);
    QVERIFY(c && c->IsSimulating());
    QVERIFY(!c->KeepPrjInDevice());
    const QByteArray source = ReadFile(project);
    QVERIFY(!source.isEmpty());

    const QString target = w.Documents.FilePath(QStringLiteral("uploaded/back.qrj"));
    const QString settings = w.UploadFromPlc(target);
    QVERIFY2(settings.startsWith(QStringLiteral("Simulator: ")), qPrintable(settings));
    QVERIFY2(settings.contains(QString::number(Settings().simulator.tcpPort)), qPrintable(settings));
    QCOMPARE(w.Dialogs.Texts(), (QStringList{QStringLiteral("TFrmUpload"), QStringLiteral("Upload completed OK.")}));
    QCOMPARE(ReadFile(target), source);
    w.Trigger("ActionSimulate");
    QVERIFY(!c->IsSimulating());
}

// The file of the project open in the workbench is not the upload's to
// replace: the project's next save would write its changes into what the
// controller held. The user is told, and the file stays as saved.
void TestDownloadRoad::anUploadDoesNotWriteOverTheOpenProject()
{
    TWorkbench w;
    const QString project = w.OpenGoodProject();
    TController *c = Simulate(w);
    QVERIFY(c && c->IsSimulating());
    // Saved since the simulation started: the simulation holds an older file.
    w.Change();
    w.Trigger("ActionSaveAll");
    QVERIFY(w.Project()->Saved());
    const QByteArray saved = ReadFile(project);

    w.Dialogs.Answer(TModalResult::mrYes); // should it be asked to overwrite
    w.UploadFromPlc(project);
    QCOMPARE(ReadFile(project), saved);
    QCOMPARE(w.Dialogs.Texts().size(), 2);
    QVERIFY2(w.Dialogs.Texts().at(1).contains(QStringLiteral("is open")), qPrintable(w.Said()));
    QCOMPARE(w.Project()->FileName, project);
    w.Trigger("ActionSimulate");
    QVERIFY(!c->IsSimulating());
}

// While the controller simulates, "Download With Source" goes to the
// simulator: the simulation runs on, now on an image that carries the
// project saved for it, which an upload gives back.
void TestDownloadRoad::downloadWithSourceWhileSimulatingGoesToTheSimulator()
{
    TWorkbench w;
    const QString project = w.OpenGoodProject();
    TController *c = Simulate(w);
    QVERIFY(c && c->IsSimulating());

    w.Change();
    w.Dialogs.Shown.clear();
    w.Dialogs.Answer(TModalResult::mrYes);
    w.SelectController(c);
    w.Popup("PmController", "Download With Source");
    QVERIFY2(c->IsSimulating() && c->IsOnline(), qPrintable(w.Said()));
    QVERIFY(c->KeepPrjInDevice());
    QVERIFY(w.Project()->Saved());
    QVERIFY2(!w.Said().contains(QStringLiteral("not connected")), qPrintable(w.Said()));
    // The image the simulator booted lists the project's source itself.
    QVERIFY(!TFileSystemBuilder::ReadTable(*c).empty());

    const QString target = w.Documents.FilePath(QStringLiteral("uploaded/back.qrj"));
    const QString settings = w.UploadFromPlc(target);
    QVERIFY2(settings.startsWith(QStringLiteral("Simulator: ")), qPrintable(settings));
    QCOMPARE(w.Dialogs.Texts(), (QStringList{QStringLiteral("TFrmUpload"), QStringLiteral("Upload completed OK.")}));
    QCOMPARE(ReadFile(target), ReadFile(project));
    w.Trigger("ActionSimulate");
    QVERIFY(!c->IsSimulating());
}

QTEST_MAIN(TestDownloadRoad)
#include "tst_downloadroad.moc"
