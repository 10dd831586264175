// Screenshots for people: the "Available blocks" chooser with the timers
// listed and TON previewed, "Filter Variables" and "Add/Edit Variable
// Instance" on the sample's program, on a real X server (run under Xvfb
// with the Fusion style). Saved as screenshots/block-chooser.png,
// filter-variables.png and add-variable.png in the build folder; the tests
// check structure, not pixels.

#include "ladder/ui/FrmAddVar.h"
#include "ladder/ui/FrmAvailable.h"
#include "ladder/ui/FrmFilterVar.h"
#include "model/app/App.h"
#include "project/controller/Controller.h"
#include "project/controller/Controllers.h"
#include "support/LadderBuild.h"
#include "support/SampleFile.h"
#include "support/Screenshot.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest>

using namespace K7Test;

// Opens each dialog for real, waits until its window is exposed, brings it into a telling state
// through its own widgets, and then grabs and saves the picture. Structural checks come before the
// grab, so a dialog with no rows or the wrong selection fails instead of leaving a misleading
// image. Libraries, sample and project are declared before the dialog that uses them, so they are
// destroyed after it. An empty result from SaveScreenshot counts as a failure.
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
        // Sends key events as a user would, so the edit's own signals refresh the list.
        QTest::keyClicks(dialog.SearchEdit(), "T");
        const std::vector<TAvailableBlock *> listed = dialog.Listed();
        QVERIFY(!listed.empty());
        // The check above guarantees that row 0 exists. The width test below casts the list
        // because sizeHintForColumn is public in QAbstractItemView but protected in QTreeView.
        dialog.SelectRow(0);
        // The names and the types ("Function Block") read whole.
        for (int column : {0, 1})
            QVERIFY2(static_cast<QAbstractItemView *>(dialog.List())->sizeHintForColumn(column) <=
                         dialog.List()->columnWidth(column),
                     qPrintable(QStringLiteral("column %1: %2 px for %3 px of text")
                                    .arg(column)
                                    .arg(dialog.List()->columnWidth(column))
                                    .arg(static_cast<QAbstractItemView *>(dialog.List())->sizeHintForColumn(column))));
        const QImage shot = dialog.grab().toImage();
        // A grab is measured in device pixels, so this size holds only at a scale factor of 1.
        QCOMPARE(shot.size(), QSize(542, 365));
        QVERIFY(!SaveScreenshot(shot, QStringLiteral("block-chooser.png")).isEmpty());
    }

    void filterVariables()
    {
        TSampleFile sample;
        TProject project;
        QVERIFY(sample.Open(project));
        // The sample must hold a first controller with a POU of this name, since the chain is
        // dereferenced directly. The reference is into the project, which must stay open while the
        // dialog uses it.
        TPOU &program = *project.Controllers().GetItem(0)->App()->GetPOU(QStringLiteral("Program0"));
        TFrmFilterVar dialog;
        dialog.setFilter(program, QString());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // topLevelItem(0) on the next line returns null for an empty list.
        QVERIFY(dialog.List()->topLevelItemCount() > 0);
        dialog.List()->setCurrentItem(dialog.List()->topLevelItem(0));
        QVERIFY(!SaveScreenshot(dialog.grab().toImage(), QStringLiteral("filter-variables.png")).isEmpty());
    }

    void addVariable()
    {
        TSampleFile sample;
        TProject project;
        QVERIFY(sample.Open(project));
        TPOU &program = *project.Controllers().GetItem(0)->App()->GetPOU(QStringLiteral("Program0"));
        TFrmAddVar dialog(program, QStringLiteral("Running"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The test never touches the button: the dialog chose the global list itself from the name
        // it was given.
        QVERIFY(dialog.GlobalButton()->isChecked());
        // Checked first because the next line dereferences the current item.
        QVERIFY(dialog.List()->currentItem());
        QCOMPARE(dialog.List()->currentItem()->text(0), QStringLiteral("Running"));
        QVERIFY(!SaveScreenshot(dialog.grab().toImage(), QStringLiteral("add-variable.png")).isEmpty());
    }
};

QTEST_MAIN(TstBlockChooserScreenshot)
#include "tst_blockchooser_screenshot.moc"
