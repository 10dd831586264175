#include "comm/ui/FrmCommWindow.h"
#include "comm/ui/FrmUpload.h"
#include "model/controller/Controller.h"
#include "model/controller/Controllers.h"
#include "model/project/Project.h"
#include "model/settings/Folders.h"
#include "platform/IniFile.h"
#include "shell/ui/MainForm.h"
#include "support/Simulator.h"
#include "support/SupervisionSupport.h"
#include "support/TestSupport.h"
#include "support/Workbench.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QtTest>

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

} // namespace

class TestOnlineProgramming : public QObject {
    Q_OBJECT

private slots:
    void uploadReadsTheKeptProjectBack();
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

QTEST_MAIN(TestOnlineProgramming)
#include "tst_onlineprogramming.moc"
