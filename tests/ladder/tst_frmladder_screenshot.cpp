// A screenshot for people: the example program in the ladder editor, in a
// 1000 × 700 window on a real X server (run under Xvfb with the Fusion
// style). Saved as screenshots/ladder-editor.png in the build folder; the
// test checks structure, not pixels.

#include "ladder/pou/POULadder.h"
#include "ladder/ui/FrmLadder.h"
#include "support/ExampleLadder.h"
#include "support/PlainLadderWindows.h"
#include "support/Screenshot.h"

#include <QDir>
#include <QScrollBar>
#include <QtTest>

using namespace K7Test;

class TstFrmLadderScreenshot : public QObject {
    Q_OBJECT

private slots:
    void exampleProgram()
    {
        TExampleLadder example;
        TPlainLadderWindows windows;
        example.Program->Show();
        QVERIFY(windows.Form);
        QVERIFY(QTest::qWaitForWindowExposed(windows.Host.get()));
        QCOMPARE(windows.Host->size(), QSize(1000, 700));
        QCOMPARE(windows.Form->Editor().View().Rungs.size(), size_t(3));
        const QImage shot = windows.Host->grab().toImage();
        QCOMPARE(shot.size(), QSize(1000, 700));
        QVERIFY(!SaveScreenshot(shot, QStringLiteral("ladder-editor.png")).isEmpty());
    }
};

QTEST_MAIN(TstFrmLadderScreenshot)
#include "tst_frmladder_screenshot.moc"
