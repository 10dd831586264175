// Runs under Xvfb with a window manager (label xvfb): the CANopen dialog of
// a five-PDO device on its PDO Mapping page, both trees with mappings and
// one receive PDO unticked, saved as a picture for people.
#include "hardware/canopen/NetLocalCan.h"
#include "hardware/canopen/NetRemoteCan.h"
#include "inspector/canopen/CanConfigEditor.h"
#include "inspector/ui/FrmCanConfig.h"
#include "inspector/ui/FrmEdsSelect.h"
#include "platform/Dialogs.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "support/CanopenProject.h"
#include "support/DialogAudit.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>
#include <type_traits>

using namespace K7Test;

namespace {

// The CANopen fixture project in the Fusion style.
struct TShotFixture : TCanopenFixture {
    TShotFixture() { QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion"))); }
};

// The dialog's check box of that caption, or its grid of that first column.
template <typename T> T *Captioned(const QWidget &dialog, const QString &caption)
{
    for (T *widget : dialog.findChildren<T *>()) {
        QString text;
        if constexpr (std::is_same_v<T, QTableWidget>)
            text = widget->horizontalHeaderItem(0) ? widget->horizontalHeaderItem(0)->text() : QString();
        else
            text = widget->text();
        if (text == caption)
            return widget;
    }
    qFatal("no such control");
}

} // namespace

class TestCanConfigScreenshot : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pdoMappingPage();
    void otherPagesAndDeviceChooser();
    void featuresTheDeviceLacks();
};

void TestCanConfigScreenshot::pdoMappingPage()
{
    TShotFixture f;
    TNetRemoteCan *node = f.Project->AddNetRemote(f.Controller, CanPort(*f.Controller),
                                                  Fixture(QStringLiteral("canopen/brisa_mx10.eds")));

    TFrmCanConfig dialog(*f.Controller, *node);
    dialog.setWindowTitle(QStringLiteral("CANopen mapping for ") + node->Name);
    dialog.Pages()->setCurrentIndex(1);
    QTreeWidget *receive = dialog.PdoTree(0);
    QTreeWidget *transmit = dialog.PdoTree(1);
    receive->topLevelItem(2)->setCheckState(0, Qt::Unchecked);
    dialog.setGeometry(40, 40, 860, 680);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(receive->topLevelItemCount(), 5);
    QCOMPARE(transmit->topLevelItemCount(), 5);
    QVERIFY(receive->topLevelItem(1)->childCount() == 2 && transmit->topLevelItem(0)->childCount() == 1);
    QCOMPARE(receive->topLevelItem(2)->checkState(0), Qt::Unchecked);
    QVERIFY(!dialog.Editor().Pdo(0, 2).Enabled);
    QCOMPARE(receive->topLevelItem(0)->checkState(0), Qt::Checked);
    QVERIFY(!SaveScreenshot(dialog.grab().toImage(), QStringLiteral("canopen-dialog.png")).isEmpty());
}

// The general and SDO pages, with a user SDO, and the device chooser with
// a device selected.
void TestCanConfigScreenshot::otherPagesAndDeviceChooser()
{
    TShotFixture f;
    TNetRemoteCan &node = *static_cast<TNetRemoteCan *>(CanPort(*f.Controller).GetItem(0));

    TFrmCanConfig dialog(*f.Controller, node);
    dialog.setGeometry(40, 40, 860, 680);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(!SaveScreenshot(dialog.grab().toImage(), QStringLiteral("canopen-general.png")).isEmpty());
    // Nothing cut off on any page, the spin boxes as tall as the fields.
    for (int page = 0; page < dialog.Pages()->count(); ++page) {
        dialog.Pages()->setCurrentIndex(page);
        QCoreApplication::processEvents();
        const QStringList faults = ClippedControls(dialog);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
    dialog.Pages()->setCurrentIndex(0);
    // Enter presses OK where the dialog opens, as in every dialog.
    {
        TFrmCanConfig fresh(*f.Controller, node);
        fresh.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fresh));
        QVERIFY(EnterPresses(fresh, QStringLiteral("OK")));
    }
    dialog.Pages()->setCurrentIndex(2);
    QVERIFY(dialog.SdoGrid(0)->rowCount() > 0);
    QVERIFY(dialog.SdoGrid(1)->rowCount() > 0);
    QCOMPARE(dialog.SdoGrid(2)->rowCount(), 1);
    QVERIFY(!SaveScreenshot(dialog.grab().toImage(), QStringLiteral("canopen-sdo.png")).isEmpty());

    TFrmEdsSelect chooser;
    chooser.DeviceList()->setCurrentItem(chooser.DeviceList()->topLevelItem(0));
    chooser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chooser));
    QVERIFY(!chooser.InfoField(0)->text().isEmpty());
    QVERIFY(!SaveScreenshot(chooser.grab().toImage(), QStringLiteral("eds-select.png")).isEmpty());
}

// A valve terminal whose EDS has neither the emergency object nor
// heartbeat consumers: both show off and cannot be switched on, and its
// SDO lists write neither. A node id another node of the port has is
// warned about as it is typed.
void TestCanConfigScreenshot::featuresTheDeviceLacks()
{
    TShotFixture f;
    TNetLocalCan &port = CanPort(*f.Controller);
    const TNetRemoteCan &other = *static_cast<TNetRemoteCan *>(port.GetItem(0));
    TNetRemoteCan *node = f.Project->AddNetRemote(f.Controller, port, Fixture(QStringLiteral("canopen/lenta_vt8.eds")));

    TFrmCanConfig dialog(*f.Controller, *node);
    dialog.setGeometry(40, 40, 860, 680);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCheckBox *emergency = Captioned<QCheckBox>(dialog, QStringLiteral("Enable Emergency"));
    QVERIFY(!emergency->isChecked());
    QVERIFY(!emergency->isEnabled());
    QVERIFY(!Captioned<QTableWidget>(dialog, QStringLiteral("Enable heartbeat consumer"))->isEnabled());
    QVERIFY(Captioned<QCheckBox>(dialog, QStringLiteral("Enable Heartbeat Generation"))->isEnabled());
    const auto *warning = dialog.findChild<QLabel *>(QStringLiteral("NodeIdWarning"));
    QVERIFY(warning && warning->isHidden());

    QSpinBox *nodeId = dialog.NodeIdEdit();
    QTest::mouseClick(nodeId->findChild<QLineEdit *>(), Qt::LeftButton);
    QTRY_VERIFY(nodeId->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QString::number(other.NodeId));
    QTRY_VERIFY(warning->isVisible());
    QCOMPARE(warning->text(),
             QStringLiteral("Node ID %1 is already used by %2 on this network.").arg(other.NodeId).arg(other.Name));
    QVERIFY(!SaveScreenshot(dialog.grab().toImage(), QStringLiteral("canopen-lacking.png")).isEmpty());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("99"));
    QTRY_VERIFY(warning->isHidden());

    dialog.Pages()->setCurrentIndex(2);
    QStringList written;
    for (int grid = 0; grid < 2; ++grid)
        for (int row = 0; row < dialog.SdoGrid(grid)->rowCount(); ++row)
            written << dialog.SdoGrid(grid)->item(row, 1)->text();
    QCOMPARE(written, QStringList({"16#1005:16#00", "16#1017:16#00"}));
}

QTEST_MAIN(TestCanConfigScreenshot)
#include "tst_canconfig_screenshot.moc"
