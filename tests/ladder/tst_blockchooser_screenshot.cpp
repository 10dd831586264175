// A screenshot for people: the "Available blocks" chooser with the timers
// listed and TON previewed, on a real X server (run under Xvfb with the
// Fusion style). Saved as screenshots/block-chooser.png in the build
// folder; the test checks structure, not pixels.

#include "ladder/ui/FrmAvailable.h"
#include "support/LadderBuild.h"
#include "support/Screenshot.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QtTest>

using namespace K7Test;

class TstBlockChooserScreenshot : public QObject {
    Q_OBJECT

private slots:
    void chooserWithTon()
    {
        TLoadedLibraries libraries;
        TFrmAvailable dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.GroupBox()->setCurrentText(QStringLiteral("Timers"));
        QTest::keyClicks(dialog.SearchEdit(), "T");
        const std::vector<TAvailableBlock *> listed = dialog.Listed();
        QVERIFY(!listed.empty());
        dialog.SelectRow(0);
        const QImage shot = dialog.grab().toImage();
        QCOMPARE(shot.size(), QSize(542, 365));
        QVERIFY(!SaveScreenshot(shot, QStringLiteral("block-chooser.png")).isEmpty());
    }
};

QTEST_MAIN(TstBlockChooserScreenshot)
#include "tst_blockchooser_screenshot.moc"
