// Runs under Xvfb (label xvfb): "Resources Usage Statistics" opened from the
// controller's popup menu on a copy of the example project, saved as a
// picture for people into the build folder.
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "project/project/Project.h"
#include "shell/ui/FrmStatistics.h"
#include "support/Screenshot.h"
#include "support/Workbench.h"

#include <QApplication>
#include <QHeaderView>
#include <QProgressBar>
#include <QStyleFactory>
#include <QTreeWidget>
#include <QtTest>

using namespace K7Test;

// The test goes through the workbench and its popup menu instead of creating the dialog itself, so
// it covers the menu entry, the modal dialog and the measured figures together.
class TestStatisticsScreenshot : public QObject {
    Q_OBJECT

private slots:
    void statisticsOfTheExample();
};

void TestStatisticsScreenshot::statisticsOfTheExample()
{
    // Fusion is drawn by Qt itself, which keeps the picture independent of the desktop's own
    // style.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    TWorkbench w;
    w.Form->setGeometry(0, 0, 1280, 800);
    w.Form->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.Form.get()));
    w.Form->OpenArgument(w.File);
    QVERIFY(w.Project());
    w.SelectController(w.Project()->Controllers()[0]);
    QList<int> rows;
    QString flashUsed;
    // The answer is queued before Popup opens the modal dialog. The lambda must return an int, so
    // QVERIFY, which expands to a bare return, cannot stand in it. It returns 0 on trouble and
    // copies the figures out for checking afterwards.
    w.Dialogs.FillModal([&](QObject &object) {
        auto *dialog = qobject_cast<TFrmStatistics *>(&object);
        if (!dialog)
            return 0;
        dialog->show();
        if (!QTest::qWaitForWindowExposed(dialog))
            return 0;
        for (int i = 0; i < 3; ++i)
            rows << dialog->Grid(i)->topLevelItemCount();
        flashUsed = dialog->Grid(2)->topLevelItem(0)->text(2);
        // Every bar is there, in the last column.
        const QTreeWidget *blocks = dialog->Grid(0);
        if (blocks->topLevelItemCount() > 0 &&
            !qobject_cast<QProgressBar *>(blocks->itemWidget(blocks->topLevelItem(0), 4)))
            return 0;
        QTest::qWait(200);
        SaveScreenshot(dialog->grab().toImage(), QStringLiteral("statistics.png"));
        return 1;
    });
    w.Popup("PmController", "Resources Usage Statistics");
    QCOMPARE(w.Dialogs.PendingAnswers(), 0);
    QCOMPARE(rows.size(), 3);
    QVERIFY(rows[0] >= 1);
    QCOMPARE(rows[1], 3);
    QCOMPARE(rows[2], 2);
    // Text that is no number converts to 0 and fails here, with the text itself printed as the
    // reason.
    QVERIFY2(flashUsed.toInt() > 0, qPrintable(flashUsed));
}

QTEST_MAIN(TestStatisticsScreenshot)
#include "tst_statistics_screenshot.moc"
