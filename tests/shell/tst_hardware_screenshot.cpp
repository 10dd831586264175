// Runs under Xvfb with a window manager (label xvfb): the main window with
// a copy of the example project, the hardware catalog of its K7M
// controller, the page of a CPU with counters in Properties and the
// Library panel. Saved as hardware.png into the build folder for people to
// look at.
#include "app/ApplicationIdentity.h"
#include "hardware/catalog/GlobalHardware.h"
#include "hardware/devices/Devices.h"
#include "inspector/Inspector.h"
#include "inspector/ui/FrmProperties.h"
#include "model/startup/Globals.h"
#include "platform/Dialogs.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "shell/tree/ProjectTreeModel.h"
#include "shell/ui/FrmHardwareCatalog.h"
#include "shell/ui/FrmLibrary.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/ManagerForm.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QFile>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QStyleFactory>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>

using namespace K7Test;

// Walks the main window through one session and saves three pictures of it: the whole window, the
// catalog and Properties. A copy of the sample project is opened and its K7M controller selected
// in the project tree, and the catalog then has to show that family. A CPU picked in the catalog
// is placed in slot 0 and selected in turn, so that the inspector takes it over. The steps build
// on each other: each selection decides what the panels show next, and the checks come before the
// grabs, so a wrong page ends the test before a picture is saved.
class TestHardwareScreenshot : public QObject {
    Q_OBJECT

private slots:
    void catalogPropertiesAndLibrary();
};

void TestHardwareScreenshot::catalogPropertiesAndLibrary()
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    SetApplicationIdentity();
    TDocumentsFolder documents;
    TScriptedDialogs dialogs;
    TDialogsScope scope(dialogs);
    {
        // The window lives in a block of its own so that it is destroyed before FinalizeGlobals
        // runs.
        TMainForm form;
        form.setGeometry(10, 30, 1260, 960);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QString file = documents.FilePath(QStringLiteral("sample.qrj"));
        QVERIFY(QFile::copy(QStringLiteral(K7_SOURCE_DIR "/examples/sample.qrj"), file));
        // QFile::copy carries the source's permissions over, so a read-only source tree would
        // leave a project file that cannot be written.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        form.OpenArgument(file);
        QVERIFY(form.Session().Project());
        TController *k7m = nullptr;
        // The loop has no break: with several K7M controllers the last one would be used.
        for (int i = 0; i < form.Session().Project()->Controllers().Count(); ++i)
            if (form.Session().Project()->Controllers()[i]->Family()->Name == QLatin1String("K7M"))
                k7m = form.Session().Project()->Controllers()[i];
        QVERIFY(k7m);
        TManagerForm &manager = *form.Manager();
        // The tree shows a proxy of the form's tree model, so an index of that model has to be
        // mapped before the view accepts it.
        const auto *proxy = static_cast<const QIdentityProxyModel *>(manager.Tree()->model());
        const auto select = [&](const TTreeNode *node) {
            manager.Tree()->setCurrentIndex(proxy->mapFromSource(form.TreeModel().IndexOf(node)));
        };
        select(form.TreeModel().Folders(k7m)->Controller);

        // The catalog of the K7M family, every class open, a CPU clicked.
        TFrmHardwareCatalog &catalog = form.HardwareCatalog();
        form.ShowDockWindow(&catalog, sdsShow);
        form.ShowDockWindow(&form.Library(), sdsShow);
        QCOMPARE(catalog.FamilyBox()->currentText(), QStringLiteral("K7 Modular"));
        catalog.Tree()->expandAll();
        // The caption starts with the model code and goes on with a description, hence the prefix
        // match. It searches below the classes too and stops at one hit.
        const QModelIndexList cpus =
            catalog.Tree()->model()->match(catalog.Tree()->model()->index(0, 0), Qt::DisplayRole,
                                           QStringLiteral("7100.30"), 1, Qt::MatchStartsWith | Qt::MatchRecursive);
        QVERIFY(!cpus.isEmpty());
        catalog.Tree()->setCurrentIndex(cpus.first());

        // The CPU with counters takes slot 0 and is shown in Properties.
        TDevices &devices = *k7m->Devices();
        TDevice *rack = devices.GetFirst(DC_CHASSIS);
        // A CPU is not placed while slot 0 is occupied, so the sample's own CPU has to go first.
        devices.EmptyDevice(devices.GetSlotDevice(rack, 0));
        // The device list was changed directly, so the tree is told to rebuild its hardware nodes.
        form.TreeModel().RefreshHardwareNode(*k7m);
        catalog.PlaceDevice(cpus.first());
        TDevice *cpu = devices.GetSlotDevice(rack, 0);
        QVERIFY(cpu && cpu->Profile && cpu->Profile->Model == QLatin1String("7100.30"));
        select(form.TreeModel().FindNode(cpu));
        // Properties tall enough for the whole digital page.
        form.resizeDocks({form.Dock(QLatin1String(TMainForm::DockPanels()[0].Key)),
                          form.Dock(QLatin1String(TMainForm::DockPanels()[1].Key))},
                         {220, 620}, Qt::Vertical);
        form.resizeDocks({form.Dock(QLatin1String(TMainForm::DockPanels()[0].Key))}, {340}, Qt::Horizontal);
        // Panel 5 is the catalog and panel 7 the library; the next call splits the height between
        // them 560 to 240.
        form.resizeDocks({form.Dock(QLatin1String(TMainForm::DockPanels()[5].Key))}, {420}, Qt::Horizontal);
        form.resizeDocks({form.Dock(QLatin1String(TMainForm::DockPanels()[5].Key)),
                          form.Dock(QLatin1String(TMainForm::DockPanels()[7].Key))},
                         {560, 240}, Qt::Vertical);
        catalog.Tree()->expandAll();
        // The CPU is looked up again because a plain QModelIndex is not kept valid across model
        // changes. With no hit, value(0) gives an invalid index.
        catalog.Tree()->setCurrentIndex(catalog.Tree()
                                            ->model()
                                            ->match(catalog.Tree()->model()->index(0, 0), Qt::DisplayRole,
                                                    QStringLiteral("7100.30"), 1,
                                                    Qt::MatchStartsWith | Qt::MatchRecursive)
                                            .value(0));
        QCOMPARE(form.Inspector().Component().Object, static_cast<void *>(cpu));
        QCOMPARE(form.Inspector().Page().Category(1).Caption(), QStringLiteral("Watchdog Timer"));
        // An entry for input 8 shows that the page reaches down to the digital inputs, not just to
        // the watchdog group.
        QVERIFY(form.Inspector().Page().Find(QStringLiteral("i8.config")));
        QVERIFY(form.Library().Tree()->topLevelItemCount() == 2);
        form.Library().Tree()->expandToDepth(1);
        QVERIFY(catalog.InfoLabel()->text().startsWith(QStringLiteral("RS232")));
        // Every opened caption reads whole (the panel scrolls sideways).
        QVERIFY2(static_cast<QAbstractItemView *>(catalog.Tree())->sizeHintForColumn(0) <=
                     catalog.Tree()->columnWidth(0),
                 qPrintable(QStringLiteral("%1 px for %2 px of captions")
                                .arg(catalog.Tree()->columnWidth(0))
                                .arg(static_cast<QAbstractItemView *>(catalog.Tree())->sizeHintForColumn(0))));
        // Lets the event loop finish pending layout and painting, which the grabs would otherwise
        // miss.
        QTest::qWait(300);

        const QImage shot = form.grab().toImage();
        QVERIFY(!SaveScreenshot(shot, QStringLiteral("hardware.png")).isEmpty());
        QVERIFY(!SaveScreenshot(catalog.grab().toImage(), QStringLiteral("hardware-catalog.png")).isEmpty());
        QVERIFY(
            !SaveScreenshot(form.Properties()->grab().toImage(), QStringLiteral("hardware-properties.png")).isEmpty());
        // The project is closed while the window that shows it still exists.
        form.Session().CloseProject(true);
    }
    FinalizeGlobals();
}

QTEST_MAIN(TestHardwareScreenshot)
#include "tst_hardware_screenshot.moc"
