#include "build/image/ImageFiles.h"
#include "build/result/BuildResult.h"
#include "build/result/PouInstanceInfo.h"
#include "comm/interface/CommTcp.h"
#include "comm/link/CommLink.h"
#include "comm/online/HardwareComparison.h"
#include "comm/ui/FrmCommWindow.h"
#include "comm/ui/FrmHardwareDiff.h"
#include "comm/ui/FrmRemoteHardware.h"
#include "comm/ui/FrmUpload.h"
#include "hardware/catalog/ControllerFamily.h"
#include "hardware/catalog/CurrentGlobalHardware.h"
#include "hardware/catalog/DeviceProfile.h"
#include "hardware/catalog/GlobalHardware.h"
#include "hardware/devices/Device.h"
#include "hardware/devices/Devices.h"
#include "model/app/App.h"
#include "model/iec/IECDataTypes.h"
#include "model/pou/DataBlockLayout.h"
#include "model/pou/IECVariable.h"
#include "model/pou/IECVariables.h"
#include "model/pou/POU.h"
#include "model/services/CurrentController.h"
#include "model/settings/Folders.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "project/project/ProjectFile.h"
#include "shell/commands/ControllerServices.h"
#include "shell/tree/ProjectTreeModel.h"
#include "shell/ui/MainForm.h"
#include "support/BuildFixtures.h"
#include "support/CanopenProject.h"
#include "support/ModulesProject.h"
#include "support/Simulator.h"
#include "support/SupervisionSupport.h"
#include "support/TestImage.h"
#include "support/TestSupport.h"
#include "support/Workbench.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTcpServer>
#include <QTreeWidget>
#include <QtTest>
#include <csignal>
#include <memory>
#include <optional>
#include <utility>

using namespace K7Test;

namespace {

// Waits in the download window until the transfer is over; its last
// status line.
void FillDownloadWindow(TScriptedDialogs &dialogs, QString &status)
{
    dialogs.FillModal([&status](QObject &dialog) {
        auto &window = static_cast<TFrmCommWindow &>(dialog);
        WaitFor([&window] { return window.Status() == QStringLiteral("Download sucessfull"); }, 30000);
        status = window.Status();
        return int(QDialog::Accepted);
    });
}

// The [comminterface] of config.ini pointed at a port of the local machine.
void SetUploadConnection(int port)
{
    TIniFile ini(Folders().ConfigFile);
    ini.WriteInteger(QStringLiteral("comminterface"), QStringLiteral("type"), 1);
    ini.WriteString(QStringLiteral("comminterface"), QStringLiteral("ip"), QStringLiteral("127.0.0.1"));
    ini.WriteInteger(QStringLiteral("comminterface"), QStringLiteral("port"), port);
    QDir().mkpath(QFileInfo(Folders().ConfigFile).absolutePath());
    QVERIFY(ini.Save());
}

// Reads a controller's memory over a link of the test's own.
QByteArray Peek(int port, TMemoryDevice device, quint32 address, int size)
{
    TCommTcp settings;
    settings.CommPort().HostIP = QStringLiteral("127.0.0.1");
    settings.CommPort().SetHostPort(port);
    TCommLink link(settings);
    QByteArray bytes(size, 0);
    if (!link.Protocol().Load())
        return QByteArray();
    const bool read = link.Protocol().ReadMem(device, U(bytes), address, size);
    link.Protocol().Unload();
    return read ? bytes : QByteArray();
}

// The download window as the tests drive it, shown or never shown (the
// transfer then runs without a window, as a windowless host runs it). It
// records the status lines and the comparison the transfer made, knows
// when the transfer ended and, once the image starts going out, runs
// `OnTransfer` once from the transfer's thread.
class TDrivenCommWindow : public TFrmCommWindow {
public:
    explicit TDrivenCommWindow(bool shown) : FShown(shown) {}

    void ShowStatus(const QString &status) override
    {
        Statuses << status;
        TFrmCommWindow::ShowStatus(status);
    }
    bool ContinueWithHardwareDifferences(const THardwareComparison &comparison) override
    {
        Compared = comparison.Result;
        return TFrmCommWindow::ContinueWithHardwareDifferences(comparison);
    }
    void SetPosition(qint64 position) override
    {
        TFrmCommWindow::SetPosition(position);
        if (position > 0 && OnTransfer)
            std::exchange(OnTransfer, nullptr)();
    }
    void Run() override
    {
        if (FShown)
            TFrmCommWindow::Run();
    }
    void Finished(bool success) override
    {
        Ended = true;
        TFrmCommWindow::Finished(success);
    }

    QString LastStatus() const { return Statuses.isEmpty() ? QString() : Statuses.last(); }

    QStringList Statuses;
    // The comparison's result when the racks differed; 0 when they did not.
    int Compared = 0;
    bool Ended = false;
    std::function<void()> OnTransfer;

private:
    const bool FShown;
};

// The user before a shown download window: waits for the transfer to end
// and, after a failure, reads the status and presses "Cancel".
void WatchDownloadWindow(TScriptedDialogs &dialogs)
{
    dialogs.FillModal([](QObject &dialog) {
        auto &window = static_cast<TDrivenCommWindow &>(dialog);
        WaitFor([&window] { return window.Ended; }, 60000);
        if (window.LastStatus() == QStringLiteral("Download sucessfull"))
            return int(QDialog::Accepted);
        window.reject();
        return int(QDialog::Rejected);
    });
}

// The line of the Messages list that a status of the controller's download
// makes.
QString LogLine(const TController &controller, const QString &status)
{
    return QLatin1Char('[') + controller.Name() + QStringLiteral("]  ") + status;
}

QString LastLogLine(TWorkbench &w)
{
    const TMessageLines &messages = w.Form->Board().Lines(TMessageList::Messages);
    return messages.Count() > 0 ? messages.Text(messages.Count() - 1) : QString();
}

// A controller of the recognising family: its base holds the CPU, the
// power supply and three digital modules (slots 1 to 5).
const QList<int> RecognisedRack = {105, 901, 301, 303, 304};

void OpenRecognisingProject(TWorkbench &w)
{
    const QString file = w.Documents.FilePath(QStringLiteral("recognised/recognised.qrj"));
    QDir().mkpath(QFileInfo(file).absolutePath());
    QList<TPlacement> placements;
    for (const int code : RecognisedRack)
        placements.append(TPlacement{code, {}});
    TProjectFile(*MakeComposedProject(file, QStringLiteral("K7R"), 221, placements)).SaveProject(true);
    w.Form->OpenArgument(file);
}

// An image whose rack section lists these catalog codes from rack 1 slot
// 1 on (0: an empty slot), and a one-slot device where a build puts it
// (rack 2, slot 16) when `oneSlot` is not 0.
QByteArray RackImage(const QList<int> &codes, int oneSlot)
{
    TTestImage image;
    const TDevicesProfiles &profiles = GlobalHardware()->DevicesProfiles;
    for (int slot = 0; slot < codes.size(); ++slot)
        if (const TDeviceProfile *profile = codes[slot] ? profiles.FindProfile(codes[slot]) : nullptr)
            image.rack.append({quint8(profile->TypeByte), quint8(profile->VarByte), 1, quint8(slot)});
    if (const TDeviceProfile *profile = oneSlot ? profiles.FindProfile(oneSlot) : nullptr)
        image.rack.append({quint8(profile->TypeByte), quint8(profile->VarByte), 2, 15});
    return image.Bytes();
}

} // namespace

class TestOnlineProgramming : public QObject {
    Q_OBJECT

private slots:
    void uploadReadsTheKeptProjectBack();
    void onlineChange_data();
    void onlineChange();
    void refusals();
    void savingAndClosingAskToEnd_data();
    void savingAndClosingAskToEnd();
    void controllerConfigurationFromTheTree();
    void windowGoesWhileProgrammingOnline();
    void downloadFailures_data();
    void downloadFailures();
    void missingSlaveIsReportedAndSkipped();
    void recognition_data();
    void recognition();
    void takingOverTheControllersRacks();
    void cleanup();
};

// The example project, downloaded with its source into k7sim, comes back
// byte for byte through "Upload From PLC" and opens in the workbench.
void TestOnlineProgramming::uploadReadsTheKeptProjectBack()
{
    TWorkbench w;
    w.Form->OpenArgument(w.File);
    QVERIFY(w.Project());
    TController *c = w.Project()->Controllers()[0];
    w.SelectController(c);
    TSimulatorProcess controller;
    QVERIFY2(controller.Start({}), controller.Output().constData());
    ConnectToLocalPort(*c, controller.Port());
    QString status;
    w.Dialogs.Answer(TModalResult::mrYes); // save first
    FillDownloadWindow(w.Dialogs, status);
    w.Form->Commands().MakeDownloadWithSource(*c);
    QCOMPARE(status, QStringLiteral("Download sucessfull"));
    QVERIFY(c->KeepPrjInDevice());
    const QString project = w.Project()->FileName;
    const QByteArray source = ReadFile(project);
    QVERIFY(!source.isEmpty());

    SetUploadConnection(controller.Port());
    const QString target = w.Documents.FilePath(QStringLiteral("uploaded/back.qrj"));
    w.Dialogs.Shown.clear();
    w.Dialogs.FillModal([&target](QObject &dialog) {
        auto &window = static_cast<TFrmUpload &>(dialog);
        window.SetTargetFileName(target);
        window.SetOpenAfterUpload(true);
        window.UploadButton()->click();
        WaitFor([&window] { return window.result() == QDialog::Accepted; }, 30000);
        return window.result();
    });
    w.Trigger("ActionUploadFromPLC");
    QCOMPARE(w.Dialogs.Texts(), (QStringList{QStringLiteral("TFrmUpload"), QStringLiteral("Upload completed OK.")}));
    QCOMPARE(ReadFile(target), source);
    QVERIFY(w.Project());
    QCOMPARE(w.Project()->FileName, target);
    QCOMPARE(w.Project()->Controllers().Count(), 2);
}

void TestOnlineProgramming::onlineChange_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QString>("pou");
    QTest::newRow("confirmed") << true << QStringLiteral("Program0");
    QTest::newRow("cancelled") << false << QStringLiteral("Program0");
    // Each instance's copy of the local lies after the block's parameters.
    QTest::newRow("function block") << true << QStringLiteral("Motor");
}

// A running program gets a new local online (in a program, or in a
// function block and so in each of its instances): its initial value lands
// in data memory at once where the build placed it; Confirm makes the new
// image the one in user flash, Cancel leaves the flash as it was and reads
// the project back.
void TestOnlineProgramming::onlineChange()
{
    QFETCH(bool, confirm);
    QFETCH(QString, pou);
    TWorkbench w;
    if (pou == QLatin1String("Motor")) {
        const QString file = w.Documents.FilePath(QStringLiteral("calls/calls.qrj"));
        QDir().mkpath(QFileInfo(file).absolutePath());
        WriteCallsProject(file);
        w.Form->OpenArgument(file);
        w.SelectController(w.Project()->Controllers()[0]);
    } else {
        w.OpenGoodProject();
    }
    TController *c = w.Project()->Controllers()[0];
    TSimulatorProcess controller;
    QVERIFY2(controller.Start({}), controller.Output().constData());
    ConnectToLocalPort(*c, controller.Port());
    QString status;
    FillDownloadWindow(w.Dialogs, status);
    w.Trigger("ActionDownload");
    QCOMPARE(status, QStringLiteral("Download sucessfull"));
    const QByteArray downloaded = ReadFile(ImageFileName(*c, ::TImageFile::ImageWithHeader));
    QCOMPARE(Peek(controller.Port(), mdUserFlash, 0, int(downloaded.size())), downloaded);
    QVERIFY(!w.Enabled("ActionDownloadOnline"));

    w.Dialogs.Shown.clear();
    w.Trigger("ActionEnableOnlineProgramming");
    QCOMPARE(w.Dialogs.Texts(), QStringList{});
    QVERIFY(c->IsProgrammingOnline());
    QVERIFY(w.Enabled("ActionDownloadOnline") && w.Enabled("ActionCancelOnline"));
    QVERIFY(!w.Enabled("ActionConfirmOnline"));

    // A local declared while programming online, with its initial value.
    TPOU *program = c->App()->Find(pou);
    QVERIFY(program);
    TVariableDeclaration declaration;
    declaration.Name = QStringLiteral("added");
    declaration.DataType = IECDataTypes().Find(QStringLiteral("INT"));
    declaration.InitialValue = QStringLiteral("258");
    TIECVariable *added = program->LocalVariables()->Add(declaration);
    added->IsNew = true;
    FillDownloadWindow(w.Dialogs, status);
    w.Trigger("ActionDownloadOnline");
    QCOMPARE(status, QStringLiteral("Download sucessfull"));
    QVERIFY(c->DownloadedOnline());
    QVERIFY(!added->IsNew);
    QVERIFY(w.Enabled("ActionConfirmOnline"));
    const std::vector<uint32_t> blocks = c->LastBuild()->Instances().DataBlocksOf(program);
    QVERIFY(!blocks.empty());
    for (const uint32_t block : blocks) {
        const quint32 address = TDataBlockLayout(*program, block).AddressOf(*added);
        QCOMPARE(Peek(controller.Port(), mdRAM, address, 2).toHex(), QByteArray("0201"));
    }
    const QByteArray changed = ReadFile(ImageFileName(*c, ::TImageFile::ImageWithHeader));
    QVERIFY(changed != downloaded);

    w.Dialogs.Shown.clear();
    w.Trigger(confirm ? "ActionConfirmOnline" : "ActionCancelOnline");
    QCOMPARE(w.Dialogs.Texts(), QStringList{confirm ? "Saving OK" : "Cancel OK"});
    QVERIFY(w.Project());
    TController *after = w.Project()->Controllers()[0];
    QVERIFY(!after->IsProgrammingOnline());
    QVERIFY(!w.Enabled("ActionDownloadOnline"));
    const QByteArray &expected = confirm ? changed : downloaded;
    QCOMPARE(Peek(controller.Port(), mdUserFlash, 0, int(expected.size())), expected);
    // Cancelled, the project is read back as last saved: without the local.
    QCOMPARE(after->App()->Find(pou)->LocalVariables()->FindVariable(QStringLiteral("added")) != nullptr, confirm);
}

// A controller that runs something else does not enter online programming;
// one that does not answer leaves online programming as it was.
void TestOnlineProgramming::refusals()
{
    TWorkbench w;
    w.OpenGoodProject();
    TController *c = w.Project()->Controllers()[0];
    const int nobody = FreePort();
    ConnectToLocalPort(*c, nobody);
    w.Trigger("ActionEnableOnlineProgramming");
    // The failure names the link and what it met.
    QCOMPARE(w.Dialogs.Texts().size(), 1);
    QVERIFY2(w.Dialogs.Texts()[0].startsWith(QStringLiteral("Connection to controller is not available\r\n"
                                                            "Connecting to TCP/IP 127.0.0.1:%1: ")
                                                 .arg(nobody)),
             qPrintable(w.Dialogs.Texts()[0]));
    // A peer that takes the connection and never answers.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    ConnectToLocalPort(*c, silent.serverPort());
    w.Dialogs.Shown.clear();
    w.Trigger("ActionEnableOnlineProgramming");
    QCOMPARE(w.Dialogs.Texts().size(), 1);
    QVERIFY2(w.Dialogs.Texts()[0].startsWith(QStringLiteral("Could not get online information from PLC\r\n"
                                                            "The controller information request to TCP/IP "
                                                            "127.0.0.1:%1: ")
                                                 .arg(silent.serverPort())),
             qPrintable(w.Dialogs.Texts()[0]));
    TSimulatorProcess controller;
    QVERIFY2(controller.Start({}), controller.Output().constData());
    ConnectToLocalPort(*c, controller.Port());
    w.Dialogs.Shown.clear();
    w.Trigger("ActionEnableOnlineProgramming");
    QCOMPARE(w.Dialogs.Texts(), QStringList{"PLC project differs from actual project."});
    QVERIFY(!c->IsProgrammingOnline());
    QVERIFY(!w.Enabled("ActionDownloadOnline"));

    c->SetIsProgrammingOnline(true);
    c->SetDownloadedOnline();
    emit w.Form->Commands().StateChanged();
    QVERIFY(w.Enabled("ActionConfirmOnline"));
    ConnectToLocalPort(*c, FreePort());
    w.Dialogs.Shown.clear();
    w.Trigger("ActionConfirmOnline");
    w.Trigger("ActionCancelOnline");
    QCOMPARE(w.Dialogs.Texts(), QStringList(2, QStringLiteral("Connection to controller is not available")));
    QVERIFY(c->IsProgrammingOnline() && c->DownloadedOnline());
    QCOMPARE(w.Project()->Controllers()[0], c);
    // Cancel without an online change leaves without asking the controller.
    c->SetIsProgrammingOnline(true);
    w.Dialogs.Shown.clear();
    w.Trigger("ActionCancelOnline");
    QCOMPARE(w.Dialogs.Texts(), QStringList{});
    QVERIFY(!c->IsProgrammingOnline());
}

const QString CloseQuestion =
    QStringLiteral("Controller is in online programming mode. To close it's necessary to save "
                   "local project and confirm online project. Confirm?");
const QString SaveQuestion = QStringLiteral(
    "Controller is in online programming mode. To save local project, online project must be confirmed. Proceed?");

void TestOnlineProgramming::savingAndClosingAskToEnd_data()
{
    QTest::addColumn<bool>("closing");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("open");   // the project is open afterwards
    QTest::addColumn<bool>("online"); // still programming online
    QTest::addColumn<bool>("saved");  // the file holds the change
    const int yes = int(TModalResult::mrYes), no = int(TModalResult::mrNo), cancel = int(TModalResult::mrCancel);
    QTest::newRow("close, cancel") << true << cancel << QStringList{CloseQuestion} << true << true << false;
    QTest::newRow("close, confirm") << true << yes << QStringList{CloseQuestion, QStringLiteral("Saving OK")} << false
                                    << false << true;
    QTest::newRow("close, cancel the change")
        << true << no << QStringList{CloseQuestion, QStringLiteral("Cancel OK")} << false << false << false;
    QTest::newRow("save, confirm") << false << yes << QStringList{SaveQuestion, QStringLiteral("Saving OK")} << true
                                   << false << true;
    QTest::newRow("save, no") << false << no << QStringList{SaveQuestion} << true << true << false;
}

// Saving while a controller programs online confirms the change first;
// closing asks whether to confirm it (and save), cancel it (without
// saving), or stay.
void TestOnlineProgramming::savingAndClosingAskToEnd()
{
    QFETCH(bool, closing);
    QFETCH(int, answer);
    QFETCH(QStringList, texts);
    QFETCH(bool, open);
    QFETCH(bool, online);
    QFETCH(bool, saved);
    TWorkbench w;
    const QString file = w.OpenGoodProject();
    TController *c = w.Project()->Controllers()[0];
    TSimulatorProcess controller;
    QVERIFY2(controller.Start({}), controller.Output().constData());
    ConnectToLocalPort(*c, controller.Port());
    w.Trigger("ActionSaveAll");
    QString status;
    FillDownloadWindow(w.Dialogs, status);
    w.Trigger("ActionDownload");
    QCOMPARE(status, QStringLiteral("Download sucessfull"));
    w.Trigger("ActionEnableOnlineProgramming");
    QVERIFY(c->IsProgrammingOnline());
    TVariableDeclaration declaration;
    declaration.Name = QStringLiteral("added");
    declaration.DataType = IECDataTypes().Find(QStringLiteral("INT"));
    TPOU *program = c->App()->Find(QStringLiteral("Program0"));
    program->LocalVariables()->Add(declaration)->IsNew = true;
    program->SetModified(true);
    FillDownloadWindow(w.Dialogs, status);
    w.Trigger("ActionDownloadOnline");
    QCOMPARE(status, QStringLiteral("Download sucessfull"));

    w.Dialogs.Shown.clear();
    w.Dialogs.Answer(TModalResult(answer));
    if (closing)
        QCOMPARE(w.Form->Session().CloseProject(false), !open);
    else
        w.Trigger("ActionSaveAll");
    QCOMPARE(w.Dialogs.Texts(), texts);
    QCOMPARE(w.Project() != nullptr, open);
    if (open)
        QCOMPARE(w.Project()->Controllers()[0]->IsProgrammingOnline(), online);
    TProject read;
    read.FileName = file;
    QVERIFY(TProjectFile(read).OpenProject());
    const TPOU *stored = read.Controllers()[0]->App()->Find(QStringLiteral("Program0"));
    QCOMPARE(stored->LocalVariables()->FindVariable(QStringLiteral("added")) != nullptr, saved);
}

// The Hardware folder's "Get Controller Configuration...": the racks k7sim
// reports become the controller's devices, and the tree shows them.
void TestOnlineProgramming::controllerConfigurationFromTheTree()
{
    TWorkbench w;
    w.OpenGoodProject();
    TController *c = w.Project()->Controllers()[0];
    const TControllerFamily *family = GlobalHardware()->Families.Find(QStringLiteral("K7R"));
    c->SetFamily(family);
    const TDevicesProfiles &profiles = GlobalHardware()->DevicesProfiles;
    const TDeviceProfile *cpu = nullptr;
    for (int i = 0; i < profiles.Count() && !cpu; ++i)
        if (profiles[i]->DeviceClass == DC_CPU && profiles[i]->InFamily(family->Code))
            cpu = profiles[i];
    QVERIFY(cpu);
    TTestImage image;
    image.rack = {{quint8(cpu->TypeByte), quint8(cpu->VarByte), 1, 0}};
    const QString path = w.Documents.FilePath(QStringLiteral("racks.bin"));
    QVERIFY(WriteFile(path, image.Bytes()));
    TSimulatorProcess controller;
    QVERIFY2(controller.Start({QStringLiteral("-f"), path}, QStringLiteral("K7R")), controller.Output().constData());
    ConnectToLocalPort(*c, controller.Port());
    const int before = c->Devices()->Count();
    w.Dialogs.FillModal([](QObject &dialog) {
        auto &window = static_cast<TFrmRemoteHardware &>(dialog);
        WaitFor([&window] { return window.UseButton()->isEnabled(); }, 20000);
        window.UseButton()->click();
        return window.result();
    });
    w.Dialogs.Answer(TModalResult::mrYes);
    w.Select(w.Form->TreeModel().Folders(c)->Hardware);
    w.Popup("PmHardware", "Get Controller Configuration...");
    QCOMPARE(w.Dialogs.Texts().value(1), QStringLiteral("Confirm to use this hardware configuration in project?\r\n"
                                                        "Actual devices using the same slot will be overwritten."));
    QVERIFY(c->Devices()->Count() != before);
    QCOMPARE(c->Devices()->FindByPosition(1, 0)->Profile, cpu);
    QVERIFY(!w.Project()->Saved());
    // The tree shows the new devices.
    const QModelIndex hardware = w.Form->TreeModel().IndexOf(w.Form->TreeModel().Folders(c)->Hardware);
    QVERIFY(w.Form->TreeModel().rowCount(hardware) > 0);
}

// A window taken down while a controller programs online (the program is
// ending) closes the project first: no window reads it after it is freed.
void TestOnlineProgramming::windowGoesWhileProgrammingOnline()
{
    auto w = std::make_unique<TWorkbench>();
    w->OpenGoodProject();
    TController *c = w->Project()->Controllers()[0];
    SetCurrentController(c);
    c->SetIsProgrammingOnline(true);
    w.reset();
}

void TestOnlineProgramming::downloadFailures_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<bool>("window");
    QTest::addColumn<QString>("status");
    const struct {
        const char *failure;
        const char *status;
    } failures[] = {
        {"absent", "Connection to controller is not available"},
        {"killed", "Communication failure"},
        {"other CPU", "Connected CPU doesn't belong to the family of the controller project"},
        // No line of its own: the last is the one before the question.
        {"firmware declined", "Controller connected..."},
    };
    for (const auto &row : failures)
        for (const bool window : {true, false})
            QTest::addRow("%s, %s", row.failure, window ? "window" : "no window")
                << QString::fromLatin1(row.failure) << window << QString::fromLatin1(row.status);
}

// Every failure ends the download with its status line, in the window and
// in the Messages list, and no success, whether a window shows it or not;
// nothing waits for ever: a controller absent or killed while the image
// goes out, a CPU of another family, the question about newer firmware
// answered No.
void TestOnlineProgramming::downloadFailures()
{
    QFETCH(QString, failure);
    QFETCH(bool, window);
    QFETCH(QString, status);
    TWorkbench w;
    w.OpenGoodProject();
    TController *c = w.Project()->Controllers()[0];
    QVERIFY(ControllerServices().Build(*c, false));
    auto controller = std::make_unique<TSimulatorProcess>();
    if (failure == QLatin1String("absent")) {
        ConnectToLocalPort(*c, FreePort());
    } else {
        const QString family = failure == QLatin1String("other CPU") ? QStringLiteral("K7R") : QStringLiteral("K7M");
        QVERIFY2(controller->Start({}, family), controller->Output().constData());
        ConnectToLocalPort(*c, controller->Port());
    }
    const qint64 pid = controller->ProcessId();
    TDrivenCommWindow host(window);
    if (failure == QLatin1String("killed"))
        host.OnTransfer = [pid] { ::kill(pid_t(pid), SIGKILL); };
    // The program folder holds a firmware of the family newer than the
    // one the controller runs.
    QTemporaryDir program;
    std::optional<TEnvironmentScope> folder;
    if (failure == QLatin1String("firmware declined")) {
        QVERIFY(QDir(program.path()).mkpath(QStringLiteral("firmware")));
        QVERIFY(WriteFile(program.filePath(QStringLiteral("firmware/K701_20991231.ldr")), "firmware"));
        // The tree still paints its icons meanwhile.
        QVERIFY(QFile::link(ProgramFolder() + QStringLiteral("/icons"), program.filePath(QStringLiteral("icons"))));
        folder.emplace("K7SOFT_PROGRAM_DIR", program.path().toUtf8());
    }
    w.Dialogs.Answer(TModalResult::mrNo);
    WatchDownloadWindow(w.Dialogs);
    QVERIFY(!DownloadController(*c, host));
    folder.reset();
    QVERIFY(host.Ended);
    QCOMPARE(host.LastStatus(), status);
    QCOMPARE(LastLogLine(w), LogLine(*c, status));
    QVERIFY(!host.Statuses.contains(QStringLiteral("Download sucessfull")));
    const QString question =
        QStringLiteral("There is a newer firmware version that should be burned in PLC. Continue anyway?");
    QCOMPARE(w.Dialogs.Texts().contains(question), failure == QLatin1String("firmware declined"));
    if (failure == QLatin1String("killed"))
        QVERIFY(host.Statuses.contains(QStringLiteral("Transfering project to controller flash memory")));
    controller.reset();
    QVERIFY(pid <= 0 || ProcessGone(pid));
}

// A module that does not take its configuration is reported and the
// download goes on to its end with a warning that names it; a controller
// that has the module takes its configuration at the first download, as
// the image it receives names it.
void TestOnlineProgramming::missingSlaveIsReportedAndSkipped()
{
    TWorkbench w;
    const QString file = w.Documents.FilePath(QStringLiteral("can/can.qrj"));
    QDir().mkpath(QFileInfo(file).absolutePath());
    WriteCanopenProject(file, QStringLiteral("K7M"));
    w.Form->OpenArgument(file);
    QVERIFY(w.Project());
    TController *c = w.Project()->Controllers()[0];
    QVERIFY(ControllerServices().Build(*c, false));
    const QString model = ShippedProfile(CanopenMasterModule)->Model;
    const TDevice *module = nullptr;
    for (int i = 0; i < c->Devices()->Count() && !module; ++i)
        if (c->Devices()->GetItem(i)->Profile && c->Devices()->GetItem(i)->Profile->Model == model)
            module = c->Devices()->GetItem(i);
    QVERIFY(module);
    const QString sending = QStringLiteral("Transfering configuration of Slave ") + model;
    const QString warning = QStringLiteral("Download finished with warnings: Slave %1 not found!").arg(model);

    for (const bool pulled : {true, false}) {
        auto controller = std::make_unique<TSimulatorProcess>();
        const QStringList options =
            pulled ? QStringList{QStringLiteral("--absent"), QString::number(module->SelJumper)} : QStringList();
        QVERIFY2(controller->Start(options), controller->Output().constData()); // nothing booted yet
        ConnectToLocalPort(*c, controller->Port());
        const qint64 pid = controller->ProcessId();
        TDrivenCommWindow window(pulled);
        WatchDownloadWindow(w.Dialogs);
        QVERIFY(DownloadController(*c, window));
        if (pulled) {
            QCOMPARE(window.Statuses.filter(QStringLiteral("Slave")),
                     (QStringList{sending, QStringLiteral("Slave %1 not found!").arg(model), warning}));
            QCOMPARE(window.LastStatus(), warning);
            QCOMPARE(LastLogLine(w), LogLine(*c, warning));
        } else {
            QCOMPARE(window.Statuses.filter(QStringLiteral("Slave")), QStringList{sending});
            QCOMPARE(window.LastStatus(), QStringLiteral("Download sucessfull"));
        }
        controller.reset();
        QVERIFY(ProcessGone(pid));
    }
}

void TestOnlineProgramming::recognition_data()
{
    QTest::addColumn<QList<int>>("rack");
    QTest::addColumn<int>("oneSlot");
    QTest::addColumn<bool>("continueDownload");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("status");
    const QString done = QStringLiteral("Download sucessfull");
    const QString refused = QStringLiteral("Download canceled by user");
    QTest::newRow("the project's own image") << QList<int>{} << 0 << false << 0 << done;
    QTest::newRow("a power supply where the project has nothing")
        << QList<int>{105, 901, 301, 303, 304, 0, 0, 901} << 0 << false << 0 << done;
    QTest::newRow("another digital module in slot 5, continued")
        << QList<int>{105, 901, 301, 303, 307} << 0 << true << 1 << done;
    QTest::newRow("another digital module in slot 5, cancelled")
        << QList<int>{105, 901, 301, 303, 307} << 0 << false << 1 << refused;
    QTest::newRow("no CPU in slot 1") << QList<int>{0, 901, 301, 303, 304} << 0 << true << 2 << refused;
    QTest::newRow("a one-slot CPU the project lacks") << QList<int>{} << 1101 << true << 3 << refused;
}

// k7sim booted on the image of a variant of the project: the download of
// the recognising family compares its racks with the project's and the
// differences window decides; the CPU and the one-slot CPU leave no choice.
void TestOnlineProgramming::recognition()
{
    QFETCH(QList<int>, rack);
    QFETCH(int, oneSlot);
    QFETCH(bool, continueDownload);
    QFETCH(int, result);
    QFETCH(QString, status);
    TWorkbench w;
    OpenRecognisingProject(w);
    QVERIFY(w.Project());
    TController *c = w.Project()->Controllers()[0];
    QVERIFY(ControllerServices().Build(*c, false));
    // No family of the catalog both recognises its modules and has a
    // one-slot CPU: this catalog lets the recognising family have one.
    if (oneSlot)
        GlobalHardware()->DevicesProfiles.FindProfile(oneSlot)->FamilyIds.push_back(c->Family()->Code);
    QString image = ImageFileName(*c, ::TImageFile::Image);
    if (!rack.isEmpty() || oneSlot) {
        image = w.Documents.FilePath(QStringLiteral("variant.bin"));
        QVERIFY(WriteFile(image, RackImage(rack, oneSlot)));
    }
    auto controller = std::make_unique<TSimulatorProcess>();
    QVERIFY2(controller->Start({QStringLiteral("-f"), image}, QStringLiteral("K7R")), controller->Output().constData());
    ConnectToLocalPort(*c, controller->Port());
    const qint64 pid = controller->ProcessId();

    TDrivenCommWindow host(true);
    WatchDownloadWindow(w.Dialogs);
    bool canContinue = false;
    QStringList realModels;
    w.Dialogs.FillModal([&](QObject &dialog) {
        auto &differences = static_cast<TFrmHardwareDiff &>(dialog);
        canContinue = differences.ContinueButton()->isEnabled();
        const QTreeWidget *real = differences.List(1, 0);
        for (int row = 0; row < real->topLevelItemCount(); ++row)
            realModels << real->topLevelItem(row)->text(1);
        if (continueDownload && canContinue)
            differences.ContinueButton()->click();
        else
            differences.reject();
        return differences.result();
    });
    QCOMPARE(DownloadController(*c, host), status == QLatin1String("Download sucessfull"));
    QCOMPARE(host.Compared, result);
    QCOMPARE(host.LastStatus(), status);
    QCOMPARE(canContinue, result == 1);
    QCOMPARE(host.Statuses.contains(QStringLiteral("Transfering project to controller flash memory")),
             status == QLatin1String("Download sucessfull"));
    // The window showed the controller's modules: one row for a one-slot
    // CPU, else a row a slot.
    const TDevicesProfiles &profiles = GlobalHardware()->DevicesProfiles;
    if (oneSlot)
        QCOMPARE(realModels, QStringList{profiles.FindProfile(oneSlot)->Model});
    else
        for (int slot = 0; result > 0 && slot < rack.size(); ++slot)
            QCOMPARE(realModels.value(slot), rack[slot] ? profiles.FindProfile(rack[slot])->Model : QString());
    controller.reset();
    QVERIFY(ProcessGone(pid));
}

// The Remote Hardware window over a controller with another module: it
// shows k7sim's racks, "Use this config" rebuilds the project's devices,
// and the next download finds no difference.
void TestOnlineProgramming::takingOverTheControllersRacks()
{
    TWorkbench w;
    OpenRecognisingProject(w);
    QVERIFY(w.Project());
    TController *c = w.Project()->Controllers()[0];
    QList<int> variant = RecognisedRack;
    variant[4] = 307;
    const QString image = w.Documents.FilePath(QStringLiteral("variant.bin"));
    QVERIFY(WriteFile(image, RackImage(variant, 0)));
    auto controller = std::make_unique<TSimulatorProcess>();
    QVERIFY2(controller->Start({QStringLiteral("-f"), image}, QStringLiteral("K7R")), controller->Output().constData());
    ConnectToLocalPort(*c, controller->Port());
    const qint64 pid = controller->ProcessId();
    const TDevicesProfiles &profiles = GlobalHardware()->DevicesProfiles;

    QStringList shown;
    w.Dialogs.FillModal([&shown](QObject &dialog) {
        auto &window = static_cast<TFrmRemoteHardware &>(dialog);
        WaitFor([&window] { return window.UseButton()->isEnabled(); }, 20000);
        if (const QTreeWidgetItem *root = window.Tree()->topLevelItem(0))
            for (int slot = 0; slot < root->childCount(); ++slot)
                shown << root->child(slot)->text(0);
        window.UseButton()->click();
        return window.result();
    });
    w.Dialogs.Answer(TModalResult::mrYes);
    w.Select(w.Form->TreeModel().Folders(c)->Hardware);
    w.Popup("PmHardware", "Get Controller Configuration...");
    const TDeviceProfile *other = profiles.FindProfile(307);
    QCOMPARE(shown.value(4), QStringLiteral("A5 - ") + other->Model + QStringLiteral("   ") + other->Name);
    QCOMPARE(shown.value(5), QStringLiteral("A6 - Free Slot"));
    QCOMPARE(c->Devices()->FindByPosition(1, 4)->Profile, other);
    QCOMPARE(c->Devices()->FindByPosition(1, 0)->Profile, profiles.FindProfile(105));

    QVERIFY(ControllerServices().Build(*c, false));
    TDrivenCommWindow host(true);
    WatchDownloadWindow(w.Dialogs);
    QVERIFY(DownloadController(*c, host));
    QCOMPARE(host.Compared, 0);
    QCOMPARE(host.LastStatus(), QStringLiteral("Download sucessfull"));
    controller.reset();
    QVERIFY(ProcessGone(pid));
}

// No test leaves a k7sim behind, killed ones included.
void TestOnlineProgramming::cleanup()
{
    QCOMPARE(SimulatorChildren(), QList<qint64>{});
}

QTEST_MAIN(TestOnlineProgramming)
#include "tst_onlineprogramming.moc"
