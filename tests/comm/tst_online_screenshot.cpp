// Runs under Xvfb with a window manager (label xvfb): the firmware chooser
// over a folder of firmware files, the upload window, the remote hardware
// window over the racks k7sim reports and the controller tools showing what
// k7sim says of itself. Saved as firmware.png, upload.png, remote.png and
// plc-tools.png into the build folder for people to look at.
#include "app/ApplicationIdentity.h"
#include "comm/interface/CommTcp.h"
#include "comm/ui/FrmPlcTools.h"
#include "comm/ui/FrmRemoteHardware.h"
#include "comm/ui/FrmSelectFirmware.h"
#include "comm/ui/FrmUpload.h"
#include "hardware/catalog/ControllerFamily.h"
#include "hardware/catalog/CurrentGlobalHardware.h"
#include "hardware/catalog/DeviceProfile.h"
#include "platform/Dialogs.h"
#include "project/controller/Controller.h"
#include "support/SampleProject.h"
#include "support/Screenshot.h"
#include "support/Simulator.h"
#include "support/SupervisionSupport.h"
#include "support/TestImage.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QPushButton>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace K7Test;

namespace {

// The window shows its contents whole: no narrower or lower than it asks.
void CheckWhole(const QWidget &window)
{
    // The object name is the failure message, since this check serves several windows. A failure
    // returns only from this function, and the calling test still saves its picture.
    QVERIFY2(window.width() >= window.minimumSizeHint().width(), qPrintable(window.objectName()));
    QVERIFY2(window.height() >= window.minimumSizeHint().height(), qPrintable(window.objectName()));
}

} // namespace

// Each test prepares its own files, shows a window, waits until it is exposed, checks its content
// and saves a grab. Only the style and the application identity are shared.
class TestOnlineScreenshot : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void firmwareChooser();
    void upload();
    void remoteHardware();
    void plcTools();
};

void TestOnlineScreenshot::initTestCase()
{
    // A fixed style keeps the pictures independent of the desktop's own style. The application
    // takes ownership of the style object.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    SetApplicationIdentity();
}

void TestOnlineScreenshot::firmwareChooser()
{
    QTemporaryDir folder;
    // One short line per file is enough, as the test only looks at the list of files. The three
    // names become the three rows counted below.
    for (const char *name : {"BF0412.0520230105.ldr", "BF0422.06a20240301.ldr", "BF0432.0720250110.ldr"})
        QVERIFY(WriteFile(folder.filePath(QLatin1String(name)), ":00000001FF\n"));
    TFrmSelectFirmware window;
    // Folder, family and current firmware are all given before the window is shown and its rows
    // are counted.
    window.SetFirmwareDir(folder.path());
    window.SetPlcCpuFamilyVersion(QStringLiteral("04"));
    window.SetActualFirmware(QStringLiteral("K7 Modular"), QStringLiteral("2.05"), QStringLiteral("05/01/2023"),
                             QStringLiteral("0.1"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.List()->topLevelItemCount(), 3);
    // Selects the first row so that the picture shows a selection.
    window.List()->setCurrentItem(window.List()->topLevelItem(0));
    CheckWhole(window);
    QVERIFY(!SaveScreenshot(window.grab().toImage(), QStringLiteral("firmware.png")).isEmpty());
}

// No controller is started here: the window is only shown, and the test checks that the connection
// from config.ini appears as text.
void TestOnlineScreenshot::upload()
{
    QTemporaryDir folder;
    const QString config = folder.filePath(QStringLiteral("config.ini"));
    QVERIFY(WriteFile(config, "[comminterface]\ntype=1\nip=127.0.0.1\nport=9001\n"));
    TFrmUpload window(config, folder.filePath(QStringLiteral("Projects")));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.SettingsText(), QStringLiteral("TCP/IP  127.0.0.1:9001"));
    CheckWhole(window);
    QVERIFY(!SaveScreenshot(window.grab().toImage(), QStringLiteral("upload.png")).isEmpty());
}

void TestOnlineScreenshot::remoteHardware()
{
    // Makes the shipped catalog the current one before the sample project is created; the end of
    // the test sets it back to null.
    SetGlobalHardware(&ShippedCatalog());
    TSampleProjectFixture sample;
    TController &c = *sample.Controllers.Modular;
    const TControllerFamily *family = ShippedCatalog().Families.Find(QStringLiteral("K7R"));
    c.SetFamily(family);
    TTestImage image;
    const TDevicesProfiles &profiles = ShippedCatalog().DevicesProfiles;
    quint8 slot = 0;
    // Fills up to four slots in one pass over the catalog. Slot 0 accepts only a CPU of the
    // family, and slots 1 to 3 take the next modules of class 3 that follow it in the list. The
    // slot number moves on only when a record is added.
    for (int i = 0; i < profiles.Count() && slot < 4; ++i) {
        const TDeviceProfile *p = profiles[i];
        if (p->InFamily(family->Code) && (p->DeviceClass == (slot == 0 ? DC_CPU : 3)))
            image.rack << TImageRackRecord{quint8(p->TypeByte), quint8(p->VarByte), 1, slot++};
    }
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("racks.bin"));
    QVERIFY(WriteFile(path, image.Bytes()));
    TSimulatorProcess controller;
    // The simulator is started as the same family the controller was set to above, with the rack
    // records just written.
    QVERIFY2(controller.Start({QStringLiteral("-f"), path}, QStringLiteral("K7R")), controller.Output().constData());
    c.SetCommInterface(citTcp);
    // The cast relies on the line before, which has just selected the TCP interface.
    auto &tcp = static_cast<TCommTcp &>(*c.CommInterface()).CommPort();
    tcp.HostIP = QStringLiteral("127.0.0.1");
    // The port is known only once the simulator is running, so the connection is set up after the
    // start.
    tcp.SetHostPort(controller.Port());
    TFrmRemoteHardware window(c);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The button becoming enabled is the sign that the racks have been read; only then is the tree
    // worth checking and saving.
    QVERIFY(WaitFor([&window] { return window.UseButton()->isEnabled(); }, 20000));
    QVERIFY(window.Tree()->topLevelItem(0)->childCount() > 0);
    CheckWhole(window);
    QVERIFY(!SaveScreenshot(window.grab().toImage(), QStringLiteral("remote.png")).isEmpty());
    SetGlobalHardware(nullptr);
}

void TestOnlineScreenshot::plcTools()
{
    TTestImage image;
    // Two file records, which must come back as the two rows of the Files list after reading.
    image.files = {{0, 0x80000, 48213}, {1, 0x8C000, 1532}};
    QTemporaryDir folder;
    const QString imageFile = folder.filePath(QStringLiteral("tools.bin"));
    QVERIFY(WriteFile(imageFile, image.Bytes()));
    TSimulatorProcess simulator;
    QVERIFY2(simulator.Start({QStringLiteral("-f"), imageFile}), simulator.Output().constData());
    const QString config = folder.filePath(QStringLiteral("config.ini"));
    // Written after the simulator has started, because the file has to carry the port it listens
    // on.
    QVERIFY(WriteFile(
        config, QStringLiteral("[comminterface]\ntype=1\nip=127.0.0.1\nport=%1\n").arg(simulator.Port()).toLatin1()));
    TScriptedDialogs dialogs;
    // Messages are recorded in dialogs while the scope lives. The window is declared after it and
    // so is destroyed first, with the recording still in place.
    TDialogsScope scope(dialogs);
    TFrmPlcTools window(config, folder.path(), folder.path());
    auto *tree = window.Control<QTreeWidget>(QStringLiteral("TreeView1"));
    const QList<QTreeWidgetItem *> info = tree->findItems(QStringLiteral("Plc Info."), Qt::MatchRecursive);
    QCOMPARE(info.size(), 1);
    // Choosing the tree item switches the page; the heading confirms this before the page's button
    // is used.
    tree->setCurrentItem(info[0]);
    QCOMPARE(window.Heading(), QStringLiteral("Info"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.Control<QPushButton>(QStringLiteral("ReadInfo"))->click();
    // Reading goes on after the click, and MayClose turning true marks its end.
    QVERIFY(WaitFor([&] { return window.MayClose(); }, 20000));
    // A recorded dialog here means that reading reported something. The texts are joined into the
    // failure message so the cause can be seen.
    QVERIFY2(dialogs.Shown.empty(), qPrintable(dialogs.Texts().join(QLatin1Char('|'))));
    QCOMPARE(window.Control<QTreeWidget>(QStringLiteral("Files"))->topLevelItemCount(), 2);
    CheckWhole(window);
    QVERIFY(!SaveScreenshot(window.grab().toImage(), QStringLiteral("plc-tools.png")).isEmpty());
    window.accept();
}

QTEST_MAIN(TestOnlineScreenshot)
#include "tst_online_screenshot.moc"
