#include "build/image/ImageFiles.h"
#include "comm/interface/CommTcp.h"
#include "comm/link/CommLink.h"
#include "comm/ui/FrmCommWindow.h"
#include "comm/ui/FrmRemoteHardware.h"
#include "comm/ui/FrmUpload.h"
#include "hardware/catalog/ControllerFamily.h"
#include "hardware/catalog/CurrentGlobalHardware.h"
#include "hardware/catalog/DeviceProfile.h"
#include "hardware/catalog/GlobalHardware.h"
#include "hardware/devices/Device.h"
#include "hardware/devices/Devices.h"
#include "model/app/App.h"
#include "model/controller/Controller.h"
#include "model/controller/Controllers.h"
#include "model/iec/IECDataTypes.h"
#include "model/pou/IECVariable.h"
#include "model/pou/IECVariables.h"
#include "model/pou/POU.h"
#include "model/project/Project.h"
#include "model/services/CurrentController.h"
#include "model/settings/Folders.h"
#include "platform/IniFile.h"
#include "shell/tree/ProjectTreeModel.h"
#include "shell/ui/MainForm.h"
#include "support/Simulator.h"
#include "support/SupervisionSupport.h"
#include "support/TestImage.h"
#include "support/TestSupport.h"
#include "support/Workbench.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QtTest>
#include <memory>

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

} // namespace

class TestOnlineProgramming : public QObject {
    Q_OBJECT

private slots:
    void uploadReadsTheKeptProjectBack();
    void onlineChange_data();
    void onlineChange();
    void refusals();
    void controllerConfigurationFromTheTree();
    void windowGoesWhileProgrammingOnline();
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
    QTest::newRow("confirmed") << true;
    QTest::newRow("cancelled") << false;
}

// A running program gets a new local online: its initial value lands in
// data memory at once; Confirm makes the new image the one in user flash,
// Cancel leaves the flash as it was and reads the project back.
void TestOnlineProgramming::onlineChange()
{
    QFETCH(bool, confirm);
    TWorkbench w;
    w.OpenGoodProject();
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
    TPOU *program = c->App()->Find(QStringLiteral("Program0"));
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
    const quint32 address = added->DataBlockOffset() + program->LocalVariables()->InitialAddress;
    QCOMPARE(Peek(controller.Port(), mdRAM, address, 2).toHex(), QByteArray("0201"));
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
    QCOMPARE(after->App()->Find(QStringLiteral("Program0"))->LocalVariables()->FindVariable(QStringLiteral("added")) !=
                 nullptr,
             confirm);
}

// A controller that runs something else does not enter online programming;
// one that does not answer leaves online programming as it was.
void TestOnlineProgramming::refusals()
{
    TWorkbench w;
    w.OpenGoodProject();
    TController *c = w.Project()->Controllers()[0];
    ConnectToLocalPort(*c, FreePort());
    w.Trigger("ActionEnableOnlineProgramming");
    QCOMPARE(w.Dialogs.Texts(), QStringList{"Connection to controller is not available"});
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

QTEST_MAIN(TestOnlineProgramming)
#include "tst_onlineprogramming.moc"
